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
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace App {

const std::array<SettingsView::TabItem, 6>& SettingsView::tabItems() {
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
      tabs_(new QTabWidget(this)) {
    setObjectName(QStringLiteral("settingsWindow"));
    setWindowTitle(tr("Settings"));
    tabs_->setObjectName(QStringLiteral("settingsTabs"));
    tabs_->setDocumentMode(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);
    resize(contentWidth, contentHeight);
    buildTabs();
}

// The tabs go first: their answers from the cache work find them gone, and the
// work still queued ends before the window does.
SettingsView::~SettingsView() {
    delete tabs_;
    cacheWork_.reset();
}

void SettingsView::buildTabs() {
    while (tabs_->count() > 0) {
        QWidget* page = tabs_->widget(0);
        tabs_->removeTab(0);
        delete page;
    }
    std::array<QWidget*, 6> pages{
        new EditorSettingsTab(appState_),
        new AppearanceSettingsTab(appState_),
        new SchemaSettingsTab(appState_, *cacheWork_),
        new TransformsSettingsTab(appState_.userDefaults()),
        new AdvancedSettingsTab(appState_),
        new SandboxSettingsTab(appState_),
    };
    for (std::size_t index = 0; index < pages.size(); ++index)
        tabs_->addTab(pages[index], SharedUI::NodeSymbols::icon(tabItems()[index].symbol), tr(tabItems()[index].title));
    tabs_->setCurrentIndex(0);
}

SettingsView* SettingsView::find(const AppState& appState) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* settings = qobject_cast<SettingsView*>(window); settings && &settings->appState_ == &appState)
            return settings;
    return nullptr;
}

SettingsView& SettingsView::present(AppState& appState) {
    SettingsView* window = find(appState);
    if (!window) {
        window = new SettingsView(appState);
        // The window reads the state to its last moment, so it cannot outlive it.
        connect(&appState, &QObject::destroyed, window, [window] { delete window; });
    } else if (!window->isVisible()) {
        window->buildTabs();
    }
    if (!window->isVisible()) {
        window->resize(contentWidth, contentHeight);
        if (QScreen* screen = QApplication::primaryScreen())
            window->move(screen->availableGeometry().center() - window->rect().center());
        window->show();
    }
    window->raise();
    window->activateWindow();
    return *window;
}

} // namespace App
