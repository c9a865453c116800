#pragma once

#include "XSDComposer/Model/SchemaNodeKind.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;

namespace XSDComposer {

class ComposerState;
class NodeInspector;

// The composer's right-hand pane: the selected node's kind in a header, and below it,
// scrolling, the inspector of that kind; with nothing selected, a centred hint. The
// panel edits nothing itself. It keeps the inspector on screen while the selection
// moves between nodes of one kind, so the inspector's own state carries over, and
// makes a new one when the kind changes.
class PropertiesPanel : public QWidget {
    Q_OBJECT
public:
    explicit PropertiesPanel(ComposerState& composerState, QWidget* parent = nullptr);

    // The inspector on screen; none without a selection.
    NodeInspector* inspector() const;
    QWidget* header() const { return header_; }
    QLabel* headerTitle() const { return headerTitle_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QWidget* noSelectionHint() const { return hint_; }

private:
    void showSelection();
    void dropInspector();

    ComposerState& composerState_;
    QWidget* header_;
    QLabel* headerIcon_;
    QLabel* headerTitle_;
    QWidget* divider_;
    QScrollArea* scroll_;
    QWidget* content_;
    QWidget* hint_;
    QPointer<NodeInspector> inspector_;
    std::optional<SchemaNodeKind> inspectorKind_;
};

} // namespace XSDComposer
