#pragma once

#include "XSDComposer/Inspectors/NodeInspector.h"

class QCheckBox;

namespace XSDComposer {

class DeclarationGeneralSection;
class DocumentationEditorView;
class PresetPickerRow;
class PropertyRow;
class PropertySection;
class TextFieldPropertyRow;

// The inspector of an element: a global or local declaration or an element
// reference of the schema, or one of an imported schema (read-only, plain rows).
// Name, type, occurrence, nillable, block and final, default and fixed values, the
// conversion between a local declaration and a reference, and the documentation.
class ElementPropertiesView : public NodeInspector {
    Q_OBJECT
public:
    explicit ElementPropertiesView(ComposerState& composerState, QWidget* parent = nullptr);

    DeclarationGeneralSection* general() const { return general_; }
    PropertySection* occurrence() const { return occurrence_; }
    PropertySection* advanced() const { return advanced_; }
    PropertySection* value() const { return value_; }
    PresetPickerRow* minOccursPicker() const { return minPicker_; }
    PresetPickerRow* maxOccursPicker() const { return maxPicker_; }
    QCheckBox* nillable() const { return nillable_; }
    PresetPickerRow* blockPicker() const { return blockPicker_; }
    PresetPickerRow* finalPicker() const { return finalPicker_; }
    TextFieldPropertyRow* defaultField() const { return defaultField_; }
    TextFieldPropertyRow* fixedField() const { return fixedField_; }
    DocumentationEditorView* documentation() const { return documentation_; }

protected:
    void refresh() override;

private:
    DeclarationGeneralSection* general_;
    PropertySection* occurrence_;
    PresetPickerRow* minPicker_;
    PresetPickerRow* maxPicker_;
    PropertyRow* minText_;
    PropertyRow* maxText_;
    PropertySection* advanced_;
    QCheckBox* nillable_;
    PropertyRow* abstract_;
    PropertyRow* substitutionGroup_;
    PresetPickerRow* blockPicker_;
    PresetPickerRow* finalPicker_;
    PropertySection* value_;
    TextFieldPropertyRow* defaultField_;
    TextFieldPropertyRow* fixedField_;
    DocumentationEditorView* documentation_;
};

} // namespace XSDComposer
