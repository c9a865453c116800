/*
 * Holds one document's editor properties. The set functions store and notify only when the value
 * differs, while the update functions always emit. Text changes end in textDidChange, which, after
 * textChanged, marks the state dirty, clears the diagnostics and calls onTextChange, in that
 * order, when the text really differs.
 */
#include "XMLEditor/EditorState.h"

namespace XMLEditor {

EditorState::EditorState(QString text, QString encoding, EditorConfiguration configuration, QObject* parent)
    : QObject(parent), text_(std::move(text)), encoding_(std::move(encoding)), configuration_(std::move(configuration)) {}

void EditorState::setText(const QString& text) {
    // An equal text returns before any signal or side effect.
    if (text_ == text) return;
    QString previous = std::exchange(text_, text);
    emit textChanged();
    textDidChange(previous);
}

// textChanged is emitted even when `change` leaves the text as it was; textDidChange then does
// nothing more.
void EditorState::updateText(const std::function<void(QString&)>& change) {
    QString previous = text_;
    change(text_);
    emit textChanged();
    textDidChange(previous);
}

void EditorState::textDidChange(const QString& previous) {
    if (previous == text_) return;
    setDirty(true);
    // Clearing emits diagnosticsChanged only when there were markers.
    setDiagnostics({});
    if (onTextChange_) onTextChange_();
}

std::optional<qsizetype> EditorState::selectionLength() const {
    // An empty selection (length 0) counts as none.
    if (selectionRange_ && selectionRange_->length > 0) return selectionRange_->length;
    return std::nullopt;
}

void EditorState::setDirty(bool dirty) {
    // onDirtyChange runs only on a real transition, with the new value.
    if (isDirty_ == dirty) return;
    isDirty_ = dirty;
    emit isDirtyChanged();
    if (onDirtyChange_) onDirtyChange_(dirty);
}

void EditorState::updateConfiguration(const std::function<void(EditorConfiguration&)>& change) {
    change(configuration_);
    emit configurationChanged();
}

void EditorState::updateDiagnostics(const std::function<void(QList<DiagnosticMarker>&)>& change) {
    change(diagnostics_);
    emit diagnosticsChanged();
}

// Kept as a weak pointer: the state does not keep the delegate alive, and completionDelegate()
// gives null once its owner releases it. The signal is emitted even when the same delegate is set
// again.
void EditorState::setCompletionDelegate(const std::shared_ptr<EditorCompletionDelegate>& delegate) {
    completionDelegate_ = delegate;
    emit completionDelegateChanged();
}

} // namespace XMLEditor
