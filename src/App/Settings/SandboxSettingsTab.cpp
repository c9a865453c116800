/*
 * Builds the Sandbox tab: an explanation, then the folders held by TrustedFolders, one PathRow
 * each, and an Add Folder button. The rows are rebuilt whole by showFolders after every add and
 * remove and on every show; a show first reloads the store, so changes made while the tab was
 * hidden appear. An entry that TrustedFolders reports as stale gets a warning symbol in orange, an
 * explaining tooltip and a dimmed label. The empty-list label is shown only when there are no
 * entries, and the rows container only when there are some.
 */
#include "App/Settings/SandboxSettingsTab.h"

#include "App/Settings/SettingsForm.h"
#include "App/State/AppState.h"
#include "App/Window/PanelStyle.h"

#include "DocumentEngine/BookmarkManager.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace App {

SandboxSettingsTab::SandboxSettingsTab(AppState& appState, QWidget* parent)
    : QWidget(parent), appState_(appState), folders_(appState.bookmarkManager()),
      empty_(new QLabel(tr("No trusted folders added."))), rows_(new QWidget), rowsLayout_(new QVBoxLayout(rows_)) {
    setObjectName(QStringLiteral("sandboxSettingsTab"));
    auto* form = new SettingsForm(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    // The section has no title; it holds only the explanation.
    QFormLayout* about = form->addSection(QString(), QStringLiteral("sandboxExplanationSection"));
    auto* explanation = new QLabel(
        tr("XML Vimbo runs in a sandboxed environment. It can only access files you have "
           "explicitly opened. When your XML documents reference external files \u2014 XSD schemas (xs:include, "
           "xs:import), DTD entities, or XSLT stylesheets \u2014 the app needs permission to read those files.") +
        QStringLiteral("\n\n") +
        tr("Add the folders containing your schemas, DTDs, and stylesheets below. XML Vimbo will remember your "
           "selection across launches."));
    explanation->setObjectName(QStringLiteral("sandboxExplanation"));
    explanation->setWordWrap(true);
    explanation->setFont(PanelStyle::calloutFont(explanation->font()));
    // This secondary text palette is also given to the empty-list label below.
    QPalette secondary = explanation->palette();
    secondary.setColor(QPalette::WindowText, PanelStyle::labelColor(secondary, PanelStyle::Label::secondary));
    explanation->setPalette(secondary);
    about->addRow(explanation);

    QFormLayout* trusted = form->addSection(tr("Trusted Folders"), QStringLiteral("trustedFoldersSection"));
    empty_->setObjectName(QStringLiteral("noTrustedFoldersLabel"));
    empty_->setPalette(secondary);
    trusted->addRow(empty_);
    rows_->setObjectName(QStringLiteral("trustedFolderRows"));
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    trusted->addRow(rows_);
    auto* add = new QPushButton(tr("Add Folder\u2026"));
    add->setObjectName(QStringLiteral("addTrustedFolderButton"));
    connect(add, &QPushButton::clicked, this, &SandboxSettingsTab::addFolders);
    trusted->addRow(add);
    // Fills the rows from the store before the tab is first shown.
    showFolders();
}

void SandboxSettingsTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Reloading before drawing shows each folder's state as it is now, such as one that went stale
    // while the tab was hidden.
    folders_.reload();
    showFolders();
}

void SandboxSettingsTab::addFolders() {
    // The desktop's folder dialog picks one folder at a time.
    UserPrompts::FolderPanel panel;
    panel.message = tr("Select folders containing schemas, DTDs, or stylesheets");
    panel.prompt = tr("Trust");
    auto chosen = appState_.prompts().chooseFolder(panel);
    // A cancelled dialog returns nothing, and nothing changes.
    if (!chosen) return;
    // The single chosen folder is passed as a one-element list.
    folders_.add({*chosen});
    showFolders();
}

void SandboxSettingsTab::showFolders() {
    // A row may be the one whose button is being clicked: it goes once the click is over.
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        // Hiding takes the row off screen at once, deleteLater waits for the event loop, and
        // deleting the layout item frees only the item, not its widget.
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    for (const auto& entry : folders_.entries()) {
        bool stale = folders_.isStale(entry.id);
        // The symbol colour is given as a function of the palette: orange for a stale entry, else
        // that palette's primary label colour.
        SymbolLabel::Colour colour = [stale](const QPalette& palette) {
            return stale ? PanelStyle::orange() : PanelStyle::labelColor(palette, PanelStyle::Label::primary);
        };
        // A stale entry shows a warning triangle in place of the folder symbol.
        auto* row = new PathRow(stale ? "exclamationmark.triangle.fill" : "folder", colour,
                                QString::fromStdString(folders_.label(entry)), rows_);
        row->setObjectName(QStringLiteral("trustedFolderRow"));
        row->removeButton()->setObjectName(QStringLiteral("removeTrustedFolderButton"));
        if (stale) {
            row->symbol()->setObjectName(QStringLiteral("staleWarning"));
            row->symbol()->setToolTip(tr("This bookmark is no longer valid. The folder may have been moved, renamed, or "
                                         "deleted. Remove it and add the new location if needed."));
            QPalette palette = row->label()->palette();
            palette.setColor(QPalette::WindowText, PanelStyle::labelColor(palette, PanelStyle::Label::secondary));
            row->label()->setPalette(palette);
        }
        // The id is captured by value, since the entry it comes from belongs to the list that the
        // remove below changes.
        std::string id = entry.id;
        connect(row, &PathRow::removeClicked, this, [this, id] {
            folders_.remove(id);
            // Rebuilding drops the clicked row itself, which is why showFolders defers deletion.
            showFolders();
        });
        rowsLayout_->addWidget(row);
    }
    // Both lines read the same list, so exactly one of the two widgets is visible.
    empty_->setVisible(folders_.entries().empty());
    rows_->setVisible(!folders_.entries().empty());
}

} // namespace App
