/*
 * Answers completion requests in an XSLT stylesheet from fixed tables and nothing else.
 * completions() picks a table by the context's kind. Element names come from childElements(),
 * chosen by the parent's local name, or there is a single root proposal when there is no parent.
 * Attribute names come from attributeTable(), whose keys are element names, and attribute values
 * come from enumeratedAttributeValues(). Each table is a function-local static built on its first
 * call and returned by reference, so every caller shares the same rows for the rest of the run.
 */
#include "SchemaEngine/XSLMetaCompletionProvider.h"

#include "SchemaEngine/QualifiedNames.h"

namespace SchemaEngine {

namespace {

using VocabularyCompletion::optionalAttribute;
using VocabularyCompletion::requiredAttribute;
using ElementDef = XSLMetaCompletionProvider::ElementDef;
using AttributeDef = XSLMetaCompletionProvider::AttributeDef;
using VocabularyCompletion::addRow;

} // namespace

// Children proposed directly under the stylesheet root, as bare local names with a short
// description; the document's prefix is passed separately in completions().
const std::vector<ElementDef>& XSLMetaCompletionProvider::topLevelElements() {
    static const std::vector<ElementDef> rows{
        {"template", "Template rule"},         {"output", "Output format"},
        {"variable", "Global variable"},       {"param", "Global parameter"},
        {"import", "Import stylesheet"},       {"include", "Include stylesheet"},
        {"strip-space", "Strip whitespace"},   {"preserve-space", "Preserve whitespace"},
        {"key", "Define key"},                 {"decimal-format", "Decimal format"},
        {"namespace-alias", "Namespace alias"}, {"attribute-set", "Named attribute set"}};
    return rows;
}

// Proposed inside templates, instructions and literal result elements. variable and param also
// appear in the top-level list with other descriptions, so the text a proposal shows depends on
// which list childElements() returns.
const std::vector<ElementDef>& XSLMetaCompletionProvider::instructionElements() {
    static const std::vector<ElementDef> rows{
        {"apply-templates", "Apply matching templates"},
        {"call-template", "Call named template"},
        {"value-of", "Output text value"},
        {"for-each", "Iterate over node-set"},
        {"if", "Conditional"},
        {"choose", "Multi-way conditional"},
        {"copy", "Shallow copy"},
        {"copy-of", "Deep copy"},
        {"element", "Create element"},
        {"attribute", "Create attribute"},
        {"text", "Literal text"},
        {"comment", "Create comment"},
        {"processing-instruction", "Create PI"},
        {"variable", "Local variable"},
        {"param", "Template parameter"},
        {"sort", "Sort specification"},
        {"number", "Format number"},
        {"message", "Output message"},
        {"fallback", "Fallback content"}};
    return rows;
}

// The only children proposed under choose.
const std::vector<ElementDef>& XSLMetaCompletionProvider::chooseElements() {
    static const std::vector<ElementDef> rows{{"when", "Conditional branch"}, {"otherwise", "Default branch"}};
    return rows;
}

// Under attribute-set only attribute is proposed.
const std::vector<ElementDef>& XSLMetaCompletionProvider::attributeSetElements() {
    static const std::vector<ElementDef> rows{{"attribute", "Attribute in set"}};
    return rows;
}

// Compares the parent's local name against each case in turn. Any name not matched falls through
// to the instruction list, whether it is an XSLT element such as template or a literal result
// element such as html. Example: a parent written xsl:choose arrives as "choose" and gets when and
// otherwise.
const std::vector<ElementDef>& XSLMetaCompletionProvider::childElements(std::string_view parent) {
    // Static so that the empty list returned for sort outlives the call; a local would leave the
    // caller holding a dangling reference.
    static const std::vector<ElementDef> none;
    if (parent == "stylesheet" || parent == "transform") return topLevelElements();
    if (parent == "choose") return chooseElements();
    if (parent == "attribute-set") return attributeSetElements();
    if (parent == "sort") return none;
    // Templates, the other instructions and literal result elements hold instructions.
    return instructionElements();
}

// Attribute proposals per XSLT element, built once by an immediately invoked lambda. One addRow
// call can name several elements that share one attribute list, as if and when share test. The
// second argument of optionalAttribute or requiredAttribute is a value-type label, and some
// attributes have none.
const std::unordered_map<std::string, std::vector<AttributeDef>>& XSLMetaCompletionProvider::attributeTable() {
    static const auto table = [] {
        VocabularyCompletion::Table<AttributeDef> t;
        addRow(t, {"stylesheet", "transform"},
               {requiredAttribute("version"), optionalAttribute("exclude-result-prefixes", "tokens"),
                optionalAttribute("extension-element-prefixes", "tokens")});
        addRow(t, {"template"},
               {optionalAttribute("match", "pattern"), optionalAttribute("name", "QName"), optionalAttribute("priority", "number"),
                optionalAttribute("mode", "QName")});
        addRow(t, {"apply-templates"}, {optionalAttribute("select", "XPath"), optionalAttribute("mode", "QName")});
        addRow(t, {"call-template"}, {requiredAttribute("name", "QName")});
        addRow(t, {"value-of"}, {requiredAttribute("select", "XPath"), optionalAttribute("disable-output-escaping")});
        addRow(t, {"for-each"}, {requiredAttribute("select", "XPath")});
        addRow(t, {"if", "when"}, {requiredAttribute("test", "XPath")});
        addRow(t, {"copy-of"}, {requiredAttribute("select", "XPath")});
        addRow(t, {"element"},
               {requiredAttribute("name", "AVT"), optionalAttribute("namespace", "anyURI"), optionalAttribute("use-attribute-sets", "QNames")});
        addRow(t, {"attribute"}, {requiredAttribute("name", "AVT"), optionalAttribute("namespace", "anyURI")});
        addRow(t, {"text"}, {optionalAttribute("disable-output-escaping")});
        addRow(t, {"processing-instruction"}, {requiredAttribute("name", "AVT")});
        addRow(t, {"variable", "param", "with-param"}, {requiredAttribute("name", "QName"), optionalAttribute("select", "XPath")});
        addRow(t, {"sort"},
               {optionalAttribute("select", "XPath"), optionalAttribute("order"), optionalAttribute("case-order"), optionalAttribute("data-type"),
                optionalAttribute("lang", "language")});
        addRow(t, {"number"},
               {optionalAttribute("value", "XPath"), optionalAttribute("count", "pattern"), optionalAttribute("from", "pattern"), optionalAttribute("level"),
                optionalAttribute("format", "string"), optionalAttribute("lang", "language"), optionalAttribute("grouping-separator", "char"),
                optionalAttribute("grouping-size", "number")});
        // method, version, omit-xml-declaration, standalone and indent carry no type label here;
        // their fixed values are listed in enumeratedAttributeValues().
        addRow(t, {"output"},
               {optionalAttribute("method"), optionalAttribute("version"), optionalAttribute("encoding", "string"),
                optionalAttribute("omit-xml-declaration"), optionalAttribute("standalone"), optionalAttribute("doctype-public", "string"),
                optionalAttribute("doctype-system", "anyURI"), optionalAttribute("indent"), optionalAttribute("media-type", "string"),
                optionalAttribute("cdata-section-elements", "QNames")});
        addRow(t, {"import", "include"}, {requiredAttribute("href", "anyURI")});
        addRow(t, {"strip-space", "preserve-space"}, {requiredAttribute("elements", "tokens")});
        addRow(t, {"key"}, {requiredAttribute("name", "QName"), requiredAttribute("match", "pattern"), requiredAttribute("use", "XPath")});
        addRow(t, {"decimal-format"},
               {optionalAttribute("name", "QName"), optionalAttribute("decimal-separator", "char"), optionalAttribute("grouping-separator", "char"),
                optionalAttribute("infinity", "string"), optionalAttribute("minus-sign", "char"), optionalAttribute("NaN", "string"),
                optionalAttribute("percent", "char"), optionalAttribute("per-mille", "char"), optionalAttribute("zero-digit", "char"),
                optionalAttribute("digit", "char"), optionalAttribute("pattern-separator", "char")});
        addRow(t, {"namespace-alias"}, {requiredAttribute("stylesheet-prefix", "prefix"), requiredAttribute("result-prefix", "prefix")});
        addRow(t, {"attribute-set"}, {requiredAttribute("name", "QName"), optionalAttribute("use-attribute-sets", "QNames")});
        addRow(t, {"message"}, {optionalAttribute("terminate")});
        return t;
    }();
    return table;
}

// Keyed by attribute name only, never by element: version gets 1.0 and 2.0 both on the stylesheet
// root and on output, and every name in the yes/no row gets those two values wherever it appears.
const std::unordered_map<std::string, std::vector<std::string>>& XSLMetaCompletionProvider::enumeratedAttributeValues() {
    static const auto table = [] {
        VocabularyCompletion::Table<std::string> t;
        addRow(t, {"method"}, {"xml", "html", "text"});
        addRow(t, {"version"}, {"1.0", "2.0"});
        addRow(t, {"indent", "omit-xml-declaration", "standalone", "disable-output-escaping", "terminate"}, {"yes", "no"});
        addRow(t, {"order"}, {"ascending", "descending"});
        addRow(t, {"case-order"}, {"upper-first", "lower-first"});
        addRow(t, {"data-type"}, {"text", "number"});
        return t;
    }();
    return table;
}

// The cancellation token goes unused; every branch is a lookup in the static tables.
std::vector<CompletionItem> XSLMetaCompletionProvider::completions(const CompletionContext& context,
                                                                   const Platform::CancellationToken&) const {
    switch (context.kind.kind()) {
    case CompletionContext::Kind::Case::elementName:
        // With no parent element the only proposal is the stylesheet root; transform is accepted
        // as a parent name but not offered here.
        if (!context.parentElementName) return {VocabularyCompletion::rootElementItem(prefix_, "stylesheet")};
        // localPart() drops the parent's prefix, so the list depends only on the local name,
        // whatever namespace that prefix is bound to.
        return VocabularyCompletion::elementItems(prefix_, childElements(localPart(*context.parentElementName)));
    case CompletionContext::Kind::Case::attributeName:
        // The table goes to the shared helper together with the two root names, the prefix and the
        // XSLT namespace.
        return VocabularyCompletion::attributeItems(attributeTable(), context, {"stylesheet", "transform"}, prefix_,
                                                    namespaceName);
    case CompletionContext::Kind::Case::attributeValue:
        return VocabularyCompletion::enumeratedValueItems(enumeratedAttributeValues(), context);
    // Text content gets no proposals: the break reaches the empty result below.
    case CompletionContext::Kind::Case::text: break;
    }
    return {};
}

} // namespace SchemaEngine
