#pragma once

#include "XSDComposer/Inspectors/NodeInspector.h"
#include "XSDComposer/Inspectors/SimpleTypeFacetSection.h"
#include "XSDComposer/State/NewDefinitionConfig.h"

#include "XMLApiKit/XMLSchema.h"

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QToolButton;

namespace XSDComposer {

class DocumentationEditorView;
class EnumerationListSection;
class TypePickerRow;

// The inspector of a simple type: its name, its variant (restriction, list or union)
// with the restriction's base type, facets and enumeration values, the union's
// member types or the list's item type, and its documentation. Every change is one
// ComposerState operation; what the inspector shows is read afresh from the node
// after each rebuild. A read-only type (from an imported schema) shows plain values
// and leaves out sections that would be empty.
//
// Switching the variant drops the old derivation's content at once, without asking:
// one undo brings it back.
class SimpleTypePropertiesView : public NodeInspector {
    Q_OBJECT
public:
    explicit SimpleTypePropertiesView(ComposerState& composerState, QWidget* parent = nullptr);

    static FacetCategory facetCategory(const std::optional<std::string>& baseType) {
        return SimpleTypeFacetSection::categoryOf(baseType);
    }
    // The variant a parsed type shows: a union before a list before a restriction; a
    // restriction when there is no parsed type.
    static SimpleTypeVariant currentVariant(const XMLApiKit::XSDSimpleType* type);

    bool isFacetsExpanded() const { return isFacetsExpanded_; }
    bool isEnumerationsExpanded() const { return isEnumerationsExpanded_; }

    // The parts, for those who drive them.
    PropertySection* generalSection() const { return general_; }
    TextFieldPropertyRow* nameRow() const { return nameRow_; }
    PickerPropertyRow* variantRow() const { return variantRow_; }
    TypePickerRow* baseTypeRow() const { return baseTypeRow_; }
    SimpleTypeFacetSection* facetSection() const { return facets_; }
    EnumerationListSection* enumerationSection() const { return enumerations_; }
    CollapsiblePropertySection* readOnlyEnumerationSection() const { return readOnlyEnumerations_; }
    PropertySection* unionSection() const { return union_; }
    PropertySection* readOnlyUnionSection() const { return readOnlyUnion_; }
    PropertySection* listSection() const { return list_; }
    TypePickerRow* itemTypeRow() const { return itemTypeRow_; }
    TypePickerRow* addMemberRow() const { return addMemberRow_; }
    DocumentationEditorView* documentationEditor() const { return documentation_; }
    // The remove button of the member name at the index among the names shown.
    QToolButton* removeMemberButton(std::size_t index) const;

protected:
    void refresh() override;

private:
    struct MemberRow {
        QWidget* row;
        QLabel* name;
        QToolButton* remove;
    };

    void buildGeneral();
    void buildUnion();
    void showGeneral(const SchemaNodeViewModel& node);
    void showRestriction(const SchemaNodeViewModel& node, const XMLApiKit::XSDSimpleRestriction* restriction);
    void showUnion(const SchemaNodeViewModel& node, const std::vector<XMLApiKit::XSDTypeReference>* members);
    void showList(const SchemaNodeViewModel& node, const XMLApiKit::XSDTypeReference* item);
    void chooseVariant(const QString& text);
    void writeMembers(std::vector<std::string> members);
    std::vector<std::string> memberNames() const;
    // A plain line in a section: monospaced for a name, secondary for "(inline type)".
    QLabel* line(QWidget* parent, bool inlineType);
    // Lines made as a list grows and hidden when it shrinks, never deleted.
    // Past shownValueLimit a note counts the lines left out.
    static void showLines(std::vector<QLabel*>& lines, std::vector<QString> texts, std::vector<bool> secondary,
                          const std::function<QLabel*()>& make);

    bool isFacetsExpanded_ = true;
    bool isEnumerationsExpanded_ = false;

    PropertySection* general_ = nullptr;
    TextFieldPropertyRow* nameRow_ = nullptr;
    PickerPropertyRow* variantRow_ = nullptr;
    TypePickerRow* baseTypeRow_ = nullptr;
    PropertyRow* readOnlyName_ = nullptr;
    PropertyRow* readOnlyVariant_ = nullptr;
    PropertyRow* readOnlyBaseType_ = nullptr;

    SimpleTypeFacetSection* facets_ = nullptr;
    EnumerationListSection* enumerations_ = nullptr;
    std::string enumerationsKey_; // the type whose values the enumeration section holds
    CollapsiblePropertySection* readOnlyEnumerations_ = nullptr;
    std::vector<QLabel*> readOnlyEnumerationLines_;

    PropertySection* union_ = nullptr;
    std::vector<MemberRow> memberRows_;
    QWidget* memberRowsHolder_ = nullptr;
    std::vector<QLabel*> inlineMemberLines_;
    QWidget* inlineMembersHolder_ = nullptr;
    TypePickerRow* addMemberRow_ = nullptr;
    PropertySection* readOnlyUnion_ = nullptr;
    std::vector<QLabel*> readOnlyUnionLines_;

    PropertySection* list_ = nullptr;
    TypePickerRow* itemTypeRow_ = nullptr;
    PropertyRow* itemTypeLine_ = nullptr;

    DocumentationEditorView* documentation_ = nullptr;
};

} // namespace XSDComposer
