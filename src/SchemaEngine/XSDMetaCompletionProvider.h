#pragma once

#include "SchemaEngine/CompletionProvider.h"
#include "SchemaEngine/VocabularyCompletion.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace SchemaEngine {

// Proposals for editing an XML Schema document, from the language's own vocabulary:
// the schema root, the XSD elements allowed under each XSD element, each element's
// attributes, the fixed values of enumerated attributes, type names (the built-in
// types, then the types the document declares) and the names the document declares
// for references.
//
// Works from fixed tables and a plain scan of the document text; it never parses the
// document. Every candidate is returned: filtering by what was typed is the engine's
// ranking. Only the local name of a parent element counts.
class XSDMetaCompletionProvider final : public CompletionProvider {
public:
    using ElementDef = VocabularyCompletion::ElementDef;
    using AttributeDef = VocabularyCompletion::AttributeDef;

    static constexpr std::string_view namespaceName = "http://www.w3.org/2001/XMLSchema";

    // `prefix` is the one the document binds to the XML Schema namespace, without the
    // colon; element proposals and built-in type names carry it.
    explicit XSDMetaCompletionProvider(std::string prefix) : prefix_(std::move(prefix)) {}

    const std::string& prefix() const { return prefix_; }

    std::vector<CompletionItem> completions(const CompletionContext& context,
                                            const Platform::CancellationToken& cancellation) const override;

    // The fixed tables: children by parent local name, attributes by element local
    // name, values by attribute name, and the built-in type names.
    static const std::unordered_map<std::string, std::vector<ElementDef>>& childElementTable();
    static const std::unordered_map<std::string, std::vector<AttributeDef>>& attributeTable();
    static const std::unordered_map<std::string, std::vector<std::string>>& enumeratedAttributeValues();
    static const std::vector<std::string>& builtInTypes();

    // The names that start tags of the given local names declare in `text` with a
    // name attribute, each once, in code-point order.
    std::vector<std::string> declaredNames(const std::vector<std::string_view>& localNames, std::string_view text) const;

private:
    std::vector<CompletionItem> attributeValueCompletions(const CompletionContext& context) const;
    std::vector<CompletionItem> typeNameCompletions(const CompletionContext& context) const;
    std::vector<CompletionItem> referenceCompletions(const CompletionContext& context) const;

    std::string prefix_;
};

} // namespace SchemaEngine
