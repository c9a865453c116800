#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SchemaEngine {

// What XMLContextDetector found at a caret position.
struct XMLEditingContext {
    // What is being typed.
    class Location {
    public:
        enum class Kind { attributeName, attributeValue, elementName, closeTag, textContent, noCompletion };

        static Location attributeName(std::string element) { return Location(Kind::attributeName, std::move(element), {}); }
        static Location attributeValue(std::string element, std::string attribute) {
            return Location(Kind::attributeValue, std::move(element), std::move(attribute));
        }
        static Location elementName() { return Location(Kind::elementName, {}, {}); }
        static Location closeTag() { return Location(Kind::closeTag, {}, {}); }
        static Location textContent() { return Location(Kind::textContent, {}, {}); }
        static Location noCompletion() { return Location(Kind::noCompletion, {}, {}); }

        Kind kind() const { return kind_; }
        // The start tag's element name for attribute names and values; empty otherwise.
        const std::string& element() const { return element_; }
        // The attribute whose value is typed; empty otherwise.
        const std::string& attribute() const { return attribute_; }

        friend bool operator==(const Location&, const Location&) = default;

    private:
        Location(Kind kind, std::string element, std::string attribute)
            : kind_(kind), element_(std::move(element)), attribute_(std::move(attribute)) {}
        Kind kind_;
        std::string element_;
        std::string attribute_;
    };

    Location location = Location::textContent();
    // The open elements around the position, outermost first.
    std::vector<std::string> elementPath{};
    // Attributes already in the start tag, nearest to the caret first; only for
    // attribute locations.
    std::vector<std::string> existingAttributes{};
    // Elements already closed as children of the innermost open element, in document
    // order; only for element names and text content.
    std::vector<std::string> existingSiblings{};
    // The name characters just before the caret, which a proposal replaces.
    std::string prefix{};
    // Where the prefix starts, in UTF-16 code units; the caret when it is empty.
    std::int64_t prefixStartOffset = 0;

    friend bool operator==(const XMLEditingContext&, const XMLEditingContext&) = default;
};

} // namespace SchemaEngine
