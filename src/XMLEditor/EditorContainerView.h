#pragma once

#include <QWidget>

namespace XMLEditor {

// The editor's root view. A click that reaches the container itself (outside the
// text view) focuses the text view and reaches it as if it had been clicked.
class EditorContainerView : public QWidget {
    Q_OBJECT
public:
    explicit EditorContainerView(QWidget* parent = nullptr);
    void setContent(QWidget* content);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace XMLEditor
