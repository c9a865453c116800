/*
 * Builds the preview pane under a small header and chooses what it displays. refresh runs when the
 * pane is shown, on AppState's preview-content, active-tab and tab-list signals, and on text, file
 * URL and file-type changes of the observed active document; it prefers AppState's preview
 * content, then a previewable active document, then the empty note. showSource switches the
 * stacked page and creates or deletes the WebPreviewView, and the view's reloadIfChanged loads the
 * markup. The refresh button copies the active document's text into the preview content.
 */
#include "App/Window/WebPreviewPanel.h"

#include "App/State/AppState.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/PanelStyle.h"
#include "App/Window/WebPreviewView.h"

#include "DocumentEngine/BookmarkManager.h"

#include "SharedUI/NodeSymbols.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace App {

namespace {

bool isPreviewable(const DocumentEngine::Document& document) {
    using DocumentEngine::FileType;
    FileType type = document.fileType();
    // Only these three types are previewed straight from the document.
    return type == FileType::html || type == FileType::xhtml || type == FileType::svg;
}

// The folder of the document's file, against which its relative references resolve.
std::optional<std::filesystem::path> folderOf(const DocumentEngine::Document& document) {
    // A document without a file URL gets no base folder, so the page is loaded without a folder to
    // resolve relative references against.
    if (!document.fileURL()) return std::nullopt;
    return document.fileURL()->parent_path();
}

// Builds one centred note page: a symbol, a title at 1.3 times the label's font size, and a
// wrapped description, held in the vertical middle by stretches above and below.
QWidget* makeNote(const char* name, const QString& titleText, const QString& descriptionText, QWidget* parent) {
    auto* empty = new QWidget(parent);
    empty->setObjectName(QString::fromUtf8(name));
    auto* column = new QVBoxLayout(empty);
    column->addStretch(1);
    auto* symbol = new SymbolLabel("eye.slash", 32, PanelStyle::Label::tertiary, empty);
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    auto* title = new QLabel(titleText, empty);
    title->setObjectName(QStringLiteral("noteTitle"));
    QFont bold = title->font();
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    bold.setWeight(QFont::DemiBold);
    title->setFont(bold);
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto* description = new QLabel(descriptionText, empty);
    description->setObjectName(QStringLiteral("noteDescription"));
    description->setForegroundRole(QPalette::PlaceholderText);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignHCenter);
    column->addWidget(description);
    column->addStretch(1);
    return empty;
}

} // namespace

WebPreviewPanel::WebPreviewPanel(AppState& appState, QWidget* parent) : QWidget(parent), appState_(appState) {
    setObjectName(QStringLiteral("webPreview"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("previewHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(8, 4, 8, 4);
    auto* title = new QLabel(QStringLiteral("Preview"), header);
    title->setFont(PanelStyle::captionFont(title->font()));
    title->setForegroundRole(QPalette::PlaceholderText);
    refreshButton_ = new QToolButton(header);
    refreshButton_->setObjectName(QStringLiteral("refreshPreviewButton"));
    refreshButton_->setAutoRaise(true);
    refreshButton_->setIcon(SharedUI::NodeSymbols::icon("arrow.clockwise"));
    refreshButton_->setIconSize(QSize(12, 12));
    refreshButton_->setToolTip(QStringLiteral("Refresh Preview"));
    row->addWidget(title);
    row->addStretch(1);
    row->addWidget(refreshButton_);
    column->addWidget(header);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);

    // The stack holds the empty note and the unavailable note, plus a view only while one exists.
    content_ = new QStackedWidget(this);
    empty_ = makeNote("noPreview", QStringLiteral("No Preview Available"),
                      QStringLiteral("Open an HTML, SVG, or XHTML file, or run an XSLT transform."), content_);
    unavailable_ = makeNote("previewUnavailable", QStringLiteral("Preview Unavailable"),
                            QStringLiteral("The web engine does not run for the root user with its sandbox on."),
                            content_);
    content_->addWidget(empty_);
    content_->addWidget(unavailable_);
    column->addWidget(content_, 1);

    // Each AppState signal runs refresh, which also re-observes the active document before
    // checking visibility.
    connect(refreshButton_, &QToolButton::clicked, this, &WebPreviewPanel::refreshPreview);
    connect(&appState_, &AppState::previewContentChanged, this, &WebPreviewPanel::refresh);
    connect(&appState_, &AppState::activeTabIDChanged, this, &WebPreviewPanel::refresh);
    connect(&appState_, &AppState::tabsChanged, this, &WebPreviewPanel::refresh);
}

WebPreviewPanel::~WebPreviewPanel() = default;

void WebPreviewPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs after the base handler so a pane that was hidden while things changed catches up when
    // it appears.
    refresh();
}

void WebPreviewPanel::refreshPreview() {
    auto tab = appState_.activeTab();
    if (!tab) return;
    // Moves the editor's text into the document first, so the preview takes what is on screen.
    tab->syncEditorToDocument();
    const auto& document = *tab->document();
    // For a document that cannot be previewed, any preview content already held stays as it is.
    if (!isPreviewable(document)) return;
    appState_.setPreviewContent(PreviewContent{document.text(), folderOf(document)});
}

void WebPreviewPanel::observeActiveDocument() {
    auto tab = appState_.activeTab();
    std::shared_ptr<DocumentEngine::Document> document = tab ? tab->document() : nullptr;
    // The connection is replaced only when the active document object changes; the same document
    // keeps its observation.
    if (document == observedDocument_.lock()) return;
    observedDocument_ = document;
    // Cleared before the null check, so having no active document leaves nothing observed.
    documentObservation_ = {};
    if (!document) return;
    documentObservation_ = document->changed().connect([this](DocumentEngine::Document::Field field) {
        using Field = DocumentEngine::Document::Field;
        if (field == Field::text || field == Field::fileURL || field == Field::fileType) refresh();
    });
}

void WebPreviewPanel::refresh() {
    observeActiveDocument();
    // Hidden, the pane waits: its show brings it up to date, and a window that never
    // shows a preview never starts the web engine.
    if (!isVisible()) return;
    // Preview content comes first, whatever the active document's type.
    if (const auto& content = appState_.previewContent()) {
        showSource(Source::previewContent);
        // view_ is null where the engine cannot start, and the unavailable note stays shown.
        if (view_) view_->reloadIfChanged(content->html, content->baseURL);
        return;
    }
    auto tab = appState_.activeTab();
    if (tab && isPreviewable(*tab->document())) {
        showSource(Source::activeDocument);
        if (view_) view_->reloadIfChanged(tab->document()->text(), folderOf(*tab->document()));
        return;
    }
    showSource(Source::none);
}

void WebPreviewPanel::showSource(Source source) {
    // Returns early only for the same source that is none or already has a view; the same source
    // without a view, as after the engine could not start, goes through again and checks
    // canStartEngine anew.
    if (source == source_ && (source == Source::none || view_)) return;
    source_ = source;
    // Any old view is deleted, so switching between the two sources always builds a fresh view,
    // which then loads.
    if (view_) {
        content_->removeWidget(view_);
        delete view_;
        view_ = nullptr;
    }
    if (source == Source::none) {
        content_->setCurrentWidget(empty_);
        return;
    }
    // Starting the engine where it cannot run would end the program, unsaved work and
    // all.
    if (!WebPreviewView::canStartEngine()) {
        content_->setCurrentWidget(unavailable_);
        return;
    }
    // The view calls this function for the folders to grant; it lists the folder of each active
    // bookmark access from the bookmark manager.
    view_ = new WebPreviewView(
        [this] {
            std::vector<std::filesystem::path> folders;
            for (const auto& [id, folder] : appState_.bookmarkManager().activeAccesses()) folders.push_back(folder);
            return folders;
        },
        content_);
    content_->addWidget(view_);
    content_->setCurrentWidget(view_);
}

} // namespace App
