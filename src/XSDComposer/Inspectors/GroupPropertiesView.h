#pragma once

#include "XSDComposer/Inspectors/InspectorListRow.h"
#include "XSDComposer/Inspectors/NodeInspector.h"

#include <QString>

#include <optional>
#include <string_view>

class QLabel;

namespace XSDComposer {

class DocumentationEditorView;
class PropertyRow;
class PropertySection;
class TextFieldPropertyRow;
class TypePickerRow;

// The inspector of a model group or attribute group: of a definition its name, members
// and documentation; of a reference the definition it names, chosen from the known
// ones, with a warning when no definition has that name; of a placeholder just added
// on the canvas only a hint to pick its target there. No state of its own.
class GroupPropertiesView : public NodeInspector {
    Q_OBJECT
public:
    explicit GroupPropertiesView(ComposerState& composerState, QWidget* parent = nullptr);

    // The warning under a reference that names no global definition of its kind
    // ("group" or "attribute group").
    static QString missingDefinitionWarning(std::string_view kindWord, const QString& name);

protected:
    void refresh() override;

private:
    bool isModelGroup() const;
    void changeReference(const QString& name);

    PropertySection* placeholderSection_;
    PropertySection* referenceSection_;
    PropertyRow* referenceRow_;
    TypePickerRow* referencePicker_;
    QLabel* warning_;
    PropertySection* generalSection_;
    PropertyRow* nameRow_;
    TextFieldPropertyRow* nameField_;
    std::optional<ChildNodeList> members_;
    DocumentationEditorView* documentation_;
};

} // namespace XSDComposer
