/*
 * Turns what the detector found at the caret into a completion request, or into none. Element-name
 * and text positions both ask for element names, with the innermost open element as parent.
 * Attribute positions take the start tag's element as parent and carry the attributes already
 * written.
 */
#include "SchemaEngine/CompletionContext.h"

#include "SchemaEngine/XMLEditingContext.h"

namespace SchemaEngine {

std::optional<CompletionContext> CompletionContext::forEditingContext(const XMLEditingContext& editing,
                                                                      XMLApiKit::StringDictionary namespaces,
                                                                      std::string documentText) {
    using Location = XMLEditingContext::Location;
    const auto& location = editing.location;
    switch (location.kind()) {
    case Location::Kind::elementName:
    case Location::Kind::textContent: {
        // The innermost open element is the future parent; the path holds those around it.
        std::vector<std::string> path = editing.elementPath;
        std::optional<std::string> parent;
        // For example, the path {root, body, p} gives the parent "p" and the path {root, body}. An
        // empty path leaves no parent, which means document level.
        if (!path.empty()) {
            parent = std::move(path.back());
            path.pop_back();
        }
        return CompletionContext{Kind::elementName(), std::move(parent),     {},
                                 editing.prefix,      std::move(path),       editing.existingSiblings,
                                 std::move(namespaces), std::move(documentText)};
    }
    case Location::Kind::attributeName:
    case Location::Kind::attributeValue:
        // Unlike the element case, the element path is passed unchanged and no siblings are given.
        return CompletionContext{location.kind() == Location::Kind::attributeName
                                     ? Kind::attributeName()
                                     : Kind::attributeValue(location.attribute()),
                                 location.element(),
                                 editing.existingAttributes,
                                 editing.prefix,
                                 editing.elementPath,
                                 {},
                                 std::move(namespaces),
                                 std::move(documentText)};
    case Location::Kind::closeTag:
    case Location::Kind::noCompletion:
        break;
    }
    // Close tags and places with no completion reach this line.
    return std::nullopt;
}

} // namespace SchemaEngine
