/*
 * Validates XML against an XSD with libxml2. The schema text is read and compiled, a validation
 * context is made, and the instance is read into a tree that is then fed to the validator node by
 * node through the library's SAX plug, so a run budget can stop it between nodes. Validation
 * errors collect in the outcome's StructuredErrorCollector. Public entry points either throw on a
 * failed verdict or turn the collected errors into XSDValidationError values, with byte offsets
 * computed from the instance bytes. The file and meta-schema variants differ only in where the
 * bytes and base URLs come from.
 */
#include "XMLApiKit/XSDValidator.h"

#include "XMLApiKit/BuiltInSchemaCatalog.h"
#include "XMLApiKit/LibraryCall.h"
#include "XMLApiKit/StructuredErrorCollector.h"
#include "XMLApiKit/XMLDocumentSerializer.h"

#include "Platform/FileIO.h"
#include "Platform/FileURL.h"

#include <libxml/uri.h>
#include <libxml/xmlschemas.h>

#include <algorithm>
#include <cstring>

namespace XMLApiKit {

namespace {

// Each deleter calls the matching libxml2 free function, so a throw partway through a run still
// releases what was made.
struct SchemaParserDeleter {
    void operator()(xmlSchemaParserCtxt* context) const { xmlSchemaFreeParserCtxt(context); }
};
struct SchemaDeleter {
    void operator()(xmlSchema* schema) const { xmlSchemaFree(schema); }
};
struct SchemaValidationDeleter {
    void operator()(xmlSchemaValidCtxt* context) const { xmlSchemaFreeValidCtxt(context); }
};
using SchemaParserPointer = std::unique_ptr<xmlSchemaParserCtxt, SchemaParserDeleter>;
using SchemaPointer = std::unique_ptr<xmlSchema, SchemaDeleter>;
using SchemaValidationPointer = std::unique_ptr<xmlSchemaValidCtxt, SchemaValidationDeleter>;

// The fallback is added only when there are no messages, so a thrown error always carries at least
// one.
std::vector<std::string> orFallback(std::vector<std::string> messages, std::string fallback) {
    if (messages.empty()) messages.push_back(std::move(fallback));
    return messages;
}

// Line starts of a text, found once, so that every reported error gets its offset
// without walking the text again.
class LineIndex {
public:
    explicit LineIndex(std::string_view bytes) : bytes_(bytes) {}

    std::optional<std::int64_t> offset(std::int64_t line, std::int64_t column) {
        if (line < 1 || column < 1) return std::nullopt;
        // The index is built on the first request, so a run whose errors carry no positions never
        // scans the bytes.
        if (starts_.empty()) build();
        if (static_cast<std::uint64_t>(line) > starts_.size()) return std::nullopt;
        auto index = static_cast<std::size_t>(line - 1);
        std::size_t start = starts_[index];
        // The last column of a line is its line feed; after the last line, the end.
        std::size_t last = index + 1 < starts_.size() ? starts_[index + 1] - 1 : bytes_.size();
        if (static_cast<std::uint64_t>(column - 1) > last - start) return std::nullopt;
        return static_cast<std::int64_t>(start + static_cast<std::size_t>(column - 1));
    }

private:
    void build() {
        // Each line feed starts a line at the following byte, so a trailing line feed adds a last,
        // empty line that starts at bytes_.size().
        starts_.push_back(0);
        for (const char* at = bytes_.data(); (at = static_cast<const char*>(std::memchr(
                                                   at, '\n', bytes_.size() - static_cast<std::size_t>(at - bytes_.data()))));) {
            ++at;
            starts_.push_back(static_cast<std::size_t>(at - bytes_.data()));
        }
    }

    std::string_view bytes_;
    std::vector<std::size_t> starts_;
};

// result is 0 for valid, positive for invalid and negative for an internal failure, following the
// mapping in ValidationOfTree::run.
struct Outcome {
    int result = 0;
    StructuredErrorCollector errors;
};

// Both are checked before anything is read or compiled, and XML is checked first.
void checkNotEmpty(std::string_view xml, std::string_view xsd) {
    if (xml.empty()) throw XMLProcessingError::invalidInput("XML input is empty.");
    if (xsd.empty()) throw XMLProcessingError::invalidInput("XSD input is empty.");
}

using Input = LibraryCall::Input;
using Reading = LibraryCall::Reading;

// schemaLocation holds namespace and location pairs; only the locations resolve.
std::string resolvedHint(std::string_view value, bool pairs, const char* base) {
    std::string result;
    std::size_t index = 0, at = 0;
    while (at < value.size()) {
        std::size_t start = value.find_first_not_of(" \t\r\n", at);
        if (start == std::string_view::npos) break;
        // find_first_of gives npos for the last token; min turns that into the text's end.
        std::size_t end = std::min(value.find_first_of(" \t\r\n", start), value.size());
        std::string token(value.substr(start, end - start));
        if (!pairs || index % 2 == 1) {
            xmlChar* absolute = xmlBuildURI(reinterpret_cast<const xmlChar*>(token.c_str()),
                                            reinterpret_cast<const xmlChar*>(base));
            // A token xmlBuildURI gives no result for stays as written.
            if (absolute) token = reinterpret_cast<const char*>(absolute);
            xmlFree(absolute);
        }
        // Runs of tabs, line feeds or several spaces between tokens come out as one space.
        if (!result.empty()) result += ' ';
        result += token;
        ++index;
        at = end;
    }
    return result;
}

// An element's attributes as the validator is handed them while reading (five
// pointers each: local name, prefix, namespace, value start, value end), with the
// schema locations of its xsi attributes resolved against the document's URL: the
// validator would resolve them against a tree node, which it is not handed.
class HintsResolved {
public:
    HintsResolved(const char* base, int count, const xmlChar** attributes) : attributes_(attributes) {
        static constexpr std::string_view instanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
        // Without a base URL the caller's array is passed on unchanged.
        if (!base) return;
        for (int i = 0; i < count; ++i) {
            const xmlChar** attribute = attributes + 5 * i;
            std::string_view name(reinterpret_cast<const char*>(attribute[0]));
            // Hints are recognized by namespace URI and local name, whatever prefix they use.
            if (!attribute[2] || instanceNamespace != reinterpret_cast<const char*>(attribute[2]) ||
                (name != "schemaLocation" && name != "noNamespaceSchemaLocation"))
                continue;
            // The array is copied only when the first hint attribute is met, so elements without
            // hints cost no copy.
            if (resolved_.empty()) {
                resolved_.assign(attributes, attributes + 5 * count);
                values_.reserve(static_cast<std::size_t>(count));
            }
            // The value is a start and end pointer pair, not a terminated string.
            std::string_view value(reinterpret_cast<const char*>(attribute[3]),
                                   static_cast<std::size_t>(attribute[4] - attribute[3]));
            const std::string& kept = values_.emplace_back(resolvedHint(value, name == "schemaLocation", base));
            // Slots 3 and 4 of attribute i are its value's start and end, now pointing into the
            // kept resolved string.
            resolved_[5 * i + 3] = reinterpret_cast<const xmlChar*>(kept.data());
            resolved_[5 * i + 4] = reinterpret_cast<const xmlChar*>(kept.data() + kept.size());
        }
        if (!resolved_.empty()) attributes_ = resolved_.data();
    }

    const xmlChar** attributes() const { return attributes_; }

private:
    const xmlChar** attributes_;
    std::vector<const xmlChar*> resolved_;
    std::vector<std::string> values_; // reserved up front: the pointers above stay valid
};

// A tree validated by handing its nodes to the validator one by one, as the parser
// would while reading (the library's SAX plug), with the run's budget asked between
// nodes: the library's own walk of a tree cannot be stopped, and a validation can
// take minutes (a pattern that backtracks on every value). Findings stand on their
// element's line, as in that walk.
class ValidationOfTree {
public:
    ValidationOfTree(xmlSchemaValidCtxt* validation, RunBudget& budget) : validation_(validation), budget_(budget) {}

    int run(xmlDoc* document) {
        // handler_ starts zeroed and marked as SAX2. xmlSchemaSAXPlug then swaps sax and user for
        // the plug's own handler and data, which walk calls.
        handler_.initialized = XML_SAX2_MAGIC;
        xmlSAXHandler* sax = &handler_;
        void* user = nullptr;
        xmlSchemaSAXPlugPtr plug = xmlSchemaSAXPlug(validation_, &sax, &user);
        if (!plug) return -1;
        // The SAX path carries no parser position, so the locator supplies the file and line of
        // the node being handed over.
        xmlSchemaValidateSetLocator(validation_, locate, this);
        walk(document, *sax, user);
        // Unplugging and clearing the locator come before the budget check, so a throw leaves the
        // context holding no pointer to this object.
        xmlSchemaSAXUnplug(plug);
        xmlSchemaValidateSetLocator(validation_, nullptr, nullptr);
        budget_.throwIfStopped();
        int valid = xmlSchemaIsValid(validation_);
        // xmlSchemaIsValid's 1 (valid) becomes 0, 0 (invalid) becomes 1, and anything else becomes
        // -1.
        return valid == 1 ? 0 : valid == 0 ? 1 : -1;
    }

private:
    // This is an iterative preorder walk from the root element. Elements are opened on the way
    // down and closed on the way up, text and CDATA are handed over as character data, and other
    // node kinds are skipped.
    void walk(xmlDoc* document, xmlSAXHandler& sax, void* user) {
        const char* base = document->URL ? reinterpret_cast<const char*>(document->URL) : nullptr;
        xmlNode* node = xmlDocGetRootElement(document);
        if (!node) return;
        xmlNode* const root = node;
        while (node) {
            // Returning here leaves elements open; run then asks the budget, which decides the
            // outcome.
            if (budget_.exhausted()) return;
            current_ = node;
            bool descend = false;
            if (node->type == XML_ELEMENT_NODE) {
                start(node, base, sax, user, node == root);
                descend = node->children != nullptr;
                // An element with no children is closed at once, since the walk will not come back
                // up through it.
                if (!descend) end(node, sax, user);
            } else if (node->type == XML_TEXT_NODE && node->content && sax.characters) {
                sax.characters(user, node->content, xmlStrlen(node->content));
            } else if (node->type == XML_CDATA_SECTION_NODE && node->content && sax.cdataBlock) {
                sax.cdataBlock(user, node->content, xmlStrlen(node->content));
            }
            if (descend) {
                node = node->children;
                continue;
            }
            // Up past every element that has no further sibling, closing each.
            while (node != root && !node->next) {
                node = node->parent;
                current_ = node;
                end(node, sax, user);
            }
            node = node == root ? nullptr : node->next;
        }
    }

    static void start(xmlNode* element, const char* base, xmlSAXHandler& sax, void* user, bool isRoot) {
        // namespaces holds prefix and URI pairs, and attributes holds five pointers per attribute,
        // the shapes startElementNs takes.
        std::vector<const xmlChar*> namespaces;
        // The xml prefix is bound without a declaration. The validator resolves the
        // prefixes of QName values ("xml:lang" in a schema's ref) by the declarations it
        // is handed, so the root hands it this one too.
        if (isRoot) namespaces.insert(namespaces.end(), {BAD_CAST "xml", XML_XML_NAMESPACE});
        for (xmlNs* declared = element->nsDef; declared; declared = declared->next) {
            namespaces.push_back(declared->prefix);
            namespaces.push_back(declared->href);
        }
        std::vector<xmlChar*> values;
        std::vector<const xmlChar*> attributes;
        for (xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
            // The value is built from the attribute's child nodes; a missing result becomes an
            // empty copy, so every slot has text to point at.
            xmlChar* value = xmlNodeListGetString(element->doc, attribute->children, 1);
            values.push_back(value ? value : xmlStrdup(BAD_CAST ""));
            const xmlChar* text = values.back();
            attributes.insert(attributes.end(), {attribute->name, attribute->ns ? attribute->ns->prefix : nullptr,
                                                 attribute->ns ? attribute->ns->href : nullptr, text,
                                                 text + xmlStrlen(text)});
        }
        const int count = static_cast<int>(values.size());
        // hints is built after values, so the pointers it copies refer to strings that live until
        // the end of this function.
        HintsResolved hints(base, count, attributes.data());
        if (sax.startElementNs)
            sax.startElementNs(user, element->name, element->ns ? element->ns->prefix : nullptr,
                               element->ns ? element->ns->href : nullptr, static_cast<int>(namespaces.size() / 2),
                               namespaces.data(), count, 0, hints.attributes());
        // The copies are freed only after startElementNs returns.
        for (xmlChar* value : values) xmlFree(value);
    }

    static void end(xmlNode* element, xmlSAXHandler& sax, void* user) {
        if (sax.endElementNs)
            sax.endElementNs(user, element->name, element->ns ? element->ns->prefix : nullptr,
                             element->ns ? element->ns->href : nullptr);
    }

    static int locate(void* context, const char** file, unsigned long* line) {
        auto* self = static_cast<ValidationOfTree*>(context);
        xmlNode* node = self->current_;
        if (file) *file = node && node->doc ? reinterpret_cast<const char*>(node->doc->URL) : nullptr;
        if (line) *line = node ? static_cast<unsigned long>(std::max(xmlGetLineNo(node), 0L)) : 0;
        return 0;
    }

    xmlSchemaValidCtxt* validation_;
    RunBudget& budget_;
    xmlSAXHandler handler_{};
    xmlNode* current_ = nullptr;
};

// The document's verdict against a compiled schema, or against the schemas its
// hints name when the validation context has none.
int validateDocument(const LibraryCall& call, xmlSchemaValidCtxt* validation, std::string_view xml,
                     const std::optional<std::string>& baseURL, Input input, RunBudget& budget) {
    DocumentPointer document = call.readDocument(xml, baseURL, true, input);
    // Reading the document may itself use up the budget, which is then raised before any walk
    // starts.
    if (budget.exhausted()) budget.throwIfStopped();
    return ValidationOfTree(validation, budget).run(document.get());
}

void validateAgainstSchema(const LibraryCall& call, Outcome& outcome, std::string_view xml, std::string_view xsd,
                           const std::optional<std::string>& xmlBaseURL, const std::optional<std::string>& xsdBaseURL,
                           Input xmlInput, Input xsdInput, const RunLimits& limits) {
    // Empty input is refused before the budget starts or anything is parsed.
    checkNotEmpty(xml, xsd);
    RunBudget budget(limits);
    DocumentPointer schemaDocument = call.readDocument(xsd, xsdBaseURL, false, xsdInput, Reading::schema);
    StructuredErrorCollector parseErrors;
    SchemaParserPointer parser(xmlSchemaNewDocParserCtxt(schemaDocument.get()));
    if (!parser) throw XMLProcessingError::xsdParseFailed({"Unable to create XSD parser context."});
    // Schema compile errors go to their own collector and are thrown as xsdParseFailed; only
    // instance errors reach outcome.errors.
    xmlSchemaSetParserStructuredErrors(parser.get(), StructuredErrorCollector::handler, &parseErrors);
    SchemaPointer schema(xmlSchemaParse(parser.get()));
    // A null schema means compiling failed.
    if (!schema) throw XMLProcessingError::xsdParseFailed(orFallback(parseErrors.messages(), "No error details provided."));
    SchemaValidationPointer validation(xmlSchemaNewValidCtxt(schema.get()));
    if (!validation) throw XMLProcessingError::xsdParseFailed({"Unable to create XSD validation context."});
    // The handler is set before validateDocument, so every finding of the walk is collected.
    xmlSchemaSetValidStructuredErrors(validation.get(), StructuredErrorCollector::handler, &outcome.errors);
    outcome.result = validateDocument(call, validation.get(), xml, xmlBaseURL, xmlInput, budget);
}

std::string internalErrorMessage(int result) {
    return "Validation internal error (code " + std::to_string(result) + ").";
}

std::vector<XSDValidationError> errorList(const Outcome& outcome, std::string_view xml) {
    std::vector<XSDValidationError> list;
    // A valid result gives no list, even when the collector holds entries.
    if (outcome.result == 0) return list;
    LineIndex lines(xml);
    for (const auto& error : outcome.errors.errors()) {
        std::optional<std::int64_t> offset;
        // An offset is computed only when both line and column are known; one LineIndex serves
        // every error.
        if (error.line && error.column) offset = lines.offset(*error.line, *error.column);
        list.push_back({error.message, error.line, error.column, offset});
    }
    // A failure the library gave no reason for is still a failure.
    if (list.empty())
        list.push_back({outcome.result < 0 ? internalErrorMessage(outcome.result)
                                           : "Validation failed (code " + std::to_string(outcome.result) + ").",
                        std::nullopt, std::nullopt, std::nullopt});
    return list;
}

void throwIfInvalid(const Outcome& outcome) {
    if (outcome.result == 0) return;
    // Collected messages win; a positive result without messages says no details were given, and a
    // negative one gives the internal error message.
    throw XMLProcessingError::xsdValidationFailed(orFallback(
        outcome.errors.messages(), outcome.result > 0 ? "No error details provided." : internalErrorMessage(outcome.result)));
}

struct MetaSchema {
    std::string bytes;
    std::string url;
};

MetaSchema metaSchema() {
    // The meta-schema is found in the shipped catalog by the XSD namespace, and its file URL
    // serves as its base URL.
    auto path = BuiltInSchemaCatalog::shipped().lookupNamespace("http://www.w3.org/2001/XMLSchema");
    if (!path) throw XMLProcessingError::invalidInput("W3C XML Schema meta-schema not found in bundle");
    return {Platform::readFile(*path), Platform::fileURL(*path)};
}

void validateThrowing(std::string_view xml, std::string_view xsd, const std::optional<std::string>& xmlBaseURL,
                      const std::optional<std::string>& xsdBaseURL, Input xmlInput, Input xsdInput) {
    LibraryCall call;
    Outcome outcome;
    validateAgainstSchema(call, outcome, xml, xsd, xmlBaseURL, xsdBaseURL, xmlInput, xsdInput, RunLimits{});
    throwIfInvalid(outcome);
}

std::vector<XSDValidationError> collectErrors(std::string_view xml, std::string_view xsd,
                                              const std::optional<std::string>& xmlBaseURL,
                                              const std::optional<std::string>& xsdBaseURL, Input xmlInput,
                                              Input xsdInput, const RunLimits& limits = {}) {
    LibraryCall call;
    Outcome outcome;
    // Schema compile failures and empty input still throw here; only instance findings become the
    // returned list.
    validateAgainstSchema(call, outcome, xml, xsd, xmlBaseURL, xsdBaseURL, xmlInput, xsdInput, limits);
    return errorList(outcome, xml);
}

} // namespace

void XSDValidator::validate(std::string_view xml, std::string_view xsd, const std::optional<std::string>& xmlBaseURL,
                            const std::optional<std::string>& xsdBaseURL) {
    validateThrowing(xml, xsd, xmlBaseURL, xsdBaseURL, Input::utf8Text, Input::utf8Text);
}

std::vector<XSDValidationError> XSDValidator::validationErrors(std::string_view xml, std::string_view xsd,
                                                               const std::optional<std::string>& xmlBaseURL,
                                                               const std::optional<std::string>& xsdBaseURL,
                                                               const RunLimits& limits) {
    return collectErrors(xml, xsd, xmlBaseURL, xsdBaseURL, Input::utf8Text, Input::utf8Text, limits);
}

std::vector<XSDValidationError> XSDValidator::validateUsingSchemaLocations(std::string_view xml,
                                                                           const std::optional<std::string>& baseURL,
                                                                           const RunLimits& limits) {
    LibraryCall call;
    // This is the only entry point with no schema text, so only the XML is checked for emptiness.
    if (xml.empty()) throw XMLProcessingError::invalidInput("XML input is empty.");
    RunBudget budget(limits);
    Outcome outcome;
    // Without a schema of its own, the context assembles one from the instance's hints.
    SchemaValidationPointer validation(xmlSchemaNewValidCtxt(nullptr));
    if (!validation) throw XMLProcessingError::xsdParseFailed({"Unable to create XSD validation context."});
    xmlSchemaSetValidStructuredErrors(validation.get(), StructuredErrorCollector::handler, &outcome.errors);
    xmlSchemaSetValidOptions(validation.get(), XML_SCHEMA_VAL_VC_I_CREATE);
    outcome.result = validateDocument(call, validation.get(), xml, baseURL, Input::utf8Text, budget);
    return errorList(outcome, xml);
}

void XSDValidator::validate(const XMLDocument& document, std::string_view xsd,
                            const std::optional<std::string>& xsdBaseURL) {
    // The document is validated as compact text with no base URL, so hint locations stay as
    // written, and any reported offsets refer to that text, not to the caller's own.
    validate(compactText(document), xsd, std::nullopt, xsdBaseURL);
}

std::vector<XSDValidationError> XSDValidator::validationErrors(const XMLDocument& document, std::string_view xsd,
                                                               const std::optional<std::string>& xsdBaseURL) {
    return validationErrors(compactText(document), xsd, std::nullopt, xsdBaseURL);
}

void XSDValidator::validateAgainstMetaSchema(std::string_view xsd) {
    MetaSchema meta = metaSchema();
    // The given XSD is the instance here and the meta-schema is the schema; the instance has no
    // base URL.
    validateThrowing(xsd, meta.bytes, std::nullopt, meta.url, Input::utf8Text, Input::fileBytes);
}

std::vector<XSDValidationError> XSDValidator::metaSchemaErrors(std::string_view xsd) {
    MetaSchema meta = metaSchema();
    return collectErrors(xsd, meta.bytes, std::nullopt, meta.url, Input::utf8Text, Input::fileBytes);
}

void XSDValidator::validateFiles(const std::filesystem::path& xml, const std::filesystem::path& xsd) {
    // Both files are read as raw bytes, with their file URLs as bases, so relative hints and
    // includes resolve next to each file.
    validateThrowing(Platform::readFile(xml), Platform::readFile(xsd), Platform::fileURL(xml), Platform::fileURL(xsd),
                     Input::fileBytes, Input::fileBytes);
}

std::vector<XSDValidationError> XSDValidator::validationErrorsOfFiles(const std::filesystem::path& xml,
                                                                      const std::filesystem::path& xsd) {
    return collectErrors(Platform::readFile(xml), Platform::readFile(xsd), Platform::fileURL(xml),
                         Platform::fileURL(xsd), Input::fileBytes, Input::fileBytes);
}

void XSDValidator::validateFileAgainstMetaSchema(const std::filesystem::path& xsd) {
    MetaSchema meta = metaSchema();
    validateThrowing(Platform::readFile(xsd), meta.bytes, std::nullopt, meta.url, Input::fileBytes, Input::fileBytes);
}

std::vector<XSDValidationError> XSDValidator::metaSchemaErrorsOfFile(const std::filesystem::path& xsd) {
    MetaSchema meta = metaSchema();
    return collectErrors(Platform::readFile(xsd), meta.bytes, std::nullopt, meta.url, Input::fileBytes,
                         Input::fileBytes);
}

std::optional<std::int64_t> XSDValidator::byteOffset(std::int64_t line, std::int64_t column, std::string_view bytes) {
    // A fresh index is built on every call, so each lookup scans the bytes again.
    return LineIndex(bytes).offset(line, column);
}

} // namespace XMLApiKit
