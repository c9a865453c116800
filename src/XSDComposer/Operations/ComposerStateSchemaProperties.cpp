// Edits of the schema element itself: its attributes and namespace declarations, its
// target namespace, and its import and include directives.
#include "XSDComposer/State/ComposerState.h"

#include "XSDComposer/Operations/SchemaShape.h"

#include "Platform/FileIO.h"
#include "Platform/FileURL.h"
#include "Platform/Paths.h"
#include "Platform/Sandbox.h"
#include "Platform/TextEncoding.h"
#include "Platform/URIReference.h"
#include "Platform/UTF8.h"
#include "Platform/Unicode.h"
#include "XMLApiKit/XMLDOMParserError.h"
#include "XMLApiKit/XMLName.h"
#include "XMLApiKit/XSDNodeSupport.h"
#include "XMLApiKit/XSDParser.h"
#include "XMLApiKit/XSDParserError.h"
#include "XMLApiKit/XSDSyntax.h"
#include "XMLEngine/EncodingDetector.h"

#include <algorithm>
#include <map>

namespace XSDComposer {

using namespace XMLApiKit;

namespace {

// The namespace that XML itself binds to the xml prefix; it is never declared on the schema
// element.
constexpr std::string_view xmlNamespace = "http://www.w3.org/XML/1998/namespace";
// The UTF-8 encoding of the byte order mark, stripped from decoded text.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// The attributes whose values are qualified names (or lists of them) in a schema.
constexpr std::string_view qualifiedNameAttributes[] = {"type", "ref", "base", "itemType", "memberTypes",
                                                         "substitutionGroup", "refer"};

// Tells whether any space-separated token of a qualified-name value uses the prefix, so list
// attributes such as memberTypes are covered. "xs:int tns:Item" with prefix "tns" gives true;
// "Item" gives true only for the empty prefix.
bool namesPrefix(std::string_view text, std::string_view prefix) {
    std::size_t start = 0;
    while (start < text.size()) {
        while (start < text.size() && text[start] == ' ') ++start;
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view token = text.substr(start, end - start);
        const auto colon = token.find(':');
        // A name without a prefix is in the default namespace.
        if (colon == std::string_view::npos ? !token.empty() && prefix.empty() : token.substr(0, colon) == prefix)
            return true;
        // Continues from the space that ended the token; the inner loop then skips runs of spaces,
        // and a trailing run yields an empty token that matches nothing.
        start = end;
    }
    return false;
}

// Copies the attribute's value, so two absent attributes compare equal as empty optionals.
std::optional<std::string> textOf(const std::string* value) {
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

} // namespace

// ---- Schema attributes ----

namespace {

// Whether anything in the tree below the root is written with the prefix: an
// element name, or a qualified name in an attribute value.
bool prefixInUse(const XMLElementRef& root, std::string_view prefix) {
    // Uses an explicit stack instead of recursion. The root itself is checked too, so with the
    // empty prefix any unprefixed element name counts as use.
    std::vector<XMLElementRef> pending{root};
    while (!pending.empty()) {
        XMLElementRef element = std::move(pending.back());
        pending.pop_back();
        const std::string& name = element->name();
        if (prefix.empty() ? name.find(':') == std::string::npos : name.starts_with(std::string(prefix) + ":"))
            return true;
        // Only the listed attributes are scanned; other attribute values are not read as names.
        for (std::string_view attribute : qualifiedNameAttributes)
                if (const std::string* value = element->attribute(attribute); value && namesPrefix(*value, prefix))
                    return true;
        for (auto& child : element->childElements()) pending.push_back(std::move(child));
    }
    return false;
}

} // namespace

// Changes the attribute without an undo step of its own; changeSchemaAttribute wraps it in one.
void ComposerState::setSchemaAttributeImmediately(std::string_view name, std::optional<std::string> value) {
    if (!schemaNode_) return;
    const XMLElementRef& schema = schemaNode_->element();
    if (!XMLName::isQualifiedName(name)) {
        refuse("“" + std::string(name) + "” is not an attribute name.");
        return;
    }
    // declaredPrefix yields a value only for namespace declarations, and an empty prefix for the
    // default one.
    if (auto declared = XMLName::declaredPrefix(name)) {
        const std::string prefix(*declared);
        const std::string* bound = schema->attribute(name);
        // Refuses rebinding or removing the declaration of the prefix the schema uses for XML
        // Schema names. Setting it to the XML Schema namespace again passes.
        if (bound && *bound == xsdNamespace && prefix == xsdPrefix() && value != std::optional<std::string>(xsdNamespace)) {
            refuse("The schema writes its XML Schema names with this declaration; it cannot be changed here.");
            return;
        }
        // Only the removal of a non-empty prefix that is still written somewhere is refused;
        // removing the default declaration is not checked here.
        if (!value && bound && !prefix.empty() && prefixInUse(schema, prefix)) {
            refuse("The prefix “" + prefix + "” is in use in this schema; its declaration stays.");
            return;
        }
    }
    setAttributeValue(*schema, name, std::move(value));
    commitDOMChanges();
}

void ComposerState::changeSchemaAttribute(std::string_view name, std::optional<std::string> value) {
    if (!schemaNode_) return;
    performUndoable("Change Schema Attribute", [&] { setSchemaAttributeImmediately(name, value); });
}

// For example, targetNamespace="urn:a" with xmlns:tns="urn:a", changed to "urn:b", becomes urn:b
// on both.
void ComposerState::changeTargetNamespace(std::optional<std::string> targetNamespace) {
    if (!schemaNode_) return;
    // XML Schema has no empty namespace name: an empty entry means none.
    if (targetNamespace && targetNamespace->empty()) targetNamespace.reset();
    // The old value is read before the change, to find the declarations bound to it.
    const auto old = schemaNode_->targetNamespace();
    const XMLElementRef schema = schemaNode_->element();
    const std::string prefix = xsdPrefix();
    performUndoable("Change Target Namespace", [&] {
        setAttributeValue(*schema, "targetNamespace", targetNamespace);
        if (old && !old->empty()) {
            for (const auto& [name, value] : schema->attributes()) {
                auto declared = XMLName::declaredPrefix(name);
                // Only the first non-empty prefix bound to the old namespace is handled. The loop
                // ends there even when that prefix is the XSD one, which is left alone.
                if (!declared || declared->empty() || value != *old) continue;
                if (*declared != prefix) {
                    const std::string attribute = name;
                    // With a new namespace the prefix follows it. With none, the declaration is
                    // erased only when nothing uses the prefix.
                    if (targetNamespace)
                        schema->attributes().set(attribute, *targetNamespace);
                    else if (!prefixInUse(schema, *declared))
                        schema->attributes().erase(attribute);
                }
                break;
            }
            // The default namespace declaration follows the same rule, tested with the empty
            // prefix.
            if (const std::string* defaultNamespace = schema->attribute("xmlns"); defaultNamespace && *defaultNamespace == *old) {
                if (targetNamespace)
                    schema->attributes().set("xmlns", *targetNamespace);
                else if (!prefixInUse(schema, ""))
                    schema->attributes().erase("xmlns");
            }
        }
        commitDOMChanges();
    });
}

// Returns the first non-empty prefix bound to the namespace, in attribute order. Returns empty
// when none is bound, when the namespace is empty, or when no schema is loaded.
std::string ComposerState::declaredPrefix(const std::optional<std::string>& namespaceName) const {
    if (!schemaNode_ || !namespaceName || namespaceName->empty()) return {};
    for (const auto& [name, value] : schemaNode_->element()->attributes()) {
        auto declared = XMLName::declaredPrefix(name);
        if (declared && !declared->empty() && value == *namespaceName) return std::string(*declared);
    }
    return {};
}

void ComposerState::changeNamespacePrefix(std::string_view prefix, const std::optional<std::string>& namespaceName) {
    if (!schemaNode_ || !namespaceName || namespaceName->empty()) return;
    // Blanks are trimmed; an empty result means the namespace should have no prefix.
    const std::string wanted = SchemaShape::trimmedBlanks(prefix);
    const std::string old = declaredPrefix(namespaceName);
    if (wanted == old) return;
    // Checked before the old declaration goes, so that a refusal leaves it in place.
    if (!wanted.empty()) {
        // A prefix must pass as a qualified name and hold no colon, that is, be a plain name.
        if (!XMLName::isQualifiedName(wanted) || wanted.find(':') != std::string::npos) {
            refuse("“" + wanted + "” cannot be a namespace prefix: a prefix is a name without a colon.");
            return;
        }
        if (wanted == "xml" || wanted == "xmlns") {
            refuse("The prefix “" + wanted + "” is reserved by XML.");
            return;
        }
        // Rebinding a prefix that is already bound to this same namespace is allowed.
        if (const std::string* bound = schemaNode_->element()->attribute("xmlns:" + wanted);
            bound && *bound != *namespaceName) {
            refuse("The prefix “" + wanted + "” already stands for the namespace “" + *bound +
                   "”; choose another prefix.");
            return;
        }
    }
    // While names are written with the old prefix it must stay declared, or they would
    // no longer name anything; the new one is declared beside it.
    if (!old.empty() && old != xsdPrefix() && (wanted.empty() || !prefixInUse(schemaNode_->element(), old)))
        changeSchemaAttribute("xmlns:" + old, std::nullopt);
    // Removal and addition are separate undo steps through changeSchemaAttribute. When the new
    // prefix is empty, the old one's removal is tried anyway, and setSchemaAttributeImmediately
    // refuses it while that prefix is still written.
    if (!wanted.empty()) changeSchemaAttribute("xmlns:" + wanted, *namespaceName);
}

// Local complex types are listed by bare name; imported ones get the prefix declared for their
// namespace, or none when no prefix is declared. The list is neither sorted nor deduplicated.
std::vector<std::string> ComposerState::availableComplexTypeNames() const {
    std::vector<std::string> names;
    for (const auto& definition : globalDefinitions_)
        if (definition->kind() == SchemaNodeKind::complexType) names.push_back(definition->name());
    if (!schemaNode_) return names;
    const std::string xsd = xsdPrefix();
    std::map<std::string, std::string> prefixes;
    for (const auto& [prefix, uri] : declaredNamespaces(*schemaNode_->element()))
        if (!prefix.empty() && prefix != xsd) prefixes[uri] = prefix;
    for (const auto& group : importedDefinitionGroups_) {
        std::string prefix;
        if (group.namespaceName && !group.namespaceName->empty())
            if (auto found = prefixes.find(*group.namespaceName); found != prefixes.end()) prefix = found->second;
        for (const auto& definition : group.definitions)
            if (definition->kind() == SchemaNodeKind::complexType)
                names.push_back(prefix.empty() ? definition->name() : prefix + ":" + definition->name());
    }
    return names;
}

// ---- Imports and includes ----

void ComposerState::commitImports(std::string_view actionName, bool tellsHost, const std::function<bool()>& change) {
    // The change returns whether it altered anything. Only then are DOM changes committed and,
    // when tellsHost is set, the host called with the new source text.
    if (!schemaNode_) return;
    bool changed = false;
    performUndoable(actionName, [&] {
        if (!change()) return;
        changed = true;
        commitDOMChanges();
    });
    if (changed && tellsHost && onImportsChanged_) onImportsChanged_(sourceText_);
}

// Returns the child index of the first top-level definition, since XML Schema puts include and
// import before definitions; with none, the end. Indices count every child node: [text, import,
// text, element] gives 3.
std::size_t ComposerState::insertionIndexForSchemaDirective() const {
    if (!schemaNode_) return 0;
    const auto& children = schemaNode_->element()->children();
    for (std::size_t index = 0; index < children.size(); ++index) {
        const XMLElement* element = children[index].asElement();
        if (!element) continue;
        const auto local = SchemaShape::localName(element->name());
        for (std::string_view definition :
             {"element", "complexType", "simpleType", "group", "attributeGroup", "attribute", "notation"})
            if (local == definition) return index;
    }
    return children.size();
}

// Assumes a loaded schema; each caller checks schemaNode_ first.
void ComposerState::insertDirective(XMLElementRef directive) {
    auto& children = schemaNode_->element()->children();
    const auto index = static_cast<std::ptrdiff_t>(insertionIndexForSchemaDirective());
    children.insert(children.begin() + index, XMLNode::element(std::move(directive)));
}

void ComposerState::addImport(std::optional<std::string> namespaceName, std::optional<std::string> schemaLocation) {
    if (!schemaNode_) return;
    if (namespaceName && namespaceName->empty()) namespaceName.reset();
    if (schemaLocation && schemaLocation->empty()) schemaLocation.reset();
    const auto target = schemaNode_->targetNamespace();
    // Refused cases: importing the schema's own target namespace, or importing no namespace when
    // the schema has none. When a target is set, an import without a namespace is allowed.
    if (namespaceName == target || (!namespaceName && (!target || target->empty()))) {
        refuse("A schema imports only other namespaces than its own; include a schema of its own namespace instead.");
        return;
    }
    commitImports("Change Imports", true, [&] {
        StringDictionary attributes;
        // Empty strings were turned into none above, so no empty attribute is written.
        if (namespaceName) attributes.set("namespace", *namespaceName);
        if (schemaLocation) attributes.set("schemaLocation", *schemaLocation);
        insertDirective(makeXSDElement(xsdName(xsdPrefix(), "import"), std::move(attributes)));
        return true;
    });
}

// The result carries either the file's target namespace or a problem text; an empty problem means
// success. Parsing serves only to read targetNamespace, and an empty one counts as none.
ComposerState::ReadSchema ComposerState::readSchemaFile(const std::filesystem::path& file) const {
    const std::string name = file.filename().string();
    try {
        const std::string bytes = Platform::Sandbox::shared().readFile(file);
        const auto detected = XMLEngine::EncodingDetector::detect(bytes);
        const auto encoding = detected.stringEncoding();
        // An encoding the detector names but cannot map ends the read with a message that names
        // it.
        if (!encoding) return {std::nullopt, "“" + name + "” is in an encoding the program cannot read (" + detected.ianaName() + ")."};
        std::string text = Platform::decode(bytes, *encoding);
        if (text.starts_with(byteOrderMark)) text.erase(0, byteOrderMark.size());
        auto schema = XSDParser::parse(std::string_view(text));
        if (schema.targetNamespace && schema.targetNamespace->empty()) schema.targetNamespace.reset();
        return {schema.targetNamespace, {}};
    } catch (const Platform::FileError& error) {
        return {std::nullopt, "“" + name + "” could not be read: " + error.reason() + "."};
    } catch (const Platform::TextEncodingError&) {
        return {std::nullopt, "“" + name + "” holds bytes that are not valid in its encoding."};
    } catch (const XSDParserError& error) {
        return {std::nullopt, "“" + name + "” is not a schema: " + error.description()};
    } catch (const XMLDOMParserError& error) {
        return {std::nullopt, "“" + name + "” is not a schema: " + error.description()};
    }
}

// Returns the prefix declared for the imported namespace, or none on refusal or for a schema
// without a target namespace.
std::optional<std::string> ComposerState::addImportFromFile(const std::filesystem::path& file) {
    if (!schemaNode_) return std::nullopt;
    const auto read = readSchemaFile(file);
    if (!read.problem.empty()) {
        refuse(read.problem);
        return std::nullopt;
    }
    const auto target = schemaNode_->targetNamespace();
    if (read.targetNamespace == target || (!read.targetNamespace && (!target || target->empty()))) {
        refuse("“" + file.filename().string() + "” has this schema's own target namespace; include it instead.");
        return std::nullopt;
    }
    const std::string location = relativeSchemaLocation(file);
    std::optional<std::string> prefix;
    // The prefix is chosen before the change, so it avoids every prefix already declared.
    if (read.targetNamespace) prefix = generatedNamespacePrefix(*read.targetNamespace);
    commitImports("Change Imports", true, [&] {
        // The xml namespace gets the prefix xml but no declaration, since XML binds it already.
        if (prefix && *read.targetNamespace != xmlNamespace)
            schemaNode_->element()->attributes().set("xmlns:" + *prefix, *read.targetNamespace);
        StringDictionary attributes;
        if (read.targetNamespace) attributes.set("namespace", *read.targetNamespace);
        attributes.set("schemaLocation", location);
        insertDirective(makeXSDElement(xsdName(xsdPrefix(), "import"), std::move(attributes)));
        return true;
    });
    return prefix;
}

// Not undoable on its own; it runs inside the import closures. The XSD prefix's declaration is
// never removed.
void ComposerState::removeNamespaceDeclaration(std::string_view namespaceName) {
    if (!schemaNode_) return;
    const XMLElementRef& schema = schemaNode_->element();
    const std::string prefix = declaredPrefix(std::string(namespaceName));
    // The declaration goes only when nothing is written with it any more.
    if (!prefix.empty() && prefix != xsdPrefix() && !prefixInUse(schema, prefix)) schema->attributes().erase("xmlns:" + prefix);
}

void ComposerState::removeImport(std::size_t index) {
    if (!schemaNode_) return;
    // The list is copied before the change, so the sharing test below still sees the removed
    // import.
    const auto imports = schemaNode_->imports();
    if (index >= imports.size()) return;
    const XMLElementRef import = imports[index];
    commitImports("Change Imports", true, [&] {
        const auto namespaceName = textOf(import->attribute("namespace"));
        // Another import of the same namespace keeps the declaration alive. Two imports without a
        // namespace compare equal, but neither declares anything.
        const bool shared = std::any_of(imports.begin(), imports.end(), [&](const XMLElementRef& other) {
            return other != import && textOf(other->attribute("namespace")) == namespaceName;
        });
        removeChildElement(*schemaNode_->element(), import.get());
        if (namespaceName && !namespaceName->empty() && !shared) removeNamespaceDeclaration(*namespaceName);
        return true;
    });
}

void ComposerState::changeImport(std::size_t index, std::string_view attribute, std::optional<std::string> value) {
    if (!schemaNode_) return;
    const auto imports = schemaNode_->imports();
    if (index >= imports.size()) return;
    // Accepted: namespace, schemaLocation, id, or any prefixed foreign attribute.
    if (attribute != "namespace" && attribute != "schemaLocation" && attribute != "id" &&
        attribute.find(':') == std::string_view::npos) {
        refuse("An import has no attribute “" + std::string(attribute) + "”.");
        return;
    }
    // Only a schemaLocation change tells the host, and it is filed as "Change Imports" like the
    // other import edits.
    const bool location = attribute == "schemaLocation";
    commitImports(location ? "Change Imports" : "Change Import", location, [&] {
        setAttributeValue(*imports[index], attribute, value);
        return true;
    });
}

std::optional<std::string> ComposerState::replaceImportFile(std::size_t index, const std::filesystem::path& file) {
    if (!schemaNode_) return std::nullopt;
    const auto imports = schemaNode_->imports();
    if (index >= imports.size()) return std::nullopt;
    // A file that cannot be read leaves the import as it was.
    const auto read = readSchemaFile(file);
    if (!read.problem.empty()) {
        refuse(read.problem);
        return std::nullopt;
    }
    const XMLElementRef import = imports[index];
    const std::string location = relativeSchemaLocation(file);
    std::optional<std::string> prefix;
    commitImports("Change Imports", true, [&] {
        const auto oldNamespace = textOf(import->attribute("namespace"));
        // Sharing is judged on the namespace this import had before the change.
        const bool shared = std::any_of(imports.begin(), imports.end(), [&](const XMLElementRef& other) {
            return other != import && textOf(other->attribute("namespace")) == oldNamespace;
        });
        // The old declaration goes unless another import shares it or the file keeps the same
        // namespace; removeNamespaceDeclaration still keeps it while names use it.
        if (oldNamespace && !oldNamespace->empty() && !shared && oldNamespace != read.targetNamespace)
            removeNamespaceDeclaration(*oldNamespace);
        if (read.targetNamespace) {
            import->attributes().set("namespace", *read.targetNamespace);
            // A new prefix is made only when the namespace changed; otherwise the return stays
            // none.
            if (oldNamespace != read.targetNamespace) {
                prefix = generatedNamespacePrefix(*read.targetNamespace);
                if (*read.targetNamespace != xmlNamespace)
                    schemaNode_->element()->attributes().set("xmlns:" + *prefix, *read.targetNamespace);
            }
        } else {
            import->attributes().erase("namespace");
        }
        import->attributes().set("schemaLocation", location);
        return true;
    });
    return prefix;
}

void ComposerState::addInclude(std::string_view schemaLocation) {
    if (!schemaNode_) return;
    // Only an empty location is refused; the text is not checked further.
    if (schemaLocation.empty()) {
        refuse("An include needs the location of the schema it includes.");
        return;
    }
    commitImports("Change Imports", true, [&] {
        insertDirective(makeXSDElement(xsdName(xsdPrefix(), "include"),
                                       StringDictionary{{"schemaLocation", std::string(schemaLocation)}}));
        return true;
    });
}

// Passes the location relative to the base URL, or the bare file name when there is no base.
void ComposerState::addIncludeFromFile(const std::filesystem::path& file) { addInclude(relativeSchemaLocation(file)); }

void ComposerState::removeInclude(std::size_t index) {
    if (!schemaNode_) return;
    const auto includes = schemaNode_->includes();
    // An index out of range ends the call silently, as in the other index-based edits.
    if (index >= includes.size()) return;
    commitImports("Change Imports", true, [&] {
        removeChildElement(*schemaNode_->element(), includes[index].get());
        return true;
    });
}

void ComposerState::changeInclude(std::size_t index, std::string_view schemaLocation) {
    if (!schemaNode_) return;
    const auto includes = schemaNode_->includes();
    if (index >= includes.size()) return;
    if (schemaLocation.empty()) {
        refuse("An include needs the location of the schema it includes.");
        return;
    }
    commitImports("Change Imports", true, [&] {
        includes[index]->attributes().set("schemaLocation", std::string(schemaLocation));
        return true;
    });
}

std::string ComposerState::relativeSchemaLocation(const std::filesystem::path& file) const {
    const auto filePath = Platform::standardizedPath(file);
    // Without a base URL, or when lexically_relative finds no path (for example across roots),
    // only the file name is used. With base /a/b and file /a/c/x y.xsd, the result is
    // "../c/x%20y.xsd".
    std::string relative = filePath.filename().string();
    if (baseURL_) {
        auto steps = filePath.lexically_relative(Platform::standardizedPath(*baseURL_));
        if (!steps.empty()) relative = steps.generic_string();
    }
    // A location is a URI reference: a space, a non-ASCII byte, or what would end the
    // path or start an escape is percent-encoded. A colon is too, lest "a:b.xsd" read
    // as a URI of the scheme "a".
    return Platform::percentEncoded(relative, "-._~!$&'()*+,;=@/");
}

std::optional<std::filesystem::path> ComposerState::chooseSchemaFile(ComposerImportPrompts& prompts) {
    // Relative locations need a base, so an unsaved document must be saved first; declining ends
    // the call with no file.
    if (!baseURL_ && !requestSaveForRelativePaths(prompts)) return std::nullopt;
    auto file = prompts.chooseSchemaFile();
    // A file the user chose may be read.
    if (file) Platform::Sandbox::shared().grantFile(*file);
    return file;
}

bool ComposerState::requestSaveForRelativePaths(ComposerImportPrompts& prompts) {
    // Returns false when the user declines, no save handler is set, or the save yields no file.
    // Otherwise the base becomes the saved file's folder.
    if (!prompts.confirmSaveFirst() || !onSaveRequired_) return false;
    auto saved = onSaveRequired_();
    if (!saved) return false;
    setBaseURL(saved->parent_path());
    return true;
}

std::string ComposerState::generatedNamespacePrefix(std::string_view namespaceName) const {
    // Builds a prefix from up to four letters of the namespace's last path component, lowercased,
    // and falls back to "ns". A clash with a declared prefix appends 2, 3 and so on:
    // "PurchaseOrder" gives "purc", or "purc2" if "purc" is taken.
    if (namespaceName == xmlNamespace) return "xml";
    std::string base = "ns";
    auto uri = Platform::URIReference::parseEscapingDisallowed(namespaceName);
    // Only a hierarchical URI has path components: "urn:x" names no folder "x".
    if (uri && !uri->authority() && !uri->path().starts_with('/')) uri.reset();
    if (uri) {
        const std::string encoded = uri->lastPathComponent();
        const std::string component = Platform::percentDecoded(encoded).value_or(encoded);
        // A component equal to the whole namespace gives no letters to use.
        if (!component.empty() && component != "/" && component != namespaceName) {
            std::string letters;
            std::size_t count = 0;
            for (std::size_t index = 0; index < component.size() && count < 4;) {
                const std::size_t start = index;
                const char32_t c = Platform::UTF8::next(component, index);
                // Only letter categories count; digits and punctuation are skipped without using
                // up the four. "v2Shop" yields "vSho", lowercased below to "vsho".
                switch (Platform::Unicode::generalCategory(c)) {
                case Platform::Unicode::GeneralCategory::Lu:
                case Platform::Unicode::GeneralCategory::Ll:
                case Platform::Unicode::GeneralCategory::Lt:
                case Platform::Unicode::GeneralCategory::Lm:
                case Platform::Unicode::GeneralCategory::Lo:
                    letters.append(component, start, index - start);
                    ++count;
                    break;
                default: break;
                }
            }
            letters = Platform::Unicode::lowercased(letters);
            // Prefixes beginning with "xml", in any case, are reserved.
            if (!letters.empty() && !letters.starts_with("xml")) base = letters;
        }
    }
    // Declared prefixes are read from the schema element; without one, nothing clashes.
    const auto declared = schemaNode_ ? schemaNode_->namespaceDeclarations() : StringDictionary{};
    if (!declared.contains(base)) return base;
    // Ends because the declarations are finite: "ns", then "ns2", "ns3" and so on.
    for (int suffix = 2;; ++suffix) {
        std::string candidate = base + std::to_string(suffix);
        if (!declared.contains(candidate)) return candidate;
    }
}

} // namespace XSDComposer
