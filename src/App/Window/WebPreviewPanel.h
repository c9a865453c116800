#pragma once

#include "DocumentEngine/Document.h"

#include <QWidget>

#include <memory>

class QStackedWidget;
class QToolButton;

namespace App {

class AppState;
class WebPreviewView;

// The pane of the HTML view mode: a header with the refresh button over the preview
// of, in this order, the application's preview content (a transformation's HTML, or
// what the refresh button took), else the active document when it is HTML, XHTML or
// SVG, else a note that there is nothing to preview. The two sources have web views
// of their own: changing from one to the other starts a fresh view, which always
// loads. The web engine is started only once the pane is shown with something to
// show, and never where it cannot run (it would end the program): a note says so.
class WebPreviewPanel : public QWidget {
    Q_OBJECT
public:
    explicit WebPreviewPanel(AppState& appState, QWidget* parent = nullptr);
    ~WebPreviewPanel() override;

    // Takes the active document's current text (from its editor) as the preview
    // content when the document is HTML, XHTML or SVG.
    void refreshPreview();

    // The web view shown; none while there is nothing to preview.
    WebPreviewView* previewView() const { return view_; }
    QWidget* emptyState() const { return empty_; }
    // Shown instead of a page where the web engine cannot start.
    QWidget* unavailableState() const { return unavailable_; }
    QToolButton* refreshButton() const { return refreshButton_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Source { none, previewContent, activeDocument };
    void refresh();
    void observeActiveDocument();
    void showSource(Source source);

    AppState& appState_;
    QToolButton* refreshButton_;
    QStackedWidget* content_;
    QWidget* empty_;
    QWidget* unavailable_;
    WebPreviewView* view_ = nullptr;
    Source source_ = Source::none;
    std::weak_ptr<DocumentEngine::Document> observedDocument_;
    Platform::Signal<DocumentEngine::Document::Field>::Connection documentObservation_;
};

} // namespace App
