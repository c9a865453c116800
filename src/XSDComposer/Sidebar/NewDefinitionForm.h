#pragma once

#include "XSDComposer/State/NewDefinitionConfig.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace XSDComposer {

// What the new-definition sheet decides, apart from its widgets: the fields the user
// sets, the name it proposes, whether the input may be created and why not, and the
// config "Create" hands back. The sheet binds its controls to the public fields and
// asks again after every change.
class NewDefinitionForm {
public:
    NewDefinitionForm(SchemaNodeKind kind, std::unordered_set<std::string> existingNames,
                      std::vector<std::string> availableComplexTypeNames);

    SchemaNodeKind kind() const { return kind_; }
    const std::unordered_set<std::string>& existingNames() const { return existingNames_; }
    const std::vector<std::string>& availableComplexTypeNames() const { return availableComplexTypeNames_; }

    // The kind's stem, or the stem followed by 2, 3 … when it is taken; the first
    // free candidate, compared exactly.
    static std::string defaultName(SchemaNodeKind kind, const std::unordered_set<std::string>& existingNames);

    // Each time the sheet comes on screen: the free default name, and the first
    // available base type (none when there is none).
    void prepareForShowing();

    // The message under the form: empty while the input is valid, and also for a name
    // of blanks, which is not valid either.
    struct Check {
        std::string message;
        bool isValid = false;
    };
    Check check() const;
    bool isValid() const { return check().isValid; }
    std::string validationMessage() const { return check().message; }

    // Which rows show: the base-type row for a derived complex type, as a picker while
    // there are names to pick from and no manual edit is under way.
    bool showsBaseTypeRow() const;
    bool baseTypeIsPicker() const { return !isEditingBaseType && !availableComplexTypeNames_.empty(); }
    // The picker's options: the chosen base first when it is typed by hand and not
    // among the available names, then the available names in their order.
    std::vector<std::string> baseTypeOptions() const;

    // The pencil: edits the chosen base as text.
    void beginBaseTypeEdit();
    // The checkmark, Return or leaving the field: the trimmed text becomes the base
    // unless it is empty, which keeps the base as it was.
    void commitBaseTypeEdit();

    // The config of the current choices, with only the fields that apply to the kind.
    NewDefinitionConfig config() const;

    // The view state, in the order the sheet shows it.
    std::string name;
    CompositorChoice compositor = CompositorChoice::sequence;
    ComplexTypeContent complexTypeContent = ComplexTypeContent::sequence;
    SimpleTypeBase simpleTypeBase = SimpleTypeBase::string;
    ComplexTypeCategory complexTypeCategory = ComplexTypeCategory::basic;
    std::string baseTypeName;
    bool isEditingBaseType = false;
    std::string baseTypeEditText;
    SimpleTypeVariant simpleTypeVariant = SimpleTypeVariant::restriction;
    std::string unionMemberTypes;

private:
    SchemaNodeKind kind_;
    std::unordered_set<std::string> existingNames_;
    std::vector<std::string> availableComplexTypeNames_;
};

} // namespace XSDComposer
