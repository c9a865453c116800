/*
 * Builds the window's widget tree once, in the constructor, and afterwards only shows, hides,
 * sizes and swaps its parts. The tree is a row of navigator, divider and a main column, and the
 * column holds a stacked mode pane, the console divider and the console. Every model signal that
 * affects layout goes to refreshLayout, which reads sizes and visibilities from the application
 * state and the tab and picks the mode pane's page. The composer page is the only part replaced at
 * run time: syncComposerPane swaps it, and refreshLayout calls it before choosing the page, so the
 * choice always sees the current widget.
 */
#include "App/Window/DocumentWindowView.h"

#include "App/State/AppState.h"
#include "App/Window/BreadcrumbBar.h"
#include "App/Window/ConsoleView.h"
#include "App/Window/DocumentSheets.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/DraggableDivider.h"
#include "App/Window/NavigatorPanel.h"
#include "App/Window/PersistentEditorContainer.h"
#include "App/Window/WebPreviewPanel.h"

#include "XMLEditor/EditorStatusBar.h"
#include "XSDComposer/Canvas/ComposerView.h"
#include "XSDComposer/Inspectors/PropertiesPanel.h"
#include "XSDComposer/Inspectors/SchemaPropertiesView.h"
#include "XSDComposer/Sidebar/GlobalItemsSidebarView.h"
#include "XSDComposer/State/ComposerState.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace App {

namespace {

// The composer's region until its view is built: an empty panel of its place and size.
QWidget* placeholder(const char* name, QWidget* parent) {
    // Auto-fill with the Window role makes the empty frame paint an opaque panel in the window
    // colour instead of showing whatever lies behind it.
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromUtf8(name));
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Window);
    return panel;
}

// No margins and no spacing, so the children sit edge to edge and their heights add up exactly to
// the owner's.
QVBoxLayout* column(QWidget* owner) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

DocumentWindowView::DocumentWindowView(AppState& appState, std::shared_ptr<DocumentTab> tab, QWidget* parent)
    : QWidget(parent), appState_(appState), tab_(std::move(tab)) {
    setObjectName(QStringLiteral("documentWindow"));
    setMinimumSize(minimumWidth, minimumHeight);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    navigator_ = new NavigatorPanel(appState_, this);
    // The navigator width lives in the application state, so a drag in one window changes the
    // value that every window's refreshLayout reads.
    navigatorDivider_ = new DraggableDivider(
        DraggableDivider::Kind::navigatorWidth,
        {[this] { return appState_.navigatorWidth(); }, [this](double width) { appState_.setNavigatorWidth(width); }},
        this);
    row->addWidget(navigator_);
    row->addWidget(navigatorDivider_);

    auto* mainColumn = new QWidget(this);
    mainColumn->setObjectName(QStringLiteral("mainColumn"));
    auto* mainLayout = column(mainColumn);
    modePane_ = new QStackedWidget(mainColumn);
    modePane_->setObjectName(QStringLiteral("modePane"));
    // The source stack is added first and the composer and preview after it, which puts the pages
    // at indexes 0, 1 and 2; syncComposerPane keeps the composer at its index when it swaps it.
    buildSourceStack();
    composerPane_ = placeholder("composerView", modePane_);
    previewPane_ = new WebPreviewPanel(appState_, modePane_);
    modePane_->addWidget(composerPane_);
    modePane_->addWidget(previewPane_);
    // The console's height belongs to the tab rather than the application, so each window keeps
    // its own.
    consoleDivider_ = new DraggableDivider(
        DraggableDivider::Kind::consoleHeight,
        {[this] { return tab_->consoleHeight(); }, [this](double height) { tab_->setConsoleHeight(height); }}, this);
    console_ = new ConsoleView(appState_, tab_, mainColumn);
    mainLayout->addWidget(modePane_, 1);
    mainLayout->addWidget(consoleDivider_);
    mainLayout->addWidget(console_);
    row->addWidget(mainColumn, 1);

    sheets_ = new DocumentSheets(appState_, *this, [this] { return isActiveTab(); });

    connect(&appState_, &AppState::isNavigatorVisibleChanged, this, &DocumentWindowView::refreshLayout);
    connect(&appState_, &AppState::navigatorWidthChanged, this, &DocumentWindowView::refreshLayout);
    connect(tab_.get(), &DocumentTab::viewModeChanged, this, &DocumentWindowView::refreshLayout);
    connect(tab_.get(), &DocumentTab::composerStateChanged, this, &DocumentWindowView::refreshLayout);
    connect(tab_.get(), &DocumentTab::isConsoleVisibleChanged, this, &DocumentWindowView::refreshLayout);
    connect(tab_.get(), &DocumentTab::consoleHeightChanged, this, &DocumentWindowView::refreshLayout);
    // The layout is applied once here so that sizes and visibilities are right before the first
    // show; the connections above only cover later changes.
    refreshLayout();
    sheets_->refresh();
}

// The parts go while the tab they show is still here; the tab may go with this view.
DocumentWindowView::~DocumentWindowView() {
    // Members such as tab_ are released before the QWidget base deletes its children, so these two
    // are deleted here explicitly, while tab_ still holds the tab.
    delete sheets_;
    delete editorContainer_;
}

void DocumentWindowView::buildSourceStack() {
    sourceStack_ = new QWidget(modePane_);
    sourceStack_->setObjectName(QStringLiteral("sourceStack"));
    auto* layout = column(sourceStack_);
    auto* breadcrumb = new BreadcrumbBar(tab_->editorState(), sourceStack_);
    breadcrumb->setFixedHeight(barHeight);
    editorContainer_ = new PersistentEditorContainer(*tab_, appState_.theme(), sourceStack_);
    auto* statusBar = new XMLEditor::ObservingEditorStatusBar(&tab_->editorState(), sourceStack_);
    statusBar->setFixedHeight(barHeight);
    layout->addWidget(breadcrumb);
    layout->addWidget(editorContainer_, 1);
    layout->addWidget(statusBar);
    modePane_->addWidget(sourceStack_);
}

QWidget* DocumentWindowView::composerView(XSDComposer::ComposerState& state) {
    auto* sidebar = new XSDComposer::GlobalItemsSidebarView(state);
    sidebar->setSchemaPropertiesSheetFactory(
        [](XSDComposer::ComposerState& composer, QWidget* parent) -> QDialog* {
            return new XSDComposer::SchemaPropertiesSheet(composer, parent);
        });
    return new XSDComposer::ComposerView(state, sidebar, new XSDComposer::PropertiesPanel(state), modePane_);
}

// The composer view belongs to one composer state: built when the tab gets one,
// replaced by the empty pane when it goes, so that it never outlives its state.
void DocumentWindowView::syncComposerPane() {
    XSDComposer::ComposerState* state = tab_->composerState();
    // In the first case there is no state and the pane is a placeholder: null equals null and
    // false equals false, so nothing is rebuilt. In the second the state is destroyed: the guarded
    // pointer turns null, but composerPaneIsView_ is still true, so the view is swapped for a
    // placeholder. In the third a new state arrives, and its different pointer causes a rebuild.
    if (composerPaneState_.data() == state && composerPaneIsView_ == (state != nullptr)) return;
    QWidget* replacement = state ? composerView(*state) : placeholder("composerView", modePane_);
    // The replacement is inserted at the old pane's index before the old one is removed, which
    // keeps the page order; the old pane is removed before it is deleted, so the stack never holds
    // a destroyed page.
    modePane_->insertWidget(modePane_->indexOf(composerPane_), replacement);
    modePane_->removeWidget(composerPane_);
    delete composerPane_;
    composerPane_ = replacement;
    composerPaneState_ = state;
    composerPaneIsView_ = state != nullptr;
}

// Tabs are compared by id, not by pointer; with no active tab the result is false.
bool DocumentWindowView::isActiveTab() const {
    auto active = appState_.activeTab();
    return active && active->id() == tab_->id();
}

void DocumentWindowView::refreshLayout() {
    bool navigatorShown = appState_.isNavigatorVisible();
    navigator_->setVisible(navigatorShown);
    navigatorDivider_->setVisible(navigatorShown);
    // The model keeps widths as doubles and they are rounded here, so 212.6 becomes 213.
    navigator_->setFixedWidth(qRound(appState_.navigatorWidth()));

    // This runs first so that composerPane_ below is the page built for the current state.
    syncComposerPane();
    QWidget* mode = sourceStack_;
    switch (tab_->viewMode()) {
    case ViewMode::source: break;
    case ViewMode::composer:
        // Composer mode without a composer state falls back to the source stack.
        if (tab_->composerState()) mode = composerPane_;
        break;
    case ViewMode::html: mode = previewPane_; break;
    }
    modePane_->setCurrentWidget(mode);

    bool consoleShown = tab_->isConsoleVisible();
    consoleDivider_->setVisible(consoleShown);
    console_->setVisible(consoleShown);
    console_->setFixedHeight(qRound(tab_->consoleHeight()));
}

} // namespace App
