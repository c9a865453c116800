#pragma once

#include "XMLEditor/EditorConfiguration.h"
#include "XMLEditor/EditorTypes.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace XMLEditor {

// Everything the editor and its host tell each other about one document. Each
// property has a change signal, emitted when a set stores a different value (and by
// every change in place, through the update functions); a set of an equal value tells
// nobody. The editor reacts to the signals of text, configuration, scrollToLine,
// scrollToColumn, completionDelegate, diagnostics and pendingReplacement.
class EditorState : public QObject {
    Q_OBJECT
public:
    EditorState(QString text, QString encoding, EditorConfiguration configuration, QObject* parent = nullptr);

    // A change of the text makes the state dirty, clears the diagnostics and calls
    // onTextChange.
    const QString& text() const { return text_; }
    void setText(const QString& text);
    void updateText(const std::function<void(QString&)>& change);

    const CursorPosition& cursorPosition() const { return cursorPosition_; }
    void setCursorPosition(const CursorPosition& position) { assign(cursorPosition_, position, &EditorState::cursorPositionChanged); }

    const std::optional<TextRange>& selectionRange() const { return selectionRange_; }
    void setSelectionRange(const std::optional<TextRange>& range) { assign(selectionRange_, range, &EditorState::selectionRangeChanged); }
    // The selection's length when something is selected.
    std::optional<qsizetype> selectionLength() const;

    const QString& encoding() const { return encoding_; }
    void setEncoding(const QString& encoding) { assign(encoding_, encoding, &EditorState::encodingChanged); }

    bool isDirty() const { return isDirty_; }
    void setDirty(bool dirty);
    void markClean() { setDirty(false); }

    void setOnDirtyChange(std::function<void(bool)> callback) { onDirtyChange_ = std::move(callback); }
    void setOnTextChange(std::function<void()> callback) { onTextChange_ = std::move(callback); }
    const std::function<void()>& onTextChange() const { return onTextChange_; }

    const EditorConfiguration& configuration() const { return configuration_; }
    void setConfiguration(const EditorConfiguration& configuration) { assign(configuration_, configuration, &EditorState::configurationChanged); }
    void updateConfiguration(const std::function<void(EditorConfiguration&)>& change);

    const std::optional<qint64>& scrollToLine() const { return scrollToLine_; }
    void setScrollToLine(std::optional<qint64> line) { assign(scrollToLine_, line, &EditorState::scrollToLineChanged); }
    const std::optional<qint64>& scrollToColumn() const { return scrollToColumn_; }
    void setScrollToColumn(std::optional<qint64> column) { assign(scrollToColumn_, column, &EditorState::scrollToColumnChanged); }

    const QList<DiagnosticMarker>& diagnostics() const { return diagnostics_; }
    void setDiagnostics(const QList<DiagnosticMarker>& markers) { assign(diagnostics_, markers, &EditorState::diagnosticsChanged); }
    void updateDiagnostics(const std::function<void(QList<DiagnosticMarker>&)>& change);

    // A whole new text the editor applies as one undoable edit, then clears.
    const std::optional<QString>& pendingReplacement() const { return pendingReplacement_; }
    void setPendingReplacement(const std::optional<QString>& text) { assign(pendingReplacement_, text, &EditorState::pendingReplacementChanged); }

    std::shared_ptr<EditorCompletionDelegate> completionDelegate() const { return completionDelegate_.lock(); }
    void setCompletionDelegate(const std::shared_ptr<EditorCompletionDelegate>& delegate);

    // Installed by the editor; the host calls it before saving.
    const std::function<void()>& finalizePlaceholders() const { return finalizePlaceholders_; }
    void setFinalizePlaceholders(std::function<void()> callback) { finalizePlaceholders_ = std::move(callback); }

signals:
    void textChanged();
    void cursorPositionChanged();
    void selectionRangeChanged();
    void encodingChanged();
    void isDirtyChanged();
    void configurationChanged();
    void scrollToLineChanged();
    void scrollToColumnChanged();
    void diagnosticsChanged();
    void pendingReplacementChanged();
    void completionDelegateChanged();

private:
    template <typename T> void assign(T& field, const T& value, void (EditorState::*changed)()) {
        if (field == value) return;
        field = value;
        emit(this->*changed)();
    }
    void textDidChange(const QString& previous);

    QString text_;
    CursorPosition cursorPosition_;
    std::optional<TextRange> selectionRange_;
    QString encoding_;
    bool isDirty_ = false;
    std::function<void(bool)> onDirtyChange_;
    std::function<void()> onTextChange_;
    EditorConfiguration configuration_;
    std::optional<qint64> scrollToLine_;
    std::optional<qint64> scrollToColumn_;
    QList<DiagnosticMarker> diagnostics_;
    std::optional<QString> pendingReplacement_;
    std::weak_ptr<EditorCompletionDelegate> completionDelegate_;
    std::function<void()> finalizePlaceholders_;
};

} // namespace XMLEditor
