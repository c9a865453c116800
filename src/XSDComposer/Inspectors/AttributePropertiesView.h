#pragma once

#include "XSDComposer/Inspectors/NodeInspector.h"

namespace XSDComposer {

class DeclarationGeneralSection;
class DocumentationEditorView;
class PickerPropertyRow;
class PropertyRow;
class PropertySection;
class TextFieldPropertyRow;

// The inspector of an attribute: name, type, use, default and fixed values, the
// conversion between a local declaration and a reference, and the documentation.
// A global attribute has no Mode choice; an attribute of an imported schema shows
// plain rows only.
class AttributePropertiesView : public NodeInspector {
    Q_OBJECT
public:
    explicit AttributePropertiesView(ComposerState& composerState, QWidget* parent = nullptr);

    DeclarationGeneralSection* general() const { return general_; }
    PropertySection* usage() const { return usage_; }
    PropertySection* value() const { return value_; }
    PickerPropertyRow* usePicker() const { return usePicker_; }
    PropertyRow* useText() const { return useText_; }
    TextFieldPropertyRow* defaultField() const { return defaultField_; }
    TextFieldPropertyRow* fixedField() const { return fixedField_; }
    PropertyRow* defaultText() const { return defaultText_; }
    PropertyRow* fixedText() const { return fixedText_; }
    DocumentationEditorView* documentation() const { return documentation_; }

protected:
    void refresh() override;

private:
    DeclarationGeneralSection* general_;
    PropertySection* usage_;
    PickerPropertyRow* usePicker_;
    PropertyRow* useText_;
    PropertySection* value_;
    TextFieldPropertyRow* defaultField_;
    TextFieldPropertyRow* fixedField_;
    PropertyRow* defaultText_;
    PropertyRow* fixedText_;
    DocumentationEditorView* documentation_;
};

} // namespace XSDComposer
