#pragma once

#include "SchemaEngine/CompletionContext.h"
#include "SchemaEngine/CompletionItem.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// What the providers of the fixed XSD and XSLT vocabularies share: their table rows
// and how a row becomes a proposal.
namespace SchemaEngine::VocabularyCompletion {

struct ElementDef {
    std::string name;                        // local name, no prefix
    std::optional<std::string> detail{};
    std::optional<std::string> documentation{};
};

struct AttributeDef {
    std::string name;
    bool required = false;
    std::optional<std::string> type{};       // a type name or short phrase shown to the user
    std::optional<std::string> documentation{};
};

template <class Row>
using Table = std::unordered_map<std::string, std::vector<Row>>;

// Enters one list of rows under each of several names.
template <class Row>
void addRow(Table<Row>& table, std::initializer_list<const char*> names, const std::vector<Row>& rows) {
    for (const char* name : names) table.emplace(name, rows);
}

inline AttributeDef requiredAttribute(std::string name, std::optional<std::string> type = std::nullopt) {
    return {std::move(name), true, std::move(type)};
}
inline AttributeDef optionalAttribute(std::string name, std::optional<std::string> type = std::nullopt) {
    return {std::move(name), false, std::move(type)};
}

// The name with the vocabulary's prefix; the name alone when the prefix is empty.
std::string qualified(std::string_view prefix, std::string_view name);

// The one proposal at document level: the vocabulary's root element.
CompletionItem rootElementItem(std::string_view prefix, std::string_view rootName);

// One element proposal per row, in row order, named with the prefix; the detail
// stands in for missing documentation.
std::vector<CompletionItem> elementItems(std::string_view prefix, const std::vector<ElementDef>& rows);

// The attributes of the parent's local name that are not yet in the start tag,
// required first and then by name, each with its "required" mark and type as its
// detail. The vocabulary's root elements also offer the namespace declaration.
std::vector<CompletionItem> attributeItems(const Table<AttributeDef>& table, const CompletionContext& context,
                                           std::initializer_list<std::string_view> rootNames, std::string_view prefix,
                                           std::string_view namespaceName);

// The fixed values of the attribute whose value is completed, without detail.
std::vector<CompletionItem> enumeratedValueItems(const Table<std::string>& table, const CompletionContext& context);

} // namespace SchemaEngine::VocabularyCompletion
