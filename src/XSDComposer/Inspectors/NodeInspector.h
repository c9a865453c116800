#pragma once

#include "XSDComposer/Inspectors/PropertyViews.h"
#include "XSDComposer/Model/SchemaNodeViewModel.h"

#include <QMetaObject>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QVBoxLayout;

namespace XSDComposer {

class ComposerState;

// The inspector of one kind of node in the properties panel. The panel makes one
// for the selected node's kind and hands it each newly selected node of that kind,
// so what the inspector holds of its own (a pending mode, the text typed into its
// rows) carries over from node to node.
//
// An inspector keeps no copy of the schema: refresh() reads the node and the
// composer state again and updates its rows in place, and every edit goes to one
// ComposerState operation, after which the composer selects the rebuilt node and
// the panel hands it over. Rows are never deleted by a refresh, since the refresh
// may run inside one of their own event handlers; they are shown and hidden.
class NodeInspector : public QWidget {
    Q_OBJECT
public:
    explicit NodeInspector(ComposerState& composerState, QWidget* parent = nullptr);

    ComposerState& composerState() const { return composerState_; }
    const SchemaNodeRef& node() const { return node_; }
    // Shows this node (of the inspector's kind) and follows its changes.
    void setNode(SchemaNodeRef node);

protected:
    // Reads the node and the composer state into the rows. Called for every new node
    // and every change of the node or of the composer's definitions.
    virtual void refresh() = 0;
    // An operation that takes the node and an optional text ("Change Default Value" …).
    using OptionalTextEdit = void (ComposerState::*)(const SchemaNodeRef&, std::optional<std::string>);
    // A row's commit handler that hands the committed text to the operation, for the
    // node shown when the user acted; with emptyRemoves an empty text goes as none.
    CommitHandler editHandler(OptionalTextEdit change, bool emptyRemoves);
    // The inspector's column: sections go here, 8 points apart.
    QVBoxLayout* column() const { return column_; }

private:
    ComposerState& composerState_;
    SchemaNodeRef node_;
    std::vector<QMetaObject::Connection> nodeConnections_;
    QVBoxLayout* column_;
};

} // namespace XSDComposer
