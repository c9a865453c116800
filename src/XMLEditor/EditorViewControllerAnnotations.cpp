// The state's diagnostics shown on their lines: one annotation per marker, at the
// start of the marker's line (its column is not used), in marker order. The first edit
// of the text clears the markers and with them the annotations.
#include "XMLEditor/EditorViewController.h"

#include "XMLEditor/DiagnosticAnnotationView.h"

#include <QUuid>

namespace XMLEditor {

namespace {
LineAnnotation::Kind kindOf(DiagnosticMarker::Severity severity) {
    switch (severity) {
    case DiagnosticMarker::Severity::error: return LineAnnotation::Kind::error;
    case DiagnosticMarker::Severity::warning: return LineAnnotation::Kind::warning;
    case DiagnosticMarker::Severity::info: break;
    }
    return LineAnnotation::Kind::info;
}
} // namespace

void EditorViewController::updateDiagnosticAnnotations() {
    const auto& markers = state_->diagnostics();
    if (markers.isEmpty()) {
        if (textViewAnnotations_.empty()) return;
        textViewAnnotations_.clear();
        annotationReload_.schedule();
        return;
    }
    // Where each line starts; only the line feed ends a line.
    QString text = textView_->textContent();
    std::vector<qsizetype> lineStarts{0};
    for (qsizetype at = text.indexOf(u'\n'); at >= 0; at = text.indexOf(u'\n', at + 1)) lineStarts.push_back(at + 1);

    std::vector<LineAnnotation> annotations;
    for (const auto& marker : markers) {
        qint64 index = marker.line - 1;
        if (index < 0 || index >= qint64(lineStarts.size())) continue;
        annotations.push_back({QUuid::createUuid().toString(QUuid::WithoutBraces), lineStarts[std::size_t(index)],
                               marker.message, kindOf(marker.severity)});
    }
    textViewAnnotations_ = std::move(annotations);
    annotationReload_.schedule();
}

void EditorViewController::performAnnotationReload() {
    if (annotationsPlugin_) annotationsPlugin_->reload();
    displayRefresh_.schedule();
}

QWidget* EditorViewController::viewForAnnotation(const LineAnnotation& annotation, const QRect& frame) {
    return new DiagnosticAnnotationView(annotation, frame);
}

} // namespace XMLEditor
