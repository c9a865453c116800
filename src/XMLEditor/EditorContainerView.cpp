/*
 * The editor's root container: a vertical layout with no margins or spacing holds the content. A
 * mouse press that lands on the container itself is sent to the viewport of the first XMLTextView
 * among its descendants, translated into the viewport's coordinates, after that text view takes
 * the focus.
 */
#include "XMLEditor/EditorContainerView.h"

#include "XMLEditor/XMLTextView.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace XMLEditor {

EditorContainerView::EditorContainerView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("editorContainer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void EditorContainerView::setContent(QWidget* content) { layout()->addWidget(content); }

void EditorContainerView::mousePressEvent(QMouseEvent* event) {
    // findChild searches breadth first, which finds the outermost text view.
    auto* textView = findChild<XMLTextView*>();
    // Without a text view the press gets the default handling.
    if (!textView) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (window()) textView->setFocus(Qt::MouseFocusReason);
    QWidget* target = textView->viewport();
    // Only the local position is translated; scene and global positions, buttons, modifiers and
    // device are copied as they were.
    QPointF local = target->mapFrom(this, event->position().toPoint());
    QMouseEvent forwarded(event->type(), local, event->scenePosition(), event->globalPosition(), event->button(),
                          event->buttons(), event->modifiers(), event->pointingDevice());
    QCoreApplication::sendEvent(target, &forwarded);
}

} // namespace XMLEditor
