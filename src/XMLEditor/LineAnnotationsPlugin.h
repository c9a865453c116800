#pragma once

#include "XMLEditor/XMLTextView.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>
#include <vector>

namespace XMLEditor {

// One message shown on a line of the text view.
struct LineAnnotation {
    enum class Kind { info, warning, error };
    QString identifier;
    qsizetype location = 0; // UTF-16 offset in the text; the annotation sits on its line
    QString message;
    Kind kind = Kind::info;
};

// Where the annotations plug-in takes its annotations and their views from.
class LineAnnotationsDataSource {
public:
    virtual ~LineAnnotationsDataSource() = default;
    virtual const std::vector<LineAnnotation>& annotations() const = 0;
    // A new view that shows the annotation in `frame` (viewport coordinates); none to
    // show nothing for it.
    virtual QWidget* viewForAnnotation(const LineAnnotation& annotation, const QRect& frame) = 0;
};

// Shows annotations to the right of their line's text: each gets a frame one line
// high, from just after the text (its last row when the line wraps) to the right edge
// of the view; annotations sharing a line share that room in their order. Only
// annotations on visible lines have views, and they follow scrolling and layout.
class LineAnnotationsPlugin : public TextViewPlugin {
public:
    // Adds itself to the view.
    LineAnnotationsPlugin(XMLTextView* textView, LineAnnotationsDataSource* dataSource);
    ~LineAnnotationsPlugin() override;
    LineAnnotationsPlugin(const LineAnnotationsPlugin&) = delete;
    LineAnnotationsPlugin& operator=(const LineAnnotationsPlugin&) = delete;

    // Reads the data source's annotations again and asks it for new views.
    void reload();
    // The views shown now, in annotation order.
    std::vector<QWidget*> views() const;

    void viewportDidLayOut() override { placeViews(); }

private:
    void placeViews();

    QPointer<XMLTextView> textView_;
    LineAnnotationsDataSource* dataSource_;
    std::vector<LineAnnotation> annotations_;
    std::map<QString, QPointer<QWidget>> views_; // by annotation identifier
};

} // namespace XMLEditor
