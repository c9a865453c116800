#pragma once

#include "XMLEditor/EditorState.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace XMLEditor {

// The one-line bar under the editor: caret position, selection length, encoding and
// wrap mode.
class EditorStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit EditorStatusBar(QWidget* parent = nullptr);

    void show(const CursorPosition& cursorPosition, const QString& encoding, EditorConfiguration::WrapMode wrapMode,
              std::optional<qsizetype> selectionLength);

    static QString positionText(const CursorPosition& position);
    static QString selectionText(qsizetype length);
    static QString wrapModeText(EditorConfiguration::WrapMode mode);

private:
    QLabel* position_;
    QLabel* selection_;
    QLabel* encoding_;
    QLabel* wrapMode_;
};

// A status bar that follows an editor state: it shows again whenever the caret, the
// selection, the encoding or the configuration changes. The wrap label tells what the
// view does, so a large document, whose lines never wrap, reads "No wrap".
class ObservingEditorStatusBar : public EditorStatusBar {
    Q_OBJECT
public:
    explicit ObservingEditorStatusBar(EditorState* state, QWidget* parent = nullptr);

private:
    void refresh();
    QPointer<EditorState> state_;
};

} // namespace XMLEditor
