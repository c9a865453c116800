/*
 * Defines the system's own content types and a registry that looks types up by identifier among
 * those and the types a program declares.
 */
#include "Platform/UniformType.h"

namespace Platform {

UniformType UniformType::xml() { return {"public.xml", "application/xml"}; }
UniformType UniformType::svg() { return {"public.svg-image", "image/svg+xml"}; }
UniformType UniformType::html() { return {"public.html", "text/html"}; }
UniformType UniformType::propertyList() { return {"com.apple.property-list", "application/x-plist"}; }
UniformType UniformType::plainText() { return {"public.plain-text", "text/plain"}; }

UniformTypeRegistry::UniformTypeRegistry(std::vector<UniformType> declared)
    : known_{UniformType::xml(), UniformType::svg(), UniformType::html(), UniformType::propertyList(),
             UniformType::plainText()} {
    known_.insert(known_.end(), declared.begin(), declared.end());
}

std::optional<UniformType> UniformTypeRegistry::type(std::string_view identifier) const {
    // A linear search that compares identifiers exactly, case included.
    for (const auto& type : known_)
        if (type.identifier == identifier) return type;
    return std::nullopt;
}

} // namespace Platform
