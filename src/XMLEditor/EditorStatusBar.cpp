/*
 * Shows an editor's caret position, selection length, encoding and wrap mode as small, muted
 * labels in one horizontal row, with thin dividers between the groups. show() rewrites all four
 * labels at once from the values passed in. The static text helpers build each label's string.
 * ObservingEditorStatusBar ties show() to an EditorState: any of four state signals makes it
 * reread the whole state and show it again.
 */
#include "XMLEditor/EditorStatusBar.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>

namespace XMLEditor {

namespace {
// A plain vertical rule 12 pixels high, used between the label groups.
QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(12);
    return line;
}
} // namespace

EditorStatusBar::EditorStatusBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("editorStatusBar"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::PlaceholderText);
    QFont caption = font();
    // Two points smaller than the inherited font, but never below 7: 13pt gives 11pt, and 8pt
    // gives 7pt.
    caption.setPointSizeF(std::max(7.0, caption.pointSizeF() - 2));
    setFont(caption);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(12);
    // Fixed-pitch digits, so the position does not jitter as the caret moves.
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Same size as the caption font, so the fixed-pitch labels line up with the others.
    digits.setPointSizeF(caption.pointSizeF());
    position_ = new QLabel(this);
    position_->setObjectName(QStringLiteral("editorStatusPosition"));
    position_->setFont(digits);
    selection_ = new QLabel(this);
    selection_->setObjectName(QStringLiteral("editorStatusSelection"));
    selection_->setFont(digits);
    encoding_ = new QLabel(this);
    encoding_->setObjectName(QStringLiteral("editorStatusEncoding"));
    // The encoding name is shown literally and never read as rich text.
    encoding_->setTextFormat(Qt::PlainText);
    wrapMode_ = new QLabel(this);
    wrapMode_->setObjectName(QStringLiteral("editorStatusWrapMode"));
    for (QLabel* label : {position_, selection_, encoding_, wrapMode_}) label->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(position_);
    row->addWidget(selection_);
    row->addWidget(divider(this));
    row->addWidget(encoding_);
    row->addWidget(divider(this));
    row->addWidget(wrapMode_);
    // The stretch takes the spare width, which keeps the labels packed at the left.
    row->addStretch(1);
    // Fills the labels before any state is known: "Ln 1, Col 1", an empty encoding, "Word wrap",
    // and the selection label hidden.
    show({}, QString(), EditorConfiguration::WrapMode::word, std::nullopt);
}

QString EditorStatusBar::positionText(const CursorPosition& position) {
    return tr("Ln %1, Col %2").arg(position.line).arg(position.column);
}

QString EditorStatusBar::selectionText(qsizetype length) { return tr("Sel %1").arg(length); }

QString EditorStatusBar::wrapModeText(EditorConfiguration::WrapMode mode) {
    switch (mode) {
    case EditorConfiguration::WrapMode::none: return QStringLiteral("No wrap");
    case EditorConfiguration::WrapMode::word: return QStringLiteral("Word wrap");
    case EditorConfiguration::WrapMode::character: return QStringLiteral("Char wrap");
    }
    // Reached only for a value outside the three enumerators; it yields an empty label.
    return {};
}

void EditorStatusBar::show(const CursorPosition& cursorPosition, const QString& encoding,
                           EditorConfiguration::WrapMode wrapMode, std::optional<qsizetype> selectionLength) {
    position_->setText(positionText(cursorPosition));
    // A missing length hides the label, while a length of 0 still shows "Sel 0".
    selection_->setVisible(selectionLength.has_value());
    selection_->setText(selectionLength ? selectionText(*selectionLength) : QString());
    encoding_->setText(encoding);
    wrapMode_->setText(wrapModeText(wrapMode));
}

ObservingEditorStatusBar::ObservingEditorStatusBar(EditorState* state, QWidget* parent)
    : EditorStatusBar(parent), state_(state) {
    // All four signals lead to the same refresh, which rereads every value rather than only the
    // one that changed.
    for (auto signal : {&EditorState::cursorPositionChanged, &EditorState::encodingChanged,
                        &EditorState::configurationChanged, &EditorState::selectionRangeChanged})
        connect(state, signal, this, &ObservingEditorStatusBar::refresh);
    // Shows the state right away instead of waiting for its first change.
    refresh();
}

void ObservingEditorStatusBar::refresh() {
    // The pointer becomes null once the state is destroyed; after that the bar keeps its last
    // text.
    if (!state_) return;
    show(state_->cursorPosition(), state_->encoding(), state_->configuration().effectiveWrapMode(),
         state_->selectionLength());
}

} // namespace XMLEditor
