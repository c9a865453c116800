#pragma once

#include "XMLApiKit/StringDictionary.h"

#include <optional>
#include <string>
#include <vector>

namespace SchemaEngine {

struct XMLEditingContext;

// One completion request: what the caret is about to receive and what surrounds it.
struct CompletionContext {
    // What is being completed; the value of an attribute carries the attribute's name.
    class Kind {
    public:
        enum class Case { attributeValue, elementName, attributeName, text };

        static Kind attributeValue(std::string attributeName) { return Kind(Case::attributeValue, std::move(attributeName)); }
        static Kind elementName() { return Kind(Case::elementName, {}); }
        static Kind attributeName() { return Kind(Case::attributeName, {}); }
        static Kind text() { return Kind(Case::text, {}); }

        Case kind() const { return case_; }
        // The attribute whose value is completed; empty for the other cases.
        const std::string& valueAttributeName() const { return attributeName_; }

        friend bool operator==(const Kind&, const Kind&) = default;

    private:
        Kind(Case c, std::string attributeName) : case_(c), attributeName_(std::move(attributeName)) {}
        Case case_;
        std::string attributeName_;
    };

    Kind kind;
    // The element the proposal belongs to: the start tag's element for attribute names
    // and values, the innermost open element for element names; absent at document level.
    std::optional<std::string> parentElementName;
    // Attribute names already in the start tag, nearest to the caret first.
    std::vector<std::string> existingAttributes;
    // The name characters before the caret that a proposal replaces.
    std::string prefix;
    // The open elements around the position, outermost first, without the parent.
    std::vector<std::string> elementPath;
    // Elements already closed under the parent before the caret, in document order.
    std::vector<std::string> existingSiblings;
    // Prefix to namespace URI as the document declares them; the default namespace
    // under the empty prefix.
    XMLApiKit::StringDictionary documentNamespaceDeclarations;
    std::string documentText;

    // The request for what the detector found at the caret: element names both where
    // one is typed and in text content, attribute names in a start tag, the value of
    // the named attribute in a value. Nothing is asked in a close tag or where no
    // completion applies.
    static std::optional<CompletionContext> forEditingContext(const XMLEditingContext& editing,
                                                              XMLApiKit::StringDictionary documentNamespaceDeclarations,
                                                              std::string documentText);
};

} // namespace SchemaEngine
