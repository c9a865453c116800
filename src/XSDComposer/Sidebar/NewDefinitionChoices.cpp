/*
 * Maps each new-definition choice to its label and caption through constant tables indexed by the
 * choice's underlying enum value. Compositor choices and the three model-group contents share one
 * table, and the empty content has its own entry, so each table's order must match its enum's
 * declared order.
 */
#include "XSDComposer/Sidebar/NewDefinitionChoices.h"

namespace XSDComposer {

namespace {

// A label and caption pair whose views point into string literals, so they stay valid for the
// program's whole run.
struct Shown {
    std::string_view label;
    std::string_view caption;
};

// The three model groups read the same whether they make a group or a type's content.
constexpr Shown modelGroups[] = {
    {"Sequence", "Ordered list of child elements"},
    {"Choice", "One child element from the list"},
    {"All", "All child elements in any order"},
};
constexpr Shown noContent{"Empty", "No child elements (attributes only)"};

// Indexed by ComplexTypeCategory's underlying value, in the same order as
// NewDefinitionChoices::categories.
constexpr Shown categoryTexts[] = {
    {"Basic", "Standalone complex type with compositor"},
    {"Complex Content Extension", "Extends another complex type"},
    {"Complex Content Restriction", "Restricts another complex type"},
    {"Simple Content Extension", "Extends a simple type with attributes"},
    {"Simple Content Restriction", "Restricts a simple content type"},
};

constexpr Shown variantTexts[] = {
    {"Restriction", "Restricts a base type with facets"},
    {"List", "Space-separated list of a simple type"},
    {"Union", "Union of multiple simple types"},
};

// Empty is tested first because the model-group table has only three entries, so sequence, choice
// and all must have the underlying values 0, 1 and 2.
const Shown& shown(ComplexTypeContent content) {
    return content == ComplexTypeContent::empty ? noContent : modelGroups[static_cast<int>(content)];
}

} // namespace

std::string_view NewDefinitionChoices::label(CompositorChoice choice) { return modelGroups[static_cast<int>(choice)].label; }
std::string_view NewDefinitionChoices::caption(CompositorChoice choice) {
    return modelGroups[static_cast<int>(choice)].caption;
}
std::string_view NewDefinitionChoices::label(ComplexTypeContent content) { return shown(content).label; }
std::string_view NewDefinitionChoices::caption(ComplexTypeContent content) { return shown(content).caption; }
std::string_view NewDefinitionChoices::label(ComplexTypeCategory category) {
    return categoryTexts[static_cast<int>(category)].label;
}
std::string_view NewDefinitionChoices::caption(ComplexTypeCategory category) {
    return categoryTexts[static_cast<int>(category)].caption;
}
std::string_view NewDefinitionChoices::label(SimpleTypeVariant variant) { return variantTexts[static_cast<int>(variant)].label; }
std::string_view NewDefinitionChoices::caption(SimpleTypeVariant variant) {
    return variantTexts[static_cast<int>(variant)].caption;
}

} // namespace XSDComposer
