#pragma once

#include "XMLEditor/LineAnnotationsPlugin.h"

#include <QWidget>

namespace XMLEditor {

// One diagnostic on its line: a badge in the colour of its kind (an octagon with a
// cross for an error, a triangle with an exclamation mark for a warning, a circle with
// an "i" for information), a thin separator and the message on one line, cut at its
// end, on a dark tinted background. It only shows: the pointer over it is an arrow.
class DiagnosticAnnotationView : public QWidget {
    Q_OBJECT
public:
    DiagnosticAnnotationView(LineAnnotation annotation, const QRect& frame, QWidget* parent = nullptr);

    const LineAnnotation& annotation() const { return annotation_; }

    static QColor kindColor(LineAnnotation::Kind kind);
    static QColor backgroundFill(LineAnnotation::Kind kind);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintBadge(QPainter& painter, const QRectF& box) const;

    LineAnnotation annotation_;
};

} // namespace XMLEditor
