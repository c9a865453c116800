/*
 * Turns the fixed vocabularies' table rows into completion proposals. It qualifies names with the
 * vocabulary prefix, proposes the root element and element rows, lists the attributes for the
 * parent element, and lists enumerated attribute values. attributeItems works on a copy of the
 * parent's rows: it adds the namespace declaration on root elements, drops attributes already
 * present, and sorts and formats the rest through CompletionSupport. The tables themselves are
 * only read.
 */
#include "SchemaEngine/VocabularyCompletion.h"

#include "SchemaEngine/CompletionSupport.h"
#include "SchemaEngine/QualifiedNames.h"

#include <algorithm>

namespace SchemaEngine::VocabularyCompletion {

// Example: prefix "xsl" and name "template" give "xsl:template"; an empty prefix gives "template".
std::string qualified(std::string_view prefix, std::string_view name) {
    if (prefix.empty()) return std::string(name);
    std::string result(prefix);
    result.push_back(':');
    result.append(name);
    return result;
}

CompletionItem rootElementItem(std::string_view prefix, std::string_view rootName) {
    std::string name = qualified(prefix, rootName);
    return {.label = name,
            .kind = CompletionItem::Kind::element,
            .insertText = name,
            .detail = "Root element",
            .documentation = "Root element"};
}

std::vector<CompletionItem> elementItems(std::string_view prefix, const std::vector<ElementDef>& rows) {
    std::vector<CompletionItem> items;
    items.reserve(rows.size());
    for (const auto& row : rows) {
        std::string name = qualified(prefix, row.name);
        items.push_back({.label = name,
                         .kind = CompletionItem::Kind::element,
                         .insertText = name,
                         .detail = row.detail,
                         .documentation = row.documentation ? row.documentation : row.detail});
    }
    return items;
}

std::vector<CompletionItem> attributeItems(const Table<AttributeDef>& table, const CompletionContext& context,
                                           std::initializer_list<std::string_view> rootNames, std::string_view prefix,
                                           std::string_view namespaceName) {
    // Without a known parent element there is nothing to propose.
    if (!context.parentElementName) return {};
    // The table is keyed by local name, so "xs:element" and "element" share one row list.
    const auto local = localPart(*context.parentElementName);
    auto found = table.find(std::string(local));
    if (found == table.end()) return {};
    // A copy, so the append and erase below leave the shared table unchanged.
    auto rows = found->second;
    if (std::find(rootNames.begin(), rootNames.end(), local) != rootNames.end()) {
        // With no prefix the declaration is the default namespace's: "xmlns:" alone
        // would not be an attribute name.
        rows.push_back(optionalAttribute(prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix),
                                         std::string(namespaceName)));
    }
    const auto& existing = context.existingAttributes;
    // Names compare exactly with those already in the start tag.
    std::erase_if(rows, [&](const AttributeDef& row) {
        return std::find(existing.begin(), existing.end(), row.name) != existing.end();
    });
    // Names are unique within a row list, so the sort alone fixes the order.
    CompletionSupport::sortRequiredFirst(
        rows, [](const AttributeDef& row) { return row.required; },
        [](const AttributeDef& row) -> const std::string& { return row.name; });
    std::vector<CompletionItem> items;
    items.reserve(rows.size());
    for (const auto& row : rows)
        items.push_back(CompletionSupport::attributeItem(
            row.name,
            CompletionSupport::joinedDetail({row.required ? std::optional<std::string>("required") : std::nullopt, row.type}),
            row.documentation));
    return items;
}

std::vector<CompletionItem> enumeratedValueItems(const Table<std::string>& table, const CompletionContext& context) {
    // The key is the name of the attribute whose value is being completed. An attribute without an
    // entry gets no proposals.
    auto values = table.find(context.kind.valueAttributeName());
    if (values == table.end()) return {};
    return CompletionSupport::valueItems(values->second);
}

} // namespace SchemaEngine::VocabularyCompletion
