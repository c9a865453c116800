/*
 * Builds the console for one tab and swaps its page. The constructor lays out a header with the
 * picker and close button, then a divider, with the page placed below. The picker and close button
 * only write the tab's state. The tab's change signals then call consoleTabChanged and
 * rebuildPage, so the page always follows the tab. The Transform page is also rebuilt when the app
 * state's transform findings or stylesheet change.
 */
#include "App/Window/ConsoleView.h"

#include "App/Panels/TransformConsoleView.h"
#include "App/Panels/XPathConsoleView.h"
#include "App/State/AppState.h"
#include "App/Window/DiagnosticsListView.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/SegmentedControl.h"

#include "SharedUI/NodeSymbols.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace App {

namespace {

// Takes the length from the view, so text without a terminating NUL, or with NULs inside it,
// converts whole.
QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

ConsoleView::ConsoleView(AppState& appState, std::shared_ptr<DocumentTab> tab, QWidget* parent)
    : QWidget(parent), appState_(appState), tab_(std::move(tab)) {
    setObjectName(QStringLiteral("consolePanel"));
    setAutoFillBackground(true);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("consoleHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(8, 4, 8, 4);
    QStringList pages;
    // The segments follow allCases order, which consoleTabChanged and the currentChanged handler
    // both rely on to map indexes to pages.
    for (ConsoleTab page : allCases<ConsoleTab>()) pages << qText(rawValue(page));
    picker_ = new SegmentedControl(pages, header);
    picker_->setObjectName(QStringLiteral("consolePagePicker"));
    picker_->setFixedWidth(pickerWidth);
    closeButton_ = new QToolButton(header);
    closeButton_->setObjectName(QStringLiteral("consoleCloseButton"));
    closeButton_->setAutoRaise(true);
    closeButton_->setIcon(SharedUI::NodeSymbols::icon("xmark"));
    closeButton_->setIconSize(QSize(12, 12));
    row->addWidget(picker_);
    row->addStretch(1);
    row->addWidget(closeButton_);
    layout_->addWidget(header);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout_->addWidget(divider);

    connect(picker_, &SegmentedControl::currentChanged, this, [this](int index) {
        auto pages = allCases<ConsoleTab>();
        // An index outside the pages, such as -1, changes nothing.
        if (index >= 0 && std::size_t(index) < pages.size()) tab_->setConsoleTab(pages[std::size_t(index)]);
    });
    connect(closeButton_, &QToolButton::clicked, this, [this] { tab_->setConsoleVisible(false); });
    connect(tab_.get(), &DocumentTab::consoleTabChanged, this, &ConsoleView::consoleTabChanged);
    connect(tab_.get(), &DocumentTab::isConsoleVisibleChanged, this, &ConsoleView::rebuildPage);
    // The Transform page carries the last transformation's findings and stylesheet.
    auto transformChanged = [this] {
        if (tab_->consoleTab() == ConsoleTab::transform) rebuildPage();
    };
    connect(&appState_, &AppState::transformDiagnosticsChanged, this, transformChanged);
    connect(&appState_, &AppState::transformXSLTFileURLChanged, this, transformChanged);
    // Brings the picker and page in line with the tab now, since the signals only report later
    // changes.
    consoleTabChanged();
}

ConsoleView::~ConsoleView() = default;

void ConsoleView::consoleTabChanged() {
    auto pages = allCases<ConsoleTab>();
    // A page missing from the list gives pages.size() as the index.
    int index = int(std::find(pages.begin(), pages.end(), tab_->consoleTab()) - pages.begin());
    picker_->setCurrentIndex(index);
    rebuildPage();
}

void ConsoleView::rebuildPage() {
    // page_ is a QPointer, so it reads null once its page is gone; the old page is removed even
    // when the console is now hidden.
    if (page_) {
        layout_->removeWidget(page_);
        delete page_;
    }
    if (!tab_->isConsoleVisible()) return;
    page_ = makePage(tab_->consoleTab());
    // Stretch 1 gives the page all the height below the header and divider.
    layout_->addWidget(page_, 1);
}

QWidget* ConsoleView::makePage(ConsoleTab page) {
    // Every page gets this callback, so it moves this console's tab rather than whichever tab is
    // active.
    auto navigate = [this](std::int64_t line, std::optional<std::int64_t> column) { navigateEditor(line, column); };
    switch (page) {
    case ConsoleTab::diagnostics: return new DiagnosticsListView(tab_->document(), navigate, this);
    case ConsoleTab::xpath:
        return new XPathConsoleView(tab_->document(), appState_.processingEngine(), navigate, appState_.theme(), this);
    // Transform falls through to the code below, which first builds its stylesheet action.
    case ConsoleTab::transform: break;
    }
    TransformConsoleView::OpenStylesheetAction openStylesheet;
    // Without a stylesheet URL the action is left empty.
    if (auto stylesheet = appState_.transformXSLTFileURL())
        openStylesheet = [this, url = *stylesheet](std::int64_t line) { this->openStylesheet(url, line); };
    return new TransformConsoleView(appState_.transformDiagnostics(), navigate, std::move(openStylesheet), this);
}

void ConsoleView::navigateEditor(std::int64_t line, std::optional<std::int64_t> column) {
    XMLEditor::EditorState& editor = tab_->editorState();
    editor.setScrollToLine(line);
    editor.setScrollToColumn(column);
}

void ConsoleView::openStylesheet(const std::filesystem::path& url, std::int64_t line) {
    try {
        appState_.openDocument(url);
    } catch (const std::exception& failure) {
        appState_.log(std::string("[XMLVimbo] Failed to open XSLT: ") + failure.what());
        return;
    }
    // The line goes to whichever tab is active after the open, not to this console's tab.
    if (auto active = appState_.activeTab()) active->editorState().setScrollToLine(line);
}

} // namespace App
