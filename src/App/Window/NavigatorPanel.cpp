/*
 * Builds the navigator column: a bar with one checkable button for each navigator page, a divider,
 * and a stacked widget holding the open-files list and the project page. The application state
 * drives everything through signals: the page choice calls showPage, a project change calls
 * refreshButtons, a tab list change rebuilds the rows, and an active tab change reselects a row.
 * The one path back is a user's row choice, which rowChosen turns into a new active tab id.
 * Rebuilding and reselecting block the list's signals, so that neither writes back to the state.
 */
#include "App/Window/NavigatorPanel.h"

#include "App/Project/ProjectNavigatorView.h"
#include "App/State/AppState.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/SidebarFileRow.h"
#include "App/Window/XMLVimboDocument.h"

#include "SharedUI/NodeSymbols.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace App {

namespace {

// A page button of the navigator: its symbol, strong while its page is shown and
// quiet otherwise, on a faint accent plate when selected; dimmed while pressed.
class NavigatorTabButton : public QAbstractButton {
public:
    // A fixed 28 by 22 size; NoFocus keeps a click from taking the keyboard focus; being checkable
    // gives paintEvent the selected state through isChecked.
    NavigatorTabButton(std::string_view symbol, QWidget* parent) : QAbstractButton(parent), symbol_(symbol) {
        setFixedSize(28, 22);
        setFocusPolicy(Qt::NoFocus);
        setCheckable(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The opacity is set before any drawing, so a pressed button dims its plate and its symbol
        // alike.
        if (isDown()) painter.setOpacity(0.7);
        bool selected = isChecked();
        if (selected) {
            QColor plate = palette().color(QPalette::Highlight);
            plate.setAlphaF(0.15f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(plate);
            painter.drawRoundedRect(QRectF(rect()), 4, 4);
        }
        QColor colour = palette().color(QPalette::WindowText);
        // The disabled test comes last and overrides the others, so a disabled button is at 0.25
        // alpha whether or not it is selected.
        if (!selected) colour.setAlphaF(0.55f);
        if (!isEnabled()) colour.setAlphaF(0.25f);
        const int side = 15;
        QPixmap symbol = SharedUI::NodeSymbols::tintedPixmap(SharedUI::NodeSymbols::icon(symbol_), side,
                                                             devicePixelRatioF(), colour);
        // Centred in the button: (28 - 15) / 2 = 6.5 across and (22 - 15) / 2 = 3.5 down.
        painter.drawPixmap(QPointF((width() - side) / 2.0, (height() - side) / 2.0), symbol);
    }

private:
    std::string symbol_;
};

// Any page other than the project page gets the folder symbol.
std::string_view symbolFor(NavigatorTab page) { return page == NavigatorTab::project ? "tray.2" : "folder"; }

// Built from the view's pointer and length, so the view need not end in a null byte.
QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }


} // namespace

NavigatorPanel::NavigatorPanel(AppState& appState, QWidget* parent) : QWidget(parent), appState_(appState) {
    setObjectName(QStringLiteral("navigatorPanel"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("navigatorPageBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(2);
    // The project page's button goes to projectButton_ and any other page's to openFilesButton_,
    // which refreshButtons and tabButton read later.
    for (NavigatorTab page : allCases<NavigatorTab>()) {
        auto* button = new NavigatorTabButton(symbolFor(page), bar);
        button->setToolTip(qText(rawValue(page)));
        button->setObjectName(page == NavigatorTab::project ? QStringLiteral("navigatorProjectButton")
                                                            : QStringLiteral("navigatorOpenFilesButton"));
        // Setting the page in the state is what switches the page, through navigatorTabChanged and
        // showPage.
        connect(button, &QAbstractButton::clicked, this, [this, page] {
            appState_.setNavigatorTab(page);
            // A click on the page already shown leaves it shown.
            refreshButtons();
        });
        (page == NavigatorTab::project ? projectButton_ : openFilesButton_) = button;
        row->addWidget(button);
    }
    row->addStretch(1);
    column->addWidget(bar);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);

    pages_ = new QStackedWidget(this);
    openFilesList_ = new QListWidget(pages_);
    openFilesList_->setObjectName(QStringLiteral("openFilesList"));
    openFilesList_->setFrameShape(QFrame::NoFrame);
    // One selected row at most, matching the single active tab.
    openFilesList_->setSelectionMode(QAbstractItemView::SingleSelection);
    openFilesList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Adjust lays the items out again when the list resizes, so the row widgets follow the list's
    // width.
    openFilesList_->setResizeMode(QListView::Adjust);
    projectPage_ = new QWidget(pages_);
    projectPage_->setObjectName(QStringLiteral("projectPage"));
    auto* projectColumn = new QVBoxLayout(projectPage_);
    projectColumn->setContentsMargins(0, 0, 0, 0);
    pages_->addWidget(openFilesList_);
    pages_->addWidget(projectPage_);
    column->addWidget(pages_, 1);

    connect(openFilesList_, &QListWidget::currentRowChanged, this, &NavigatorPanel::rowChosen);
    connect(&appState_, &AppState::navigatorTabChanged, this, &NavigatorPanel::showPage);
    connect(&appState_, &AppState::currentProjectChanged, this, &NavigatorPanel::refreshButtons);
    connect(&appState_, &AppState::tabsChanged, this, &NavigatorPanel::rebuildRows);
    connect(&appState_, &AppState::activeTabIDChanged, this, &NavigatorPanel::activeTabIDChanged);
    // The rows and the page are set from the current state once, because the signals only report
    // later changes.
    rebuildRows();
    showPage();
}

NavigatorPanel::~NavigatorPanel() = default;

QAbstractButton* NavigatorPanel::tabButton(NavigatorTab page) const {
    return page == NavigatorTab::project ? projectButton_ : openFilesButton_;
}

void NavigatorPanel::showPage() {
    bool showsProject = appState_.navigatorTab() == NavigatorTab::project;
    // The tree is made on entering the project page and deleted on leaving it; std::exchange
    // clears the pointer first, so projectNavigator() reports none from then on.
    if (showsProject && !projectNavigator_) {
        projectNavigator_ = new ProjectNavigatorView(appState_, projectPage_);
        projectPage_->layout()->addWidget(projectNavigator_);
    } else if (!showsProject && projectNavigator_) {
        delete std::exchange(projectNavigator_, nullptr);
    }
    pages_->setCurrentWidget(showsProject ? projectPage_ : static_cast<QWidget*>(openFilesList_));
    refreshButtons();
}

void NavigatorPanel::refreshButtons() {
    projectButton_->setChecked(appState_.navigatorTab() == NavigatorTab::project);
    openFilesButton_->setChecked(appState_.navigatorTab() == NavigatorTab::openFiles);
    // Only enabling depends on the project; the page shown is not changed here, even with no
    // project open.
    projectButton_->setEnabled(appState_.currentProject().has_value());
}

void NavigatorPanel::rebuildRows() {
    // Without the blocker, clearing and refilling would emit currentRowChanged, and rowChosen
    // would make some other tab active.
    QSignalBlocker quiet(openFilesList_);
    openFilesList_->clear();
    for (const auto& tab : appState_.tabs()) {
        auto* item = new QListWidgetItem(openFilesList_);
        auto* row = new SidebarFileRow(tab, openFilesList_);
        // As wide as the list, whatever the name: the row shortens it.
        item->setSizeHint(QSize(1, row->sizeHint().height()));
        openFilesList_->setItemWidget(item, row);
    }
    // clear() dropped the selection, so it is set again from the active tab id.
    selectActiveRow();
}

void NavigatorPanel::selectActiveRow() {
    QSignalBlocker quiet(openFilesList_);
    const auto& active = appState_.activeTabID();
    int selected = -1;
    // With no active id the loop does not run and selected stays -1; for tabs A, B, C with B
    // active, selected becomes 1.
    for (std::size_t index = 0; active && index < appState_.tabs().size(); ++index)
        if (appState_.tabs()[index]->id() == *active) selected = int(index);
    openFilesList_->setCurrentRow(selected);
    // Row -1 leaves no current row; clearSelection also removes any selection that remains.
    if (selected < 0) openFilesList_->clearSelection();
}

void NavigatorPanel::activeTabIDChanged() {
    selectActiveRow();
    // Only the open-files page follows the active tab with the windows; the project
    // tree has its own way of choosing.
    if (appState_.isNavigatorVisible() && appState_.navigatorTab() == NavigatorTab::openFiles)
        showActiveTabWindows(appState_.activeTabID());
}

void NavigatorPanel::rowChosen(int row) {
    // A row of -1, for instance after the list is cleared, and a row past the end of the tabs both
    // change nothing.
    if (row < 0 || std::size_t(row) >= appState_.tabs().size()) return;
    // The new id comes back through activeTabIDChanged, which selects the row and brings the
    // windows forward.
    appState_.setActiveTabID(appState_.tabs()[std::size_t(row)]->id());
}

void NavigatorPanel::showActiveTabWindows(const std::optional<Platform::UUID>& id) {
    if (!id) return;
    for (const auto& tab : appState_.tabs()) {
        // Matches the id against each tab's document id; the first match ends the search whether
        // or not that tab has a file object.
        if (tab->document()->id() != *id) continue;
        if (auto file = tab->nsDocument()) file->showWindows();
        return;
    }
}

} // namespace App
