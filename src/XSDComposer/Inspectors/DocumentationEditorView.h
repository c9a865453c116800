#pragma once

#include "XSDComposer/Model/SchemaNodeViewModel.h"

#include "Platform/UUID.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPlainTextEdit;

namespace XSDComposer {

class ComposerState;
class PropertySection;

// The "Documentation" section at the end of an inspector: the text of the node's
// first annotation/documentation element in a multi-line box, written back when the
// box loses the focus, as one undoable change ("Change Documentation") that leaves
// the annotation's other documentation and appinfo elements alone. A read-only node
// shows its documentation as text, and no section when it has none; a kind that
// carries no documentation (compositors, wildcards) shows nothing.
//
// The typed text belongs to the node it was typed for: it is replaced by the stored
// documentation whenever another node is shown, so it never reaches another node.
class DocumentationEditorView : public QWidget {
    Q_OBJECT
public:
    explicit DocumentationEditorView(ComposerState& composerState, QWidget* parent = nullptr);

    // Whether nodes of the kind carry documentation.
    static bool documents(SchemaNodeKind kind);

    const SchemaNodeRef& node() const { return node_; }
    void setNode(SchemaNodeRef node);

    PropertySection* section() const { return section_; }
    QPlainTextEdit* textBox() const { return textBox_; }
    QLabel* readOnlyText() const { return readOnlyText_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void commit();
    QString storedText() const;

    ComposerState& composerState_;
    SchemaNodeRef node_;
    std::optional<Platform::UUID> shownID_;
    PropertySection* section_;
    QWidget* box_;
    QPlainTextEdit* textBox_;
    QLabel* readOnlyText_;
};

} // namespace XSDComposer
