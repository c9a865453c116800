/*
 * Supplies proposals for editing an XML Schema document from the XSD vocabulary itself, using
 * three lookup tables, a fixed list of built-in type names, and a text scan for names the document
 * declares. The tables are keyed by parent local name, element local name and attribute name.
 * completions dispatches on the context kind: element names come from childElementTable by the
 * parent's local name, and attribute names come from attributeTable through the shared
 * VocabularyCompletion helpers. Attribute values come either from the enumerated-value table or,
 * for type and ref attributes, from built-in and declared names. The tables are function-local
 * statics, built once on first call and only read afterwards, so the provider's only state is the
 * prefix that spells tags and built-in types. declaredNames finds start tags by plain string
 * search, not by parsing, so it works on half-typed documents.
 */
#include "SchemaEngine/XSDMetaCompletionProvider.h"

#include "SchemaEngine/CompletionSupport.h"
#include "SchemaEngine/QualifiedNames.h"

#include "Platform/UTF8.h"
#include "Platform/Unicode.h"

#include <algorithm>
#include <unordered_set>

namespace SchemaEngine {

namespace {

using VocabularyCompletion::optionalAttribute;
using VocabularyCompletion::requiredAttribute;
using ElementDef = XSDMetaCompletionProvider::ElementDef;
using AttributeDef = XSDMetaCompletionProvider::AttributeDef;
using VocabularyCompletion::addRow;

// Children allowed under extension: the three particle groups, group references, attribute
// declarations and the attribute wildcard. This is also the base list that restrictionChildren
// extends, so a change here shows up in both rows.
std::vector<ElementDef> extensionChildren() {
    return {{"sequence", "Ordered element group"},   {"choice", "Alternative element group"},
            {"all", "Unordered element group"},      {"group", "Model group reference"},
            {"attribute", "Attribute declaration"},  {"attributeGroup", "Attribute group reference"},
            {"anyAttribute", "Wildcard attribute"},  {"annotation"}};
}

// Restriction gets everything extension allows plus the facets and an inline simpleType. The key
// is only the local name, so this single row serves restriction under complexContent,
// simpleContent and simpleType alike.
std::vector<ElementDef> restrictionChildren() {
    auto children = extensionChildren();
    // Appended after the extension entries, so in the returned order the facet proposals follow
    // the group and attribute proposals.
    children.insert(children.end(), {{"enumeration", "Enumeration facet"},
                                     {"pattern", "Pattern facet"},
                                     {"minInclusive", "Minimum inclusive facet"},
                                     {"maxInclusive", "Maximum inclusive facet"},
                                     {"minExclusive", "Minimum exclusive facet"},
                                     {"maxExclusive", "Maximum exclusive facet"},
                                     {"minLength", "Minimum length facet"},
                                     {"maxLength", "Maximum length facet"},
                                     {"length", "Exact length facet"},
                                     {"totalDigits", "Total digits facet"},
                                     {"fractionDigits", "Fraction digits facet"},
                                     {"whiteSpace", "White space facet"},
                                     {"simpleType", "Inline simple type"},
                                     {"annotation"}});
    return children;
}


} // namespace

const std::unordered_map<std::string, std::vector<ElementDef>>& XSDMetaCompletionProvider::childElementTable() {
    // Built once on first call; function-local static initialization runs once even with
    // concurrent callers, and the reference stays valid for the rest of the program. A row given
    // several keys serves each of those parent names.
    static const auto table = [] {
        VocabularyCompletion::Table<ElementDef> t;
        // Direct children of the root, offered once the caret is inside the schema element.
        addRow(t, {"schema"},
               {{"element", "Global element declaration"},
                {"complexType", "Global complex type definition"},
                {"simpleType", "Global simple type definition"},
                {"group", "Model group definition"},
                {"attributeGroup", "Attribute group definition"},
                {"attribute", "Global attribute declaration"},
                {"import", "Import namespace"},
                {"include", "Include schema"},
                {"redefine", "Redefine schema components"},
                {"annotation", "Schema annotation"},
                {"notation", "Notation declaration"}});
        addRow(t, {"element"},
               {{"complexType", "Inline complex type"},
                {"simpleType", "Inline simple type"},
                {"key", "Identity-constraint key"},
                {"keyref", "Identity-constraint keyref"},
                {"unique", "Identity-constraint unique"},
                {"annotation"}});
        addRow(t, {"complexType"},
               {{"sequence", "Ordered element group"},
                {"choice", "Alternative element group"},
                {"all", "Unordered element group"},
                {"complexContent", "Complex content model"},
                {"simpleContent", "Simple content model"},
                {"group", "Model group reference"},
                {"attribute", "Attribute declaration"},
                {"attributeGroup", "Attribute group reference"},
                {"anyAttribute", "Wildcard attribute"},
                {"annotation"}});
        // Children under extension and restriction come from the shared lists above rather than
        // inline rows.
        addRow(t, {"extension"}, extensionChildren());
        addRow(t, {"restriction"}, restrictionChildren());
        addRow(t, {"simpleType"},
               {{"restriction", "Simple type restriction"}, {"list", "List type"}, {"union", "Union type"}, {"annotation"}});
        addRow(t, {"list"}, {{"simpleType", "Inline item type"}, {"annotation"}});
        addRow(t, {"union"}, {{"simpleType", "Inline member type"}, {"annotation"}});
        addRow(t, {"group"},
               {{"sequence", "Ordered element group"},
                {"choice", "Alternative element group"},
                {"all", "Unordered element group"},
                {"annotation"}});
        addRow(t, {"attributeGroup"},
               {{"attribute", "Attribute declaration"},
                {"attributeGroup", "Attribute group reference"},
                {"anyAttribute", "Wildcard attribute"},
                {"annotation"}});
        addRow(t, {"annotation"},
               {{"documentation", "Human-readable documentation"}, {"appinfo", "Application information"}});
        addRow(t, {"redefine"},
               {{"complexType", "Redefined complex type"},
                {"simpleType", "Redefined simple type"},
                {"group", "Redefined group"},
                {"attributeGroup", "Redefined attribute group"},
                {"annotation"}});
        // One row for the three compositors, so the proposals are the same inside sequence, choice
        // and all. For example, inside xs:choice both sequence and choice are offered again for
        // nesting.
        addRow(t, {"sequence", "choice", "all"},
               {{"element", "Element declaration"},
                {"group", "Model group reference"},
                {"choice", "Alternative group"},
                {"sequence", "Ordered group"},
                {"any", "Wildcard element"},
                {"annotation"}});
        // Both content models allow only a derivation step, extension or restriction, plus
        // annotation.
        addRow(t, {"complexContent", "simpleContent"},
               {{"extension", "Type extension"}, {"restriction", "Type restriction"}, {"annotation"}});
        addRow(t, {"key", "keyref", "unique"}, {{"selector", "XPath selector"}, {"field", "XPath field"}, {"annotation"}});
        return t;
    }();
    return table;
}

const std::unordered_map<std::string, std::vector<AttributeDef>>& XSDMetaCompletionProvider::attributeTable() {
    static const auto table = [] {
        VocabularyCompletion::Table<AttributeDef> t;
        // Built once and reused in every row that allows occurrence bounds: element, group, any
        // and the three compositors.
        const auto minOccurs = optionalAttribute("minOccurs", "nonNegativeInteger");
        const auto maxOccurs = optionalAttribute("maxOccurs", "allNNI");
        addRow(t, {"schema"},
               {optionalAttribute("targetNamespace", "anyURI"), optionalAttribute("elementFormDefault"), optionalAttribute("attributeFormDefault"),
                optionalAttribute("blockDefault"), optionalAttribute("finalDefault"), optionalAttribute("version", "token")});
        addRow(t, {"element"},
               {optionalAttribute("name", "NCName"), optionalAttribute("ref", "QName"), optionalAttribute("type", "QName"), minOccurs, maxOccurs,
                optionalAttribute("default", "string"), optionalAttribute("fixed", "string"), optionalAttribute("nillable"), optionalAttribute("abstract"),
                optionalAttribute("substitutionGroup", "QName"), optionalAttribute("block"), optionalAttribute("final"), optionalAttribute("form")});
        addRow(t, {"complexType"},
               {optionalAttribute("name", "NCName"), optionalAttribute("mixed"), optionalAttribute("abstract"), optionalAttribute("block"), optionalAttribute("final")});
        addRow(t, {"simpleType"}, {optionalAttribute("name", "NCName"), optionalAttribute("final")});
        addRow(t, {"attribute"},
               {optionalAttribute("name", "NCName"), optionalAttribute("ref", "QName"), optionalAttribute("type", "QName"), optionalAttribute("use"),
                optionalAttribute("default", "string"), optionalAttribute("fixed", "string"), optionalAttribute("form")});
        addRow(t, {"group"}, {optionalAttribute("name", "NCName"), optionalAttribute("ref", "QName"), minOccurs, maxOccurs});
        addRow(t, {"attributeGroup"}, {optionalAttribute("name", "NCName"), optionalAttribute("ref", "QName")});
        // base is the only attribute proposed for both derivation elements, and it is marked
        // required.
        addRow(t, {"restriction", "extension"}, {requiredAttribute("base", "QName")});
        addRow(t, {"whiteSpace"}, {requiredAttribute("value")});
        // Enumeration, pattern and all the numeric and length facets take one required value
        // attribute; whiteSpace has its own row above.
        addRow(t,
               {"enumeration", "pattern", "minInclusive", "maxInclusive", "minExclusive", "maxExclusive", "minLength",
                "maxLength", "length", "totalDigits", "fractionDigits"},
               {requiredAttribute("value", "string")});
        addRow(t, {"import"}, {optionalAttribute("namespace", "anyURI"), optionalAttribute("schemaLocation", "anyURI")});
        addRow(t, {"include", "redefine"}, {requiredAttribute("schemaLocation", "anyURI")});
        addRow(t, {"any"}, {optionalAttribute("namespace"), optionalAttribute("processContents"), minOccurs, maxOccurs});
        addRow(t, {"anyAttribute"}, {optionalAttribute("namespace"), optionalAttribute("processContents")});
        // The compositors themselves accept only occurrence bounds.
        addRow(t, {"sequence", "choice", "all"}, {minOccurs, maxOccurs});
        addRow(t, {"complexContent", "simpleContent"}, {optionalAttribute("mixed")});
        addRow(t, {"list"}, {optionalAttribute("itemType", "QName")});
        addRow(t, {"union"}, {optionalAttribute("memberTypes", "list of QName")});
        addRow(t, {"key", "unique"}, {requiredAttribute("name", "NCName")});
        addRow(t, {"keyref"}, {requiredAttribute("name", "NCName"), requiredAttribute("refer", "QName")});
        addRow(t, {"selector", "field"}, {requiredAttribute("xpath", "XPath expression")});
        addRow(t, {"notation"}, {requiredAttribute("name", "NCName"), requiredAttribute("public", "token"), optionalAttribute("system", "anyURI")});
        addRow(t, {"documentation"}, {optionalAttribute("source", "anyURI"), optionalAttribute("xml:lang", "language")});
        addRow(t, {"appinfo"}, {optionalAttribute("source", "anyURI")});
        return t;
    }();
    return table;
}

// Keyed by attribute name alone, whichever element carries the attribute. For example, form gives
// qualified and unqualified on both element and attribute.
const std::unordered_map<std::string, std::vector<std::string>>& XSDMetaCompletionProvider::enumeratedAttributeValues() {
    static const auto table = [] {
        VocabularyCompletion::Table<std::string> t;
        // Allowed for block and final; blockDefault and finalDefault on the root add list and
        // union below.
        const std::vector<std::string> derivations{"#all", "extension", "restriction", "substitution"};
        addRow(t, {"use"}, {"required", "optional", "prohibited"});
        addRow(t, {"processContents"}, {"strict", "lax", "skip"});
        addRow(t, {"form", "elementFormDefault", "attributeFormDefault"}, {"qualified", "unqualified"});
        addRow(t, {"block", "final"}, derivations);
        addRow(t, {"blockDefault", "finalDefault"}, {"#all", "extension", "restriction", "substitution", "list", "union"});
        // Boolean attributes get the two literal values.
        addRow(t, {"mixed", "abstract", "nillable"}, {"true", "false"});
        addRow(t, {"namespace"}, {"##any", "##other", "##targetNamespace", "##local"});
        return t;
    }();
    return table;
}

// The 46 built-in local names, unprefixed. They are the same names
// XSDTypeResolver::builtInTypeNames holds, but here they form an ordered list because this order
// becomes the proposal order.
const std::vector<std::string>& XSDMetaCompletionProvider::builtInTypes() {
    static const std::vector<std::string> types{
        "string",       "boolean",          "decimal",         "float",         "double",
        "integer",      "long",             "int",             "short",         "byte",
        "nonNegativeInteger", "positiveInteger", "nonPositiveInteger", "negativeInteger", "unsignedLong",
        "unsignedInt",  "unsignedShort",    "unsignedByte",    "date",          "time",
        "dateTime",     "duration",         "gYear",           "gYearMonth",    "gMonth",
        "gMonthDay",    "gDay",             "hexBinary",       "base64Binary",  "anyURI",
        "QName",        "NOTATION",         "normalizedString", "token",        "language",
        "Name",         "NCName",           "ID",              "IDREF",         "IDREFS",
        "ENTITY",       "ENTITIES",         "NMTOKEN",         "NMTOKENS",      "anyType",
        "anySimpleType"};
    return types;
}

std::vector<CompletionItem> XSDMetaCompletionProvider::completions(const CompletionContext& context,
                                                                   const Platform::CancellationToken&) const {
    // Dispatch on what the caret is completing. The cancellation token is never read; each branch
    // is a table lookup or scans of the document text.
    switch (context.kind.kind()) {
    case CompletionContext::Kind::Case::elementName: {
        // With no parent the caret is at top level, where only the root schema element, spelled
        // with prefix_, is proposed.
        if (!context.parentElementName) return {VocabularyCompletion::rootElementItem(prefix_, "schema")};
        const auto& table = childElementTable();
        // The parent's prefix is dropped, so xs:sequence and a bare sequence both find the
        // sequence row. A parent without a row, such as documentation, yields no proposals.
        auto children = table.find(std::string(localPart(*context.parentElementName)));
        if (children == table.end()) return {};
        return VocabularyCompletion::elementItems(prefix_, children->second);
    }
    case CompletionContext::Kind::Case::attributeName:
        // The schema element is passed as the vocabulary's root together with the XML Schema
        // namespace; how these shape the result is decided inside VocabularyCompletion.
        return VocabularyCompletion::attributeItems(attributeTable(), context, {"schema"}, prefix_, namespaceName);
    case CompletionContext::Kind::Case::attributeValue: return attributeValueCompletions(context);
    // Text content gets no proposals and falls through to the empty result below.
    case CompletionContext::Kind::Case::text: break;
    }
    return {};
}

std::vector<CompletionItem> XSDMetaCompletionProvider::attributeValueCompletions(const CompletionContext& context) const {
    const auto& attribute = context.kind.valueAttributeName();
    // Attributes whose value names a type go to the type list, and ref goes to declared component
    // names. Any other attribute is looked up in the enumerated table by its name; for example,
    // use gives required, optional and prohibited, and an attribute without a row gives nothing.
    if (attribute == "type" || attribute == "base" || attribute == "itemType" || attribute == "memberTypes")
        return typeNameCompletions(context);
    if (attribute == "ref") return referenceCompletions(context);
    return VocabularyCompletion::enumeratedValueItems(enumeratedAttributeValues(), context);
}

std::vector<CompletionItem> XSDMetaCompletionProvider::typeNameCompletions(const CompletionContext& context) const {
    std::vector<std::string> builtIn;
    builtIn.reserve(builtInTypes().size());
    // Built-in names carry the document's XML Schema prefix. Declared names, by contrast, are
    // proposed bare, exactly as written in their name attributes.
    for (const auto& name : builtInTypes()) builtIn.push_back(VocabularyCompletion::qualified(prefix_, name));
    // Built-ins come first, in builtInTypes order, followed by the declared complexType and
    // simpleType names in code-point order. The detail label tells the two groups apart.
    auto items = CompletionSupport::valueItems(builtIn, "Built-in type");
    // A declared type named like a built-in one is offered in both groups.
    auto declared = CompletionSupport::valueItems(declaredNames({"complexType", "simpleType"}, context.documentText),
                                                     "User-defined type");
    items.insert(items.end(), std::make_move_iterator(declared.begin()), std::make_move_iterator(declared.end()));
    return items;
}

std::vector<CompletionItem> XSDMetaCompletionProvider::referenceCompletions(const CompletionContext& context) const {
    // By default every kind of named global component may be referenced.
    std::vector<std::string_view> kinds{"element", "attribute", "group", "attributeGroup"};
    if (context.parentElementName) {
        auto owner = localPart(*context.parentElementName);
        // When the parent's local name is one of the four kinds, only that kind is searched; for
        // example, under xs:attributeGroup only attributeGroup names are proposed. owner views the
        // context's parent name, which lives for the whole call.
        if (std::find(kinds.begin(), kinds.end(), owner) != kinds.end()) kinds = {owner};
    }
    return CompletionSupport::valueItems(declaredNames(kinds, context.documentText), "Reference");
}

std::vector<std::string> XSDMetaCompletionProvider::declaredNames(const std::vector<std::string_view>& localNames,
                                                                  std::string_view text) const {
    std::vector<std::string> names;
    // Empty text leaves nothing to scan.
    if (text.empty()) return names;
    // Names already emitted, shared across all kinds, so a name declared by both a complexType and
    // a simpleType appears once.
    std::unordered_set<std::string> taken;
    // The value of `name` between the quotation marks in a tag's attribute text.
    auto nameValue = [](std::string_view attributes, char quote) -> std::optional<std::string_view> {
        // The text name= must be followed directly by the quote, and the first occurrence inside
        // the tag is taken.
        const std::string opening = std::string("name=") + quote;
        auto start = attributes.find(opening);
        if (start == std::string_view::npos) return std::nullopt;
        start += opening.size();
        auto end = attributes.find(quote, start);
        // A value with no closing quote gives no name.
        if (end == std::string_view::npos) return std::nullopt;
        return attributes.substr(start, end - start);
    };
    for (auto local : localNames) {
        // Tags are matched with the provider's own prefix, so with prefix xs the scan looks for
        // the text <xs:element and the like.
        const std::string needle = "<" + VocabularyCompletion::qualified(prefix_, local);
        std::size_t from = 0;
        for (;;) {
            auto match = text.find(needle, from);
            if (match == std::string_view::npos) break;
            std::size_t afterName = match + needle.size();
            // The needle sits at the very end of the text, so no attribute text can follow it.
            if (afterName == text.size()) break;
            std::size_t probe = afterName;
            // Only a tag of exactly this name declares: a longer name, or a tag closed
            // right after its name, is passed over.
            if (!Platform::Unicode::isWhiteSpace(Platform::UTF8::next(text, probe))) {
                // Step one byte past this match and search again. For example, <xs:elementX and
                // <xs:element> are both passed over: the first is a longer name, the second has no
                // attributes.
                from = match + 1;
                continue;
            }
            // The attribute text runs from just after the tag name up to the next >.
            auto close = text.find('>', afterName);
            // With no > left, no later tag of this kind can be complete, so the search for this
            // kind stops.
            if (close == std::string_view::npos) break;
            auto attributes = text.substr(afterName, close - afterName);
            // Double quotes are tried first. For <xs:complexType name='Addr'> that try fails, and
            // the single-quote try then gives Addr.
            auto name = nameValue(attributes, '"');
            if (!name) name = nameValue(attributes, '\'');
            // Empty values and names already seen are dropped; insert's second member is false for
            // a duplicate.
            if (name && !name->empty() && taken.insert(std::string(*name)).second) names.emplace_back(*name);
            // Resume after this tag's >, so its attribute text is never scanned again.
            from = close + 1;
        }
    }
    // std::string compares through char_traits<char>, which orders characters as unsigned char, so
    // UTF-8 byte order here matches code-point order.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace SchemaEngine
