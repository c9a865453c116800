/*
 * The base of every inspector: it holds the shared state, the widget column and the current node.
 * setNode drops the old node's signal connections, connects refresh to each property signal of the
 * new node and refreshes once. The global definitions also trigger a refresh while a node is set.
 * editHandler turns a row's text into an optional value and applies one ComposerState member edit
 * to the current node.
 */
#include "XSDComposer/Inspectors/NodeInspector.h"

#include "XSDComposer/State/ComposerState.h"

#include <QVBoxLayout>

namespace XSDComposer {

NodeInspector::NodeInspector(ComposerState& composerState, QWidget* parent)
    : QWidget(parent), composerState_(composerState), column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
    column_->setAlignment(Qt::AlignTop);
    // Warnings and "is it global" depend on the definitions as well as the node.
    connect(&composerState_, &ComposerState::globalDefinitionsChanged, this, [this] {
        if (node_) refresh();
    });
}

CommitHandler NodeInspector::editHandler(OptionalTextEdit change, bool emptyRemoves) {
    return [this, change, emptyRemoves](const QString& text) {
        // A copy: the edit hands this inspector the rebuilt node meanwhile.
        const SchemaNodeRef target = node_;
        std::optional<std::string> value;
        // With emptyRemoves, empty text gives no value. Without it, the empty string is passed on
        // as a value.
        if (!text.isEmpty() || !emptyRemoves) value = text.toStdString();
        (composerState_.*change)(target, std::move(value));
    };
}

void NodeInspector::setNode(SchemaNodeRef node) {
    // Drops the old node's connections first, so a signal from that node cannot refresh the
    // inspector for the new one.
    for (const auto& connection : nodeConnections_) disconnect(connection);
    nodeConnections_.clear();
    node_ = std::move(node);
    if (node_) {
        // The properties an inspector shows; frames, hovering and expansion are not among them.
        using Signal = void (SchemaNodeViewModel::*)();
        for (Signal changed :
             {&SchemaNodeViewModel::nameChanged, &SchemaNodeViewModel::typeNameChanged,
              &SchemaNodeViewModel::occurrenceTextChanged, &SchemaNodeViewModel::isReferenceChanged,
              &SchemaNodeViewModel::referenceNameChanged, &SchemaNodeViewModel::isReadOnlyChanged,
              &SchemaNodeViewModel::xsdElementChanged, &SchemaNodeViewModel::xsdComplexTypeChanged,
              &SchemaNodeViewModel::xsdSimpleTypeChanged, &SchemaNodeViewModel::xsdAttributeChanged,
              &SchemaNodeViewModel::xsdGroupChanged, &SchemaNodeViewModel::xsdAttributeGroupChanged,
              &SchemaNodeViewModel::xsdAnyElementChanged, &SchemaNodeViewModel::wrapperElementChanged,
              &SchemaNodeViewModel::wrapperComplexTypeChanged, &SchemaNodeViewModel::wrapperSimpleTypeChanged,
              &SchemaNodeViewModel::wrapperAttributeChanged, &SchemaNodeViewModel::wrapperGroupChanged,
              &SchemaNodeViewModel::wrapperAttributeGroupChanged, &SchemaNodeViewModel::compositorElementChanged,
              &SchemaNodeViewModel::wildcardElementChanged, &SchemaNodeViewModel::referenceElementChanged})
            nodeConnections_.push_back(connect(node_.get(), changed, this, [this] { refresh(); }));
        // Refreshes once at once, because the signals only report later changes. A null node gets
        // no refresh.
        refresh();
    }
}

} // namespace XSDComposer
