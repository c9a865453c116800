/*
 * Shows each document's window controllers as pages of one tab widget in a single main window.
 * showWindow makes a document's controllers, place adds each controller's window as a tab and ties
 * its title and the document's edited state to refreshTab, which keeps the tab text, tooltip and,
 * for the current tab, the window's title, file path and modified mark in step. controllers_ holds
 * guarded, non-owning pointers, pruned when the current tab changes; controllerAt maps a tab page
 * back to its controller. An application-wide event filter takes Ctrl+Tab cycling and file drops
 * first, and close requests leave only as signals.
 */
#include "App/Window/XMLVimboWindow.h"

#include "App/Window/DocumentTab.h"
#include "App/Window/DocumentWindowView.h"
#include "App/Window/XMLVimboDocument.h"
#include "App/Window/XMLVimboWindowController.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QTabWidget>
#include <QUrl>

#include <algorithm>

namespace App {

XMLVimboWindow::XMLVimboWindow(AppState& appState, QWidget* parent)
    : QMainWindow(parent), appState_(appState), tabs_(new QTabWidget(this)) {
    setObjectName(QStringLiteral("documentWindow"));
    tabs_->setObjectName(QStringLiteral("documentTabs"));
    tabs_->setDocumentMode(true);
    tabs_->setTabsClosable(true);
    tabs_->setUsesScrollButtons(true);
    tabs_->setElideMode(Qt::ElideMiddle);
    setCentralWidget(tabs_);
    resize(contentWidth, contentHeight);
    setAcceptDrops(true);
    connect(tabs_, &QTabWidget::currentChanged, this, &XMLVimboWindow::currentTabChanged);
    // Closing a tab is only requested; removing it is left to the signal's receiver.
    connect(tabs_, &QTabWidget::tabCloseRequested, this, [this](int index) {
        if (auto* controller = controllerAt(index)) emit tabCloseRequested(controller);
    });
    // The application state's active tab drives which page is current.
    connect(&appState_, &AppState::activeTabIDChanged, this, &XMLVimboWindow::activeTabIDChanged);
    // Keys and drops are looked at before any view of the window sees them.
    qApp->installEventFilter(this);
}

XMLVimboWindow::~XMLVimboWindow() { qApp->removeEventFilter(this); }

// False when no controller could be made, for instance without an application state.
bool XMLVimboWindow::showWindow(XMLVimboDocument& document) {
    document.makeWindowControllers();
    if (document.windowControllers().empty()) return false;
    showWindows(document);
    return true;
}

// Only windows not yet in a tab are placed, so showing a document twice adds no duplicate tab; its
// first controller's page becomes current.
void XMLVimboWindow::showWindows(XMLVimboDocument& document) {
    if (document.windowControllers().empty()) return;
    for (const auto& controller : document.windowControllers())
        if (tabs_->indexOf(controller->window()) < 0) place(*controller, document);
    tabs_->setCurrentWidget(document.windowControllers().front()->window());
    if (!hasBeenShown_) {
        // The first window is centred; later documents join it as tabs.
        hasBeenShown_ = true;
        centre(*this);
    }
    show();
    raise();
    activateWindow();
}

void XMLVimboWindow::refreshWindowTitles(XMLVimboDocument& document) {
    for (const auto& controller : document.windowControllers()) controller->synchronizeWindowTitleWithDocumentName();
}

void XMLVimboWindow::place(XMLVimboWindowController& controller, XMLVimboDocument& document) {
    controllers_.emplace_back(&controller);
    // The guarded pointer turns null once the controller is destroyed, and refreshTab then does
    // nothing; the second connection uses the controller as context so it ends with it.
    QPointer<XMLVimboWindowController> held(&controller);
    auto refresh = [this, held] { refreshTab(held); };
    connect(&controller, &XMLVimboWindowController::titleChanged, this, refresh);
    connect(&document, &XMLVimboDocument::documentEditedChanged, &controller, refresh);
    tabs_->addTab(controller.window(), controller.title());
    refreshTab(&controller);
}

// Searches controllers_ for the one whose window is the page at `index`, skipping destroyed ones;
// an out-of-range index finds no page.
XMLVimboWindowController* XMLVimboWindow::controllerAt(int index) const {
    QWidget* page = tabs_->widget(index);
    if (!page) return nullptr;
    for (const auto& controller : controllers_)
        if (controller && controller->window() == page) return controller;
    return nullptr;
}

XMLVimboWindowController* XMLVimboWindow::currentController() const { return controllerAt(tabs_->currentIndex()); }

void XMLVimboWindow::refreshTab(XMLVimboWindowController* controller) {
    if (!controller) return;
    int index = tabs_->indexOf(controller->window());
    if (index < 0) return;
    auto file = controller->tab()->nsDocument();
    bool edited = file && file->isDocumentEdited();
    QString title = controller->title();
    // An edited document's tab gets a leading star, e.g. notes.xml becomes *notes.xml.
    tabs_->setTabText(index, edited ? QStringLiteral("*") + title : title);
    auto url = controller->representedURL();
    tabs_->setTabToolTip(index, url ? QString::fromStdString(url->string()) : title);
    // Only the current tab sets the window's title, file path and modified mark; the "[*]" marker
    // shows or hides with setWindowModified.
    if (index != tabs_->currentIndex()) return;
    setWindowTitle(title + QStringLiteral("[*]"));
    setWindowFilePath(url ? QString::fromStdString(url->string()) : QString());
    setWindowModified(edited);
}

void XMLVimboWindow::currentTabChanged(int index) {
    // Destroyed controllers are dropped here, on every change of the current tab.
    std::erase_if(controllers_, [](const auto& controller) { return !controller; });
    // An index of -1 means no current tab; the window hides and reports its last tab closed only
    // when no tabs remain.
    if (index < 0) {
        setWindowTitle(QString());
        setWindowFilePath(QString());
        setWindowModified(false);
        if (tabs_->count() == 0) {
            hide();
            emit lastTabClosed();
        }
        return;
    }
    XMLVimboWindowController* controller = controllerAt(index);
    if (!controller) return;
    refreshTab(controller);
    controller->windowDidBecomeKey();
}

void XMLVimboWindow::activeTabIDChanged() {
    const auto& id = appState_.activeTabID();
    if (!id) return;
    // Without a matching tab the selection stays as it is.
    for (int index = 0; index < tabs_->count(); ++index) {
        XMLVimboWindowController* controller = controllerAt(index);
        if (controller && controller->tab()->id() == *id) {
            tabs_->setCurrentIndex(index);
            return;
        }
    }
}

void XMLVimboWindow::selectNextTab() {
    if (tabs_->count() == 0) return;
    // Wraps around: with three tabs, from index 2 the next is 0.
    tabs_->setCurrentIndex((tabs_->currentIndex() + 1) % tabs_->count());
}

void XMLVimboWindow::selectPreviousTab() {
    if (tabs_->count() == 0) return;
    // Adding the count keeps the left operand non-negative: with three tabs, from index 0 the
    // result is (0 - 1 + 3) % 3 = 2.
    tabs_->setCurrentIndex((tabs_->currentIndex() - 1 + tabs_->count()) % tabs_->count());
}

void XMLVimboWindow::performClose() {
    if (XMLVimboWindowController* controller = currentController()) emit tabCloseRequested(controller);
    else close();
}

// Centres the window in the primary screen's available area; without a screen it stays where it
// is.
void XMLVimboWindow::centre(QWidget& window) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame(QPoint(0, 0), window.size());
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

std::vector<std::filesystem::path> XMLVimboWindow::droppedFiles(const QMimeData* data) {
    std::vector<std::filesystem::path> files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        // A single non-local URL rejects the whole drop, so a mixed drop is never taken in part.
        if (!url.isLocalFile()) return {};
        files.emplace_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    return files;
}

bool XMLVimboWindow::eventFilter(QObject* watched, QEvent* event) {
    QEvent::Type type = event->type();
    bool isKey = type == QEvent::KeyPress || type == QEvent::ShortcutOverride;
    bool isDrop = type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
    if (!isKey && !isDrop) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only key and drag events aimed at widgets inside this window are looked at; everything else
    // passes on.
    if (!widget || widget->window() != this) return false;

    if (isKey) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool tabKey = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (!tabKey || !(key->modifiers() & Qt::ControlModifier)) return false;
        // Taken here: no shortcut and no view, the editor included, gets the key.
        key->accept();
        // ShortcutOverride is only accepted; switching on it as well would move twice for one
        // press.
        if (type == QEvent::KeyPress) {
            // Either a Backtab key or Shift held with Tab counts as going backwards.
            bool backwards = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            backwards ? selectPreviousTab() : selectNextTab();
        }
        return true;
    }

    auto* drop = static_cast<QDropEvent*>(event);
    std::vector<std::filesystem::path> files = droppedFiles(drop->mimeData());
    if (files.empty()) return false;
    // Drag enter and move are accepted as a copy so a drop is allowed; only the drop itself
    // reports the files.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) emit filesDropped(files);
    return true;
}

void XMLVimboWindow::closeEvent(QCloseEvent* event) {
    // The window never closes itself here; the receiver of closeRequested decides.
    event->ignore();
    emit closeRequested();
}

} // namespace App
