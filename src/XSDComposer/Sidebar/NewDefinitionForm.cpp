/*
 * Holds the editable fields of the new-definition sheet for one kind and turns them into a
 * NewDefinitionConfig. prepareForShowing fills in a free default name and a starting base type.
 * check reports the first problem with the current fields. config copies only the fields that
 * matter for the chosen kind, category and variant. Typed base-type text is kept apart from
 * baseTypeName until commitBaseTypeEdit.
 */
#include "XSDComposer/Sidebar/NewDefinitionForm.h"

#include "XSDComposer/Canvas/NodeActionRules.h"

#include "XMLApiKit/XMLName.h"

#include <algorithm>

namespace XSDComposer {

namespace {

// Spaces and tabs, not line breaks.
std::string_view trimmedBlanks(std::string_view text) {
    // For example " \tab c\t" becomes "ab c"; an empty or all-blank text gives an empty view.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Element and attribute stems start in lower case, the others in upper case; other kinds fall back
// to newItem.
std::string_view stem(SchemaNodeKind kind) {
    switch (kind.kind()) {
    case SchemaNodeKind::element: return "newElement";
    case SchemaNodeKind::complexType: return "NewComplexType";
    case SchemaNodeKind::simpleType: return "NewSimpleType";
    case SchemaNodeKind::group: return "NewGroup";
    case SchemaNodeKind::attributeGroup: return "NewAttributeGroup";
    case SchemaNodeKind::attribute: return "newAttribute";
    default: return "newItem";
    }
}

// Whether every blank-separated word of the list is a name a schema can refer to.
bool isListOfQualifiedNames(std::string_view list) {
    // For "xs:string  myInt" the words xs:string and myInt are checked in turn; an empty or
    // all-blank list passes, so callers test for blanks first.
    std::size_t at = 0;
    while (at < list.size()) {
        const auto start = list.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) break;
        auto end = list.find_first_of(" \t", start);
        if (end == std::string_view::npos) end = list.size();
        if (!XMLApiKit::XMLName::isQualifiedName(list.substr(start, end - start))) return false;
        at = end;
    }
    return true;
}

} // namespace

NewDefinitionForm::NewDefinitionForm(SchemaNodeKind kind, std::unordered_set<std::string> existingNames,
                                     std::vector<std::string> availableComplexTypeNames)
    : kind_(kind), existingNames_(std::move(existingNames)),
      availableComplexTypeNames_(std::move(availableComplexTypeNames)) {}

// Tries the bare stem, then the stem followed by 2, 3 and so on: with NewGroup and NewGroup2
// taken, the result is NewGroup3.
std::string NewDefinitionForm::defaultName(SchemaNodeKind kind, const std::unordered_set<std::string>& existingNames) {
    const std::string base(stem(kind));
    if (!existingNames.contains(base)) return base;
    // At most one more candidate than there are names, so this ends.
    for (std::size_t number = 2;; ++number) {
        std::string candidate = base + std::to_string(number);
        if (!existingNames.contains(candidate)) return candidate;
    }
}

void NewDefinitionForm::prepareForShowing() {
    name = defaultName(kind_, existingNames_);
    baseTypeName = availableComplexTypeNames_.empty() ? std::string() : availableComplexTypeNames_.front();
}

NewDefinitionForm::Check NewDefinitionForm::check() const {
    // A blank name gives a default Check with no message instead of an error, and the later checks
    // are skipped.
    if (trimmedBlanks(name).empty()) return {};
    // The duplicate test uses the name as typed, untrimmed, and runs before the syntax test, so a
    // taken name is reported as taken.
    if (existingNames_.contains(name)) return {"A definition named \"" + name + "\" already exists.", false};
    if (!isValidXMLName(name)) return {"Invalid XML name.", false};
    if (kind_ == SchemaNodeKind::complexType && complexTypeCategory != ComplexTypeCategory::basic) {
        // A base of blanks would be written as an empty type name, and a text that is
        // no name would make the schema invalid; neither is a base type.
        const auto base = trimmedBlanks(baseTypeName);
        if (base.empty()) return {"Base type is required.", false};
        if (!XMLApiKit::XMLName::isQualifiedName(base)) return {"Invalid base type name.", false};
    }
    if (kind_ == SchemaNodeKind::simpleType && simpleTypeVariant == SimpleTypeVariant::union_) {
        // Blank member types are reported as missing before the words are checked, since an
        // all-blank list would pass that check.
        if (trimmedBlanks(unionMemberTypes).empty()) return {"At least one member type is required.", false};
        if (!isListOfQualifiedNames(unionMemberTypes)) return {"Invalid member type name.", false};
    }
    return {{}, true};
}

bool NewDefinitionForm::showsBaseTypeRow() const {
    return kind_ == SchemaNodeKind::complexType && complexTypeCategory != ComplexTypeCategory::basic;
}

std::vector<std::string> NewDefinitionForm::baseTypeOptions() const {
    std::vector<std::string> options;
    options.reserve(availableComplexTypeNames_.size() + 1);
    const auto& available = availableComplexTypeNames_;
    // A typed base that is not among the available types goes first so the picker can show it:
    // available A and B with base X give X, A, B.
    if (!baseTypeName.empty() && std::find(available.begin(), available.end(), baseTypeName) == available.end())
        options.push_back(baseTypeName);
    options.insert(options.end(), available.begin(), available.end());
    return options;
}

void NewDefinitionForm::beginBaseTypeEdit() {
    baseTypeEditText = baseTypeName;
    isEditingBaseType = true;
}

void NewDefinitionForm::commitBaseTypeEdit() {
    const auto typed = trimmedBlanks(baseTypeEditText);
    isEditingBaseType = false;
    // A blank edit keeps the previous base rather than clearing it.
    if (!typed.empty()) baseTypeName = std::string(typed);
}

NewDefinitionConfig NewDefinitionForm::config() const {
    NewDefinitionConfig config{kind_, name};
    switch (kind_.kind()) {
    case SchemaNodeKind::complexType:
        config.complexTypeCategory = complexTypeCategory;
        // Only basic and complex content extension carry a content model; the restrictions and
        // simple content extension carry just the base.
        if (complexTypeCategory == ComplexTypeCategory::basic) {
            config.complexTypeContent = complexTypeContent;
        } else {
            // Written into the schema as a type name, so without the blanks a typed
            // name may carry.
            config.baseTypeName = std::string(trimmedBlanks(baseTypeName));
            if (complexTypeCategory == ComplexTypeCategory::complexContentExtension)
                config.complexTypeContent = complexTypeContent;
        }
        break;
    case SchemaNodeKind::simpleType:
        config.simpleTypeVariant = simpleTypeVariant;
        // A union takes its member list and no base; restriction and list take the chosen base
        // type.
        if (simpleTypeVariant == SimpleTypeVariant::union_) config.unionMemberTypes = std::string(trimmedBlanks(unionMemberTypes));
        else config.simpleTypeBase = simpleTypeBase;
        break;
    case SchemaNodeKind::group: config.compositor = compositor; break;
    default: break;
    }
    return config;
}

} // namespace XSDComposer
