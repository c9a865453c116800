/*
 * Builds the Schemas tab: the remote-download toggle, the cache expiry stepper, the cache size
 * with a Clear Cache button, the user's catalog files and a fixed list of resolution steps. The
 * cache size is measured on the cacheWork executor: measureAfter runs optional work there, such as
 * the purge, reads the size and posts it back to the main queue, where the label is updated and
 * the button re-enabled. isPurging_ stops a second Clear Cache while one is pending. Catalog rows
 * are rebuilt from userCatalogPaths whenever that property changes; adding and removing go through
 * CatalogFiles, which changes the property.
 */
#include "App/Settings/SchemaSettingsTab.h"

#include "App/Settings/CatalogFiles.h"
#include "App/Settings/SettingsForm.h"
#include "App/State/AppState.h"

#include "SchemaEngine/SchemaCacheManager.h"

#include "Platform/MainQueue.h"
#include "Platform/SerialExecutor.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace App {

namespace {

// Used both for the "..." placeholder shown before the first measurement and for each measured
// result.
QString cacheSizeText(const QString& size) { return SchemaSettingsTab::tr("Cache size: ") + size; }

// One decimal with base-1000 units: 1500000 bytes reads as "1.5 MB".
QString formattedByteCount(std::uintmax_t bytes) {
    // Decimal units, as file sizes are given.
    return QLocale().formattedDataSize(static_cast<qint64>(bytes), 1, QLocale::DataSizeSIFormat);
}

} // namespace

// Each step pairs a source with untranslated text; tr is applied when the rows are built. The
// array is built on the first call and returned by reference.
const std::array<SchemaSettingsTab::Step, 5>& SchemaSettingsTab::resolutionOrder() {
    // The order of the resolution chain itself: the shipped schemas come before the
    // cache and the network, so a document naming a standard schema by its web address
    // never waits for a download.
    static const std::array<Step, 5> steps{{
        {Source::localFile, QT_TR_NOOP("Local file (relative to document)")},
        {Source::catalog, QT_TR_NOOP("XML Catalog (application data folder, user)")},
        {Source::builtIn, QT_TR_NOOP("Built-in schemas (7 bundled)")},
        {Source::cache, QT_TR_NOOP("Local cache (previously downloaded)")},
        {Source::download, QT_TR_NOOP("HTTP/HTTPS download (if enabled)")},
    }};
    return steps;
}

SchemaSettingsTab::SchemaSettingsTab(AppState& appState, Platform::SerialExecutor& cacheWork, QWidget* parent)
    : QWidget(parent), appState_(appState), cacheWork_(cacheWork), cacheSize_(new QLabel(cacheSizeText("..."))),
      clearCache_(new QPushButton(tr("Clear Cache"))), catalogRows_(new QWidget),
      catalogRowsLayout_(new QVBoxLayout(catalogRows_)) {
    setObjectName(QStringLiteral("schemaSettingsTab"));
    auto* form = new SettingsForm(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    QFormLayout* remote = form->addSection(tr("Remote Schemas"), QStringLiteral("remoteSchemasSection"));
    auto* download = new QCheckBox(tr("Download remote schemas automatically"));
    download->setObjectName(QStringLiteral("remoteSchemaDownloadToggle"));
    bindToggle(*download, appState_, &AppState::remoteSchemaDownloadEnabled, &AppState::setRemoteSchemaDownloadEnabled,
               &AppState::remoteSchemaDownloadEnabledChanged);
    remote->addRow(download);
    remote->addRow(SettingsForm::caption(tr("When enabled, schemas referenced by HTTP/HTTPS URLs in "
                                            "xsi:schemaLocation are downloaded and cached locally.")));

    QFormLayout* cache = form->addSection(tr("Schema Cache"), QStringLiteral("schemaCacheSection"));
    auto* days = new Stepper(
        minimumCacheDays, maximumCacheDays,
        [](std::int64_t value) { return tr("Cache expiration: %1 days").arg(value); },
        QStringLiteral("cacheExpirationStepper"));
    // The stepper starts from the stored days and is limited to minimumCacheDays through
    // maximumCacheDays.
    days->setValue(appState_.schemaCacheTTLDays());
    connect(days, &Stepper::stepped, &appState_, &AppState::setSchemaCacheTTLDays);
    // A change from anywhere moves the stepper; the connection's context is the stepper, so it
    // ends with it.
    connect(&appState_, &AppState::schemaCacheTTLDaysChanged, days,
            [this, days] { days->setValue(appState_.schemaCacheTTLDays()); });
    cache->addRow(days);
    auto* sizeRow = new QWidget;
    auto* sizeLayout = new QHBoxLayout(sizeRow);
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    cacheSize_->setObjectName(QStringLiteral("cacheSizeLabel"));
    clearCache_->setObjectName(QStringLiteral("clearCacheButton"));
    sizeLayout->addWidget(cacheSize_);
    sizeLayout->addStretch(1);
    sizeLayout->addWidget(clearCache_);
    connect(clearCache_, &QPushButton::clicked, this, &SchemaSettingsTab::clearCache);
    cache->addRow(sizeRow);

    QFormLayout* catalogs = form->addSection(tr("XML Catalogs"), QStringLiteral("catalogsSection"));
    catalogs->addRow(SettingsForm::caption(
        tr("XML Catalog files (OASIS) map namespace URIs to local schema files, avoiding remote downloads.")));
    catalogRows_->setObjectName(QStringLiteral("catalogRows"));
    catalogRowsLayout_->setContentsMargins(0, 0, 0, 0);
    catalogs->addRow(catalogRows_);
    auto* addCatalog = new QPushButton(tr("Add Catalog File..."));
    addCatalog->setObjectName(QStringLiteral("addCatalogButton"));
    // The panel allows one .xml file and no folders; a cancel returns an empty list and nothing is
    // added.
    connect(addCatalog, &QPushButton::clicked, this, [this] {
        UserPrompts::OpenPanel panel;
        panel.allowedExtensions = {"xml"};
        panel.allowsOtherFileTypes = false;
        panel.allowsMultipleSelection = false;
        panel.canChooseDirectories = false;
        auto chosen = appState_.prompts().chooseFilesToOpen(panel);
        if (chosen.empty()) return;
        // CatalogFiles holds only a reference to the state, so a temporary one is enough; the row
        // appears through the userCatalogPaths signal connected below, not here.
        CatalogFiles(appState_).add(chosen.front());
    });
    catalogs->addRow(addCatalog);
    connect(&appState_, &AppState::userCatalogPathsChanged, this, &SchemaSettingsTab::showCatalogs);
    showCatalogs();

    QFormLayout* order = form->addSection(tr("Resolution Order"), QStringLiteral("resolutionOrderSection"));
    auto* steps = new QWidget;
    steps->setObjectName(QStringLiteral("resolutionOrder"));
    auto* grid = new QGridLayout(steps);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(4);
    grid->setHorizontalSpacing(6);
    grid->setColumnStretch(1, 1);
    // Rows count from 0, so the first step is labelled "1." and named resolutionStep1.
    int row = 0;
    for (const Step& step : resolutionOrder()) {
        QLabel* number = SettingsForm::caption(tr("%1.").arg(row + 1));
        number->setWordWrap(false);
        // Digits of one width, so the texts line up.
        QFont digits = number->font();
        // The style hint and the system fixed-font family together ask for a monospaced face.
        digits.setStyleHint(QFont::Monospace);
        digits.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        number->setFont(digits);
        QLabel* text = SettingsForm::caption(tr(step.text));
        text->setObjectName(QStringLiteral("resolutionStep%1").arg(row + 1));
        grid->addWidget(number, row, 0, Qt::AlignTop);
        grid->addWidget(text, row, 1, Qt::AlignTop);
        ++row;
    }
    order->addRow(steps);
}

void SchemaSettingsTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each show remeasures, since the cache may have changed while the tab was hidden.
    refreshCacheSize();
}

// With no work, this only measures.
void SchemaSettingsTab::refreshCacheSize() { measureAfter({}); }

void SchemaSettingsTab::clearCache() {
    // A click while a purge is pending returns at once; the flag and disabled button are reset
    // only when the result is delivered.
    if (isPurging_) return;
    isPurging_ = true;
    clearCache_->setEnabled(false);
    // The purge runs on the worker before the measurement, so the size shown afterwards is the
    // size after purging.
    measureAfter([cache = appState_.schemaCacheManager()] { cache->purgeAll(); });
}

void SchemaSettingsTab::measureAfter(std::function<void()> work) {
    // Made here, on the main thread, and only moved on the worker: the tab may be gone
    // by the time the answer arrives.
    auto deliver = [tab = QPointer<SchemaSettingsTab>(this)](std::uintmax_t bytes) {
        // A result that arrives after the tab is destroyed is dropped.
        if (!tab) return;
        tab->cacheSize_->setText(cacheSizeText(formattedByteCount(bytes)));
        // The button is re-enabled here, on the main thread, where the flag is also read and set.
        if (tab->isPurging_) {
            tab->isPurging_ = false;
            tab->clearCache_->setEnabled(true);
        }
    };
    // The task is mutable so that deliver, moved into it, can be moved again into the main-queue
    // post; the byte count travels by value.
    cacheWork_.post([cache = appState_.schemaCacheManager(), main = Platform::MainQueue::shared(),
                     work = std::move(work), deliver = std::move(deliver)]() mutable {
        if (work) work();
        std::uintmax_t bytes = cache->cacheSize();
        main->post([deliver = std::move(deliver), bytes] { deliver(bytes); });
    });
}

void SchemaSettingsTab::showCatalogs() {
    // A row may be the one whose button is being clicked: it goes once the click is over.
    while (QLayoutItem* item = catalogRowsLayout_->takeAt(0)) {
        // Hiding takes the row off screen at once, deleteLater waits for the event loop, and
        // deleting the layout item frees only the item.
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    // One row per listed path, in list order, showing the path as stored.
    for (const std::string& path : appState_.userCatalogPaths()) {
        auto* row = new PathRow("doc.text", [](const QPalette& palette) {
            return PanelStyle::labelColor(palette, PanelStyle::Label::primary);
        }, QString::fromStdString(path), catalogRows_);
        row->setObjectName(QStringLiteral("catalogRow"));
        row->removeButton()->setObjectName(QStringLiteral("removeCatalogButton"));
        // The path is captured by value; the remove changes userCatalogPaths, whose signal
        // rebuilds these rows, including the one clicked.
        connect(row, &PathRow::removeClicked, this, [this, path] { CatalogFiles(appState_).remove(path); });
        catalogRowsLayout_->addWidget(row);
    }
    // This tab has no empty-list label; an empty list only hides the rows container.
    catalogRows_->setVisible(!appState_.userCatalogPaths().empty());
}

} // namespace App
