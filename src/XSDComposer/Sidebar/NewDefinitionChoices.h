#pragma once

#include "XSDComposer/State/NewDefinitionConfig.h"

#include <array>
#include <string>
#include <string_view>

namespace XSDComposer {

// How the new-definition sheet shows each choice: its label (which is also the
// choice's identity in a picker) and the one-line caption shown while it is chosen.
// Lists are in the order the pickers offer them.
struct NewDefinitionChoices {
    static constexpr std::array compositors{CompositorChoice::sequence, CompositorChoice::choice, CompositorChoice::all};
    static constexpr std::array contents{ComplexTypeContent::sequence, ComplexTypeContent::choice,
                                         ComplexTypeContent::all, ComplexTypeContent::empty};
    static constexpr std::array categories{
        ComplexTypeCategory::basic, ComplexTypeCategory::complexContentExtension,
        ComplexTypeCategory::complexContentRestriction, ComplexTypeCategory::simpleContentExtension,
        ComplexTypeCategory::simpleContentRestriction};
    static constexpr std::array variants{SimpleTypeVariant::restriction, SimpleTypeVariant::list,
                                         SimpleTypeVariant::union_};
    static constexpr std::array bases{SimpleTypeBase::string, SimpleTypeBase::integer, SimpleTypeBase::decimal,
                                      SimpleTypeBase::boolean, SimpleTypeBase::date,    SimpleTypeBase::dateTime,
                                      SimpleTypeBase::float_,  SimpleTypeBase::double_};

    static std::string_view label(CompositorChoice choice);
    static std::string_view caption(CompositorChoice choice);
    static std::string_view label(ComplexTypeContent content);
    static std::string_view caption(ComplexTypeContent content);
    static std::string_view label(ComplexTypeCategory category);
    static std::string_view caption(ComplexTypeCategory category);
    static std::string_view label(SimpleTypeVariant variant);
    static std::string_view caption(SimpleTypeVariant variant);
    // Always written with the prefix "xs", whatever prefix the schema uses.
    static std::string displayName(SimpleTypeBase base) { return "xs:" + std::string(rawValue(base)); }
};

} // namespace XSDComposer
