/*
 * Builds the settings window: a strip of checkable tool buttons above a stacked widget holding six
 * tab pages. A button's id is its index and selects the page with the same index, so tabItems and
 * the array in buildTabs must list the tabs in one order. present finds or makes the window of an
 * AppState, rebuilds the tabs when a closed window is opened again, and deletes the window when
 * the state is destroyed. The window owns the serial executor on which the Schemas tab runs its
 * cache work.
 */
#include "App/Settings/SettingsView.h"

#include "App/Settings/AdvancedSettingsTab.h"
#include "App/Settings/AppearanceSettingsTab.h"
#include "App/Settings/EditorSettingsTab.h"
#include "App/Settings/SandboxSettingsTab.h"
#include "App/Settings/SchemaSettingsTab.h"
#include "App/Settings/TransformsSettingsTab.h"
#include "App/State/AppState.h"

#include "SharedUI/NodeSymbols.h"

#include "Platform/SerialExecutor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace App {

const std::array<SettingsView::TabItem, 6>& SettingsView::tabItems() {
    // The titles are untranslated source text marked for translation; the buttons show them
    // through tr, while their object names use them as they stand and so stay the same in every
    // language.
    static const std::array<TabItem, 6> items{{
        {QT_TR_NOOP("Editor"), "pencil.line"},
        {QT_TR_NOOP("Appearance"), "paintpalette"},
        {QT_TR_NOOP("Schemas"), "doc.badge.gearshape"},
        {QT_TR_NOOP("Transforms"), "arrow.triangle.2.circlepath"},
        {QT_TR_NOOP("Advanced"), "gearshape.2"},
        {QT_TR_NOOP("Sandbox"), "lock.shield"},
    }};
    return items;
}

SettingsView::SettingsView(AppState& appState, QWidget* parent)
    : QWidget(parent, Qt::Window), appState_(appState), cacheWork_(std::make_unique<Platform::SerialExecutor>()),
      tabButtons_(new QButtonGroup(this)), pages_(new QStackedWidget(this)) {
    setObjectName(QStringLiteral("settingsWindow"));
    setWindowTitle(tr("Settings"));
    pages_->setObjectName(QStringLiteral("settingsPages"));

    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("settingsTabStrip"));
    auto* buttons = new QHBoxLayout(strip);
    buttons->setContentsMargins(8, 6, 8, 4);
    buttons->setSpacing(2);
    buttons->addStretch(1);
    for (std::size_t index = 0; index < tabItems().size(); ++index) {
        auto* button = new QToolButton(strip);
        // For example, the third button is named "settingsTab.Schemas".
        button->setObjectName(QStringLiteral("settingsTab.") + QString::fromLatin1(tabItems()[index].title));
        button->setText(tr(tabItems()[index].title));
        button->setIcon(SharedUI::NodeSymbols::icon(tabItems()[index].symbol));
        button->setIconSize(QSize(22, 22));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setMinimumWidth(64);
        // The id is the page's index, which idClicked hands to setCurrentIndex.
        tabButtons_->addButton(button, static_cast<int>(index));
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    // Only one tab button is checked at a time, and clicking the checked one leaves it checked.
    tabButtons_->setExclusive(true);
    connect(tabButtons_, &QButtonGroup::idClicked, pages_, &QStackedWidget::setCurrentIndex);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);
    layout->addWidget(rule);
    layout->addWidget(pages_, 1);
    resize(contentWidth, contentHeight);
    // The tabs come last, once the stack has its place in the layout.
    buildTabs();
}

// The pages go first: their answers from the cache work find them gone, and the
// work still queued ends before the window does.
SettingsView::~SettingsView() {
    delete pages_;
    cacheWork_.reset();
}

int SettingsView::tabCount() const { return pages_->count(); }

QToolButton* SettingsView::tabButton(int index) const { return qobject_cast<QToolButton*>(tabButtons_->button(index)); }

QWidget* SettingsView::currentTab() const { return pages_->currentWidget(); }

void SettingsView::buildTabs() {
    // Old pages are deleted, not only removed, so whatever a previous opening left in their
    // widgets is gone and the new pages are made from the current state.
    while (pages_->count() > 0) {
        QWidget* page = pages_->widget(0);
        pages_->removeWidget(page);
        delete page;
    }
    for (QWidget* page : std::array<QWidget*, 6>{
             new EditorSettingsTab(appState_),
             new AppearanceSettingsTab(appState_),
             new SchemaSettingsTab(appState_, *cacheWork_),
             new TransformsSettingsTab(appState_.userDefaults()),
             new AdvancedSettingsTab(appState_),
             new SandboxSettingsTab(appState_),
         })
        pages_->addWidget(page);
    // Both are set here because setChecked on the button does not emit idClicked and so would not
    // change the page.
    pages_->setCurrentIndex(0);
    tabButtons_->button(0)->setChecked(true);
}

SettingsView* SettingsView::find(const AppState& appState) {
    // Windows are matched by the address of their state, and the first match is returned.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* settings = qobject_cast<SettingsView*>(window); settings && &settings->appState_ == &appState)
            return settings;
    return nullptr;
}

SettingsView& SettingsView::present(AppState& appState) {
    SettingsView* window = find(appState);
    if (!window) {
        // Made without a parent, so it is a window of its own; its tabs were already built by the
        // constructor.
        window = new SettingsView(appState);
        // The window reads the state to its last moment, so it cannot outlive it.
        connect(&appState, &QObject::destroyed, window, [window] { delete window; });
    } else if (!window->isVisible()) {
        window->buildTabs();
    }
    // A visible window keeps the size and place the user gave it; a hidden one is reset and
    // centred.
    if (!window->isVisible()) {
        window->resize(contentWidth, contentHeight);
        if (QScreen* screen = QApplication::primaryScreen())
            window->move(screen->availableGeometry().center() - window->rect().center());
        window->show();
    }
    // Raised and activated on every call, so an open window behind others comes to the front.
    window->raise();
    window->activateWindow();
    return *window;
}

} // namespace App
