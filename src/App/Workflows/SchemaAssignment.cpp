// Schema assignment: the schema instance attributes written into a document's root
// start tag, and the choice between assigning a no-namespace schema at once and
// asking the schema-location sheet.
//
// The root start tag is found and read without parsing the document, so that a
// document the user is still writing can be assigned a schema; but it is read as XML
// writes a tag (quoted values, white space around "="), so that an edit never lands
// inside a value or adds an attribute the tag already has.
#include "App/State/AppState.h"

#include "App/Window/DocumentTab.h"
#include "App/Workflows/OffMainThread.h"

#include "TransformEngine/XMLGenerator.h"

#include "SchemaEngine/SchemaImportResolver.h"

#include "XMLApiKit/XMLDOMParser.h"
#include "XMLApiKit/XMLDocumentSerializer.h"
#include "XMLApiKit/XMLName.h"

#include "DocumentEngine/Document.h"

#include "Platform/FileURL.h"
#include "Platform/Paths.h"
#include "Platform/URIReference.h"
#include "Platform/UTF8.h"

#include <QPointer>

namespace App {

namespace {

constexpr std::string_view instanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
constexpr std::string_view attributeIndent = "\n    ";
constexpr std::string_view pairSeparator = "\n        ";

bool isXMLSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The value as attribute text: nothing in it can end the value or the tag, whichever
// quote surrounds it, and it reads back as it was.
std::string attributeText(std::string_view value) { return XMLApiKit::XMLDocumentSerializer::escaped(value, true); }

// One attribute of a start tag, by byte offsets into the tag.
struct TagAttribute {
    std::size_t spaceStart; // the white space before the name
    std::string_view name;
    std::size_t valueStart; // inside the quotes
    std::size_t valueEnd;
};

// The attributes of a start tag in order, read as XML writes them: white space, a
// name, "=" with optional white space around it, a quoted value. Reading stops at the
// tag's end or at anything else, such as a tag still being typed.
std::vector<TagAttribute> tagAttributes(std::string_view tag) {
    std::vector<TagAttribute> attributes;
    auto isNameEnd = [](char c) { return isXMLSpace(c) || c == '=' || c == '>' || c == '/'; };
    std::size_t at = tag.starts_with('<') ? 1 : 0;
    while (at < tag.size() && !isNameEnd(tag[at])) ++at; // the element's name
    while (at < tag.size()) {
        std::size_t spaceStart = at;
        while (at < tag.size() && isXMLSpace(tag[at])) ++at;
        std::size_t nameStart = at;
        while (at < tag.size() && !isNameEnd(tag[at])) ++at;
        if (at == nameStart || nameStart == spaceStart) break;
        std::string_view name = tag.substr(nameStart, at - nameStart);
        while (at < tag.size() && isXMLSpace(tag[at])) ++at;
        if (at == tag.size() || tag[at] != '=') break;
        ++at;
        while (at < tag.size() && isXMLSpace(tag[at])) ++at;
        if (at == tag.size() || (tag[at] != '"' && tag[at] != '\'')) break;
        std::size_t close = tag.find(tag[at], at + 1);
        if (close == std::string_view::npos) break;
        attributes.push_back({spaceStart, name, at + 1, close});
        at = close + 1;
    }
    return attributes;
}

std::optional<TagAttribute> tagAttribute(std::string_view name, std::string_view tag) {
    for (const auto& attribute : tagAttributes(tag))
        if (attribute.name == name) return attribute;
    return std::nullopt;
}

// Replaces the attribute's value with `text` (attribute text, see attributeText),
// keeping its place and its quotes, or adds it as a line of its own before the tag's
// end.
void setAttribute(std::string& tag, std::string_view name, std::string_view text) {
    if (auto existing = tagAttribute(name, tag)) {
        tag.replace(existing->valueStart, existing->valueEnd - existing->valueStart, text);
        return;
    }
    std::string line(attributeIndent);
    line += name;
    line += "=\"";
    line += text;
    line += '"';
    tag.insert(AppState::insertionPoint(tag), line);
}

void declareInstanceNamespace(std::string& tag) {
    if (!tagAttribute("xmlns:xsi", tag)) setAttribute(tag, "xmlns:xsi", instanceNamespace);
}

// A location as the text of a schema location attribute.
std::string locationText(std::string_view location) {
    return attributeText(AppState::schemaLocationReference(location));
}

// The index of the ">" that ends the tag or DOCTYPE starting at `start`: a ">" inside
// a quoted value or identifier does not, nor one in a DOCTYPE's internal subset, whose
// declarations hold ">" of their own. npos when it does not end.
std::size_t markupEnd(std::string_view text, std::size_t start) {
    const bool doctype = text.substr(start).starts_with("<!DOCTYPE");
    for (std::size_t at = start + 1; at < text.size(); ++at) {
        char c = text[at];
        if (c == '>') return at;
        if (c == '"' || c == '\'') {
            at = text.find(c, at + 1);
        } else if (c == '[' && doctype) {
            at = XMLApiKit::XMLDOMParser::internalSubsetEnd(text, at + 1);
        }
        if (at == std::string_view::npos) return at;
    }
    return std::string_view::npos;
}

// Whether the character at `at` may begin an element's name: a name's first character
// other than the colon that would begin a prefix.
bool startsElementName(std::string_view text, std::size_t at) {
    char32_t c = Platform::UTF8::next(text, at);
    return c != ':' && XMLApiKit::XMLName::isNameStartCharacter(c);
}

// Whether a location with a scheme is a URL rather than a path that holds a colon: its
// scheme is followed by "/" ("http://", "file:///") or is "urn".
bool isURL(std::string_view location) {
    if (!Platform::hasURIScheme(location)) return false;
    std::size_t colon = location.find(':');
    return location.substr(colon + 1).starts_with('/') || Platform::hasURIScheme(location, "urn");
}

// The bytes a path keeps in a URI reference: the unreserved characters, the
// separator and the sub-delimiters but "&" and "'". A colon is escaped, so that no
// path reads as a scheme, and so is "%", so that every escape reads back as the path's
// own bytes. With "&" and "'" escaped too, a written path holds nothing that XML
// escapes, so a reader that takes the attribute's text as it stands reads it right.
constexpr std::string_view pathCharacters = "-._~/!$()*+,;=@";

} // namespace

// ---- the root start tag ------------------------------------------------------------

std::optional<std::string> AppState::existingSchemaLocation(std::string_view text) {
    if (auto location = rootAttributeValue("noNamespaceSchemaLocation", text)) return location;
    auto pairs = schemaLocationPairs(text);
    if (!pairs.empty()) return pairs.front().location;
    return std::nullopt;
}

std::string AppState::relativePath(const Path& documentURL, const Path& schemaURL) {
    std::string folder = Platform::standardizedPath(documentURL).parent_path().string();
    if (!folder.ends_with('/')) folder += '/';
    std::string target = Platform::standardizedPath(schemaURL).string();
    if (target.starts_with(folder)) return target.substr(folder.size());
    return target;
}

bool AppState::hasRootElement(std::string_view text) {
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        if (at + 1 == text.size()) return false;
        if (startsElementName(text, at + 1)) return true;
    }
    return false;
}

std::optional<AppState::TextRange> AppState::rootStartTagRange(std::string_view text) {
    std::size_t at = text.find('<');
    while (at != std::string_view::npos) {
        if (at + 1 == text.size()) return std::nullopt;
        std::string_view rest = text.substr(at + 1);
        std::size_t next = at + 1;
        if (rest.starts_with('?')) {
            std::size_t end = text.find("?>", at + 1);
            if (end == std::string_view::npos) return std::nullopt;
            next = end + 2;
        } else if (rest.starts_with("!--")) {
            std::size_t end = text.find("-->", at + 4);
            if (end == std::string_view::npos) return std::nullopt;
            next = end + 3;
        } else if (rest.starts_with("!DOCTYPE")) {
            std::size_t end = markupEnd(text, at);
            if (end == std::string_view::npos) return std::nullopt;
            next = end + 1;
        } else if (rest.starts_with('!')) {
            std::size_t end = text.find('>', at + 1);
            if (end == std::string_view::npos) return std::nullopt;
            next = end + 1;
        } else if (startsElementName(text, at + 1)) {
            std::size_t end = markupEnd(text, at);
            if (end == std::string_view::npos) return std::nullopt;
            return TextRange{at, end + 1};
        }
        at = text.find('<', next);
    }
    return std::nullopt;
}

std::optional<AppState::TextRange> AppState::attributeValueRange(std::string_view name, std::string_view tag) {
    auto attribute = tagAttribute(name, tag);
    if (!attribute) return std::nullopt;
    return TextRange{attribute->valueStart, attribute->valueEnd};
}

std::size_t AppState::insertionPoint(std::string_view tag) {
    if (tag.ends_with("/>")) return tag.size() - 2;
    return tag.empty() ? 0 : tag.size() - 1;
}

void AppState::removeAttribute(std::string_view name, std::string& tag) {
    auto attribute = tagAttribute(name, tag);
    if (!attribute) return;
    tag.erase(attribute->spaceStart, attribute->valueEnd + 1 - attribute->spaceStart);
}

std::string AppState::schemaLocationReference(std::string_view location) {
    if (isURL(location)) {
        if (auto reference = Platform::URIReference::parseEscapingDisallowed(location)) return reference->text();
    }
    return Platform::percentEncoded(location, pathCharacters);
}

std::string AppState::insertNoNamespaceSchemaLocation(std::string_view location, std::string_view text) {
    auto range = rootStartTagRange(text);
    if (!range) return std::string(text);
    std::string tag(text.substr(range->begin, range->end - range->begin));
    declareInstanceNamespace(tag);
    setAttribute(tag, "xsi:noNamespaceSchemaLocation", locationText(location));
    std::string result(text);
    result.replace(range->begin, range->end - range->begin, tag);
    return result;
}

// ---- the assignment ----------------------------------------------------------------

void AppState::assignNoNamespaceSchema(const Path& schemaURL, const std::shared_ptr<DocumentTab>& tab) {
    auto& document = *tab->document();
    if (!document.fileURL()) return;
    std::string location = relativePath(*document.fileURL(), schemaURL);
    document.setText(insertNoNamespaceSchemaLocation(location, document.text()));
    tab->syncDocumentToEditor();
    document.setAssignedSchemaURL(schemaURL);
    loadSchemas(tab);
}

void AppState::applySchemaAssignment(const SchemaAssignmentContext& context,
                                     const std::vector<NamespacePrefixEntry>& namespaceMappings,
                                     const std::optional<std::string>& noNamespaceLocation,
                                     const std::vector<SchemaLocationPair>& schemaLocations,
                                     const std::shared_ptr<DocumentTab>& tab) {
    auto& document = *tab->document();
    auto range = rootStartTagRange(document.text());
    if (!range) return;
    std::string tag = document.text().substr(range->begin, range->end - range->begin);
    for (const auto& entry : namespaceMappings)
        setAttribute(tag, entry.prefix.empty() ? "xmlns" : "xmlns:" + entry.prefix, attributeText(entry.namespaceURI));
    declareInstanceNamespace(tag);
    if (noNamespaceLocation) setAttribute(tag, "xsi:noNamespaceSchemaLocation", locationText(*noNamespaceLocation));
    else removeAttribute("xsi:noNamespaceSchemaLocation", tag);
    if (!schemaLocations.empty()) {
        std::string pairs;
        for (const auto& pair : schemaLocations) {
            if (!pairs.empty()) pairs += pairSeparator;
            // The separators stay white space as written; only the pairs are text.
            pairs += attributeText(pair.ns) + " " + locationText(pair.location);
        }
        setAttribute(tag, "xsi:schemaLocation", pairs);
    }
    std::string text = document.text();
    text.replace(range->begin, range->end - range->begin, tag);
    document.setText(std::move(text));
    tab->syncDocumentToEditor();
    document.setAssignedSchemaURL(context.schemaURL);
    loadSchemas(tab);
}

void AppState::presentSchemaAssignment(SchemaAssignmentContext context) {
    setPendingSchemaAssignment(std::move(context));
    setSchemaLocationSheetPresented(true);
}

void AppState::beginSchemaAssignment(const Path& schemaURL, XMLApiKit::XMLSchema schema,
                                     const std::shared_ptr<DocumentTab>& tab, std::function<void()> completion) {
    if (!completion) completion = [] {};
    const auto& document = *tab->document();
    if (!document.fileURL()) return completion();
    SchemaAssignmentContext context{schemaURL,
                                    tab,
                                    std::move(schema),
                                    relativePath(*document.fileURL(), schemaURL),
                                    {},
                                    hasRootElement(document.text()),
                                    std::nullopt};
    context.rootElementNames = TransformEngine::XMLGenerator::rootElementNames(context.schema);
    if (context.schema.imports.empty() && context.schema.includes.empty()) {
        if (!context.schema.targetNamespace && context.hasRoot) assignNoNamespaceSchema(schemaURL, tab);
        else presentSchemaAssignment(std::move(context));
        return completion();
    }

    // Every schema the imports and includes reach is read through the resolution
    // chain: local files as the sandbox allows, catalogs, shipped copies, the cache.
    struct Resolution {
        std::optional<SchemaEngine::ResolvedSchemaSet> schemaSet;
        std::string failure;
    };
    auto resolve = [chain = schemaResolutionChain_, schema = context.schema, folder = schemaURL.parent_path()] {
            try {
                SchemaEngine::SchemaImportResolver resolver;
                auto loader = [chain](const std::string& url) { return chain->loadSchemaData(url); };
                return Resolution{resolver.resolveImports(schema, folder, loader).get(), {}};
            } catch (const std::exception& error) {
                return Resolution{std::nullopt, error.what()};
            }
    };
    offMainThread<Resolution>(
        std::move(resolve),
        [state = QPointer<AppState>(this), context = std::move(context),
         completion = std::move(completion)](Resolution resolution) mutable {
            if (!state) return;
            if (!resolution.schemaSet) state->log("[XMLVimbo] Schema import resolution failed: " + resolution.failure);
            context.resolvedSchemaSet = std::move(resolution.schemaSet);
            state->presentSchemaAssignment(std::move(context));
            completion();
        });
}

} // namespace App
