/*
 * Places the data source's annotation widgets on the text view's viewport, to the right of the
 * text of each visible line. reload copies the annotations and drops every view, and placeViews
 * runs again on each layout of the viewport. views_ maps identifiers to the widgets placed last
 * time, so they can be reused, and widgets for lines gone out of sight are deleted. The plug-in
 * deletes the widgets it holds when it is destroyed.
 */
#include "XMLEditor/LineAnnotationsPlugin.h"

namespace XMLEditor {

LineAnnotationsPlugin::LineAnnotationsPlugin(XMLTextView* textView, LineAnnotationsDataSource* dataSource)
    : textView_(textView), dataSource_(dataSource) {
    textView->addPlugin(this);
}

LineAnnotationsPlugin::~LineAnnotationsPlugin() {
    // A QPointer reads null once its widget was destroyed elsewhere, and deleting null does
    // nothing.
    for (auto& [identifier, view] : views_) delete view.data();
    if (textView_) textView_->removePlugin(this);
}

void LineAnnotationsPlugin::reload() {
    // Every view goes, so the data source is asked for fresh views even for identifiers that stay.
    for (auto& [identifier, view] : views_) delete view.data();
    views_.clear();
    annotations_ = dataSource_->annotations();
    placeViews();
}

std::vector<QWidget*> LineAnnotationsPlugin::views() const {
    std::vector<QWidget*> result;
    // Walking the annotations rather than the map gives annotation order; annotations without a
    // view are skipped.
    for (const auto& annotation : annotations_) {
        auto it = views_.find(annotation.identifier);
        if (it != views_.end() && it->second) result.push_back(it->second);
    }
    return result;
}

void LineAnnotationsPlugin::placeViews() {
    if (!textView_ || annotations_.empty()) return;
    XMLTextView& view = *textView_;
    auto [first, last] = view.visibleLines();

    // The visible annotations by line, in their order.
    std::map<int, std::vector<const LineAnnotation*>> byLine;
    for (const auto& annotation : annotations_) {
        // The location is a UTF-16 offset; it is turned into a byte position before its line is
        // looked up.
        int line = view.lineOfByte(view.byteAt(annotation.location));
        if (line >= first && line <= last) byLine[line].push_back(&annotation);
    }

    std::map<QString, QPointer<QWidget>> shown;
    int gap = int(view.SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH,
                                     static_cast<unsigned long>(QsciScintillaBase::STYLE_DEFAULT), "  "));
    int right = view.viewport()->width();
    for (const auto& [line, annotations] : byLine) {
        int end = int(view.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, long(line)));
        QPoint at = view.pointAtByte(end);
        int left = at.x() + gap;
        // For example, right 800, left 200 and three annotations give width 200 and frames at 200,
        // 400 and 600; the last frame runs to the right edge, taking what integer division leaves
        // over.
        int width = (right - left) / int(annotations.size());
        for (std::size_t i = 0; i < annotations.size(); ++i) {
            const LineAnnotation& annotation = *annotations[i];
            // With no room, none of the line's annotations is put in shown, so any view they had
            // is deleted below.
            if (width < 1) continue; // no room right of the text
            int x = left + int(i) * width;
            bool isLast = i + 1 == annotations.size();
            QRect frame(x, at.y(), isLast ? right - x : width, view.lineHeight());
            auto it = views_.find(annotation.identifier);
            QPointer<QWidget> annotationView = it != views_.end() ? it->second : nullptr;
            if (!annotationView) {
                annotationView = dataSource_->viewForAnnotation(annotation, frame);
                if (!annotationView) continue;
                // The view is moved onto the viewport because frame is in viewport coordinates.
                annotationView->setParent(view.viewport());
            }
            annotationView->setGeometry(frame);
            annotationView->show();
            shown[annotation.identifier] = annotationView;
        }
    }
    // Views of annotations that went out of sight are dropped; they are made again
    // when their line comes back.
    for (auto& [identifier, annotationView] : views_)
        if (!shown.count(identifier)) delete annotationView.data();
    views_ = std::move(shown);
}

} // namespace XMLEditor
