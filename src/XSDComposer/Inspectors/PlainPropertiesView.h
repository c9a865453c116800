#pragma once

#include "XSDComposer/Inspectors/NodeInspector.h"

namespace XSDComposer {

class DocumentationEditorView;
class PropertyRow;
class PropertySection;

// The node's name, type, reference and occurrence as plain label/value rows, and its
// documentation: what the panel shows for a kind whose own inspector is not there.
class PlainPropertiesView : public NodeInspector {
    Q_OBJECT
public:
    explicit PlainPropertiesView(ComposerState& composerState, QWidget* parent = nullptr);

protected:
    void refresh() override;

private:
    PropertySection* general_;
    PropertyRow* name_;
    PropertyRow* type_;
    PropertyRow* ref_;
    PropertyRow* occurrence_;
    DocumentationEditorView* documentation_;
};

} // namespace XSDComposer
