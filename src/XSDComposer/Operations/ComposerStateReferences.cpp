// References: the names the pickers offer, pointing a reference at another
// definition (creating it when nothing defines the name), and turning a local
// declaration into a reference and back. A reference is written through its own XML
// element, never looked up by name, so that another reference or declaration of the
// same name is never touched; after a creation rebuilt the tree, that element is
// found again by its place in the XML tree.
#include "XSDComposer/State/ComposerState.h"

#include "XSDComposer/Operations/SchemaShape.h"

#include "XMLApiKit/XSDNodeSupport.h"

#include <QCollator>
#include <QString>

#include <algorithm>

namespace XSDComposer {

using namespace XMLApiKit;

namespace {

// Case-insensitive in the user's locale; names that compare equal keep their order,
// so built-in names come before local ones and local ones before imported ones.
std::vector<std::string> sortedForPicker(std::vector<std::string> names) {
    // The collator uses the default locale. Each name is turned into a QString once and kept
    // beside the original, so the sort compares prepared keys and the result hands back the
    // original strings unchanged.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QString, std::string>> keyed;
    keyed.reserve(names.size());
    // std::move only casts here. The pair takes the string after fromStdString has already read
    // it, so the key holds the full name.
    for (auto& name : names) keyed.emplace_back(QString::fromStdString(name), std::move(name));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&collator](const auto& a, const auto& b) { return collator.compare(a.first, b.first) < 0; });
    std::vector<std::string> sorted;
    sorted.reserve(keyed.size());
    for (auto& entry : keyed) sorted.push_back(std::move(entry.second));
    return sorted;
}

// The name without blanks around it and without what precedes its first colon.
std::string localOf(std::string_view name) {
    // Only the first colon counts: "  tns:Item " gives "Item", "Item" stays "Item", and "a:b:c"
    // gives "b:c".
    std::string trimmed = SchemaShape::trimmedBlanks(name);
    const auto colon = trimmed.find(':');
    return colon == std::string::npos ? trimmed : trimmed.substr(colon + 1);
}

// What a reference keeps of a declaration: XML Schema allows only these beside
// "ref" (and attributes of other namespaces, which have a prefix).
bool keptOnReference(std::string_view attribute, SchemaNodeKind kind) {
    // Prefixed names such as xml:lang, and the id attribute, survive for both kinds. Any other
    // unprefixed attribute is judged per kind below.
    if (attribute.find(':') != std::string_view::npos || attribute == "id") return true;
    // An element reference keeps only its occurrence bounds, so name, type, nillable and the like
    // are dropped.
    if (kind == SchemaNodeKind::element) return attribute == "minOccurs" || attribute == "maxOccurs";
    // Every kind other than element is treated as an attribute here, keeping use, default and
    // fixed, while name, type and form go.
    return attribute == "use" || attribute == "default" || attribute == "fixed";
}

} // namespace

// ---- Candidate lists ----

const std::vector<std::string_view>& ComposerState::builtInTypeCandidates() {
    // Built on the first call and returned by reference. The names carry no prefix;
    // typeNameCandidates adds the schema's own XSD prefix.
    static const std::vector<std::string_view> names{
        "string",           "boolean",         "decimal",       "float",         "double",       "integer",
        "long",             "int",             "short",         "byte",          "nonNegativeInteger",
        "positiveInteger",  "nonPositiveInteger", "negativeInteger", "unsignedLong", "unsignedInt", "unsignedShort",
        "unsignedByte",     "date",            "dateTime",      "time",          "duration",     "gYear",
        "gYearMonth",       "gMonth",          "gMonthDay",     "gDay",          "normalizedString", "token",
        "language",         "Name",            "NCName",        "ID",            "IDREF",        "IDREFS",
        "NMTOKEN",          "NMTOKENS",        "anyURI",        "base64Binary",  "hexBinary",    "QName",
        "NOTATION",         "anyType",         "anySimpleType"};
    return names;
}

namespace {

template <class Filter>
std::vector<SchemaNodeRef> definitionsWhere(const std::vector<SchemaNodeRef>& definitions, Filter filter) {
    // Keeps the shared node references that pass the filter, in the order of the definitions list.
    std::vector<SchemaNodeRef> matching;
    for (const auto& definition : definitions)
        if (filter(*definition)) matching.push_back(definition);
    return matching;
}

} // namespace

// Local global elements come first, then imported ones. Since the picker sort is stable, a local
// and an imported name that compare equal stay in that order.
std::vector<std::string> ComposerState::elementReferenceNames() const {
    auto names = qualifiedNames(definitionsWhere(globalDefinitions_, [](const SchemaNodeViewModel& node) {
        return node.kind() == SchemaNodeKind::element;
    }));
    auto imported = importedQualifiedNames({SchemaNodeKind::element});
    names.insert(names.end(), imported.begin(), imported.end());
    return sortedForPicker(std::move(names));
}

std::vector<std::string> ComposerState::attributeReferenceNames() const {
    auto names = qualifiedNames(definitionsWhere(globalDefinitions_, [](const SchemaNodeViewModel& node) {
        return node.kind() == SchemaNodeKind::attribute;
    }));
    auto imported = importedQualifiedNames({SchemaNodeKind::attribute});
    names.insert(names.end(), imported.begin(), imported.end());
    return sortedForPicker(std::move(names));
}

// Nodes that are themselves references are left out, so only groups that define content are
// offered.
std::vector<std::string> ComposerState::groupReferenceNames() const {
    auto names = qualifiedNames(definitionsWhere(globalDefinitions_, [](const SchemaNodeViewModel& node) {
        return node.kind() == SchemaNodeKind::group && !node.isReference();
    }));
    auto imported = importedQualifiedNames({SchemaNodeKind::group});
    names.insert(names.end(), imported.begin(), imported.end());
    return sortedForPicker(std::move(names));
}

std::vector<std::string> ComposerState::attributeGroupReferenceNames() const {
    auto names = qualifiedNames(definitionsWhere(globalDefinitions_, [](const SchemaNodeViewModel& node) {
        return node.kind() == SchemaNodeKind::attributeGroup && !node.isReference();
    }));
    auto imported = importedQualifiedNames({SchemaNodeKind::attributeGroup});
    names.insert(names.end(), imported.begin(), imported.end());
    return sortedForPicker(std::move(names));
}

// Without a parsed schema element there are no candidates at all, not even the built-ins.
std::vector<std::string> ComposerState::typeNameCandidates() const {
    if (!schemaNode_) return {};
    const std::string prefix = xsdPrefix();
    std::vector<std::string> names;
    // Each built-in is written with the prefix the schema uses for the XML Schema namespace,
    // through xsdName.
    for (auto name : builtInTypeCandidates()) names.push_back(xsdName(prefix, name));
    // Complex and simple types share one list, as a type attribute may name either.
    auto local = qualifiedNames(definitionsWhere(globalDefinitions_, [](const SchemaNodeViewModel& node) {
        return node.kind() == SchemaNodeKind::complexType || node.kind() == SchemaNodeKind::simpleType;
    }));
    names.insert(names.end(), local.begin(), local.end());
    auto imported = importedQualifiedNames({SchemaNodeKind::complexType, SchemaNodeKind::simpleType});
    names.insert(names.end(), imported.begin(), imported.end());
    return sortedForPicker(std::move(names));
}

// ---- Predicates and lookups ----

bool ComposerState::canConvertElementToReference(const SchemaNodeViewModel& node) const {
    // A global declaration is excluded because only a nested declaration may carry ref;
    // convertToReference refuses the same case by the element's XML position.
    return node.kind() == SchemaNodeKind::element && !node.isReadOnly() && !isGlobalDefinition(node);
}

bool ComposerState::canConvertAttributeToReference(const SchemaNodeViewModel& node) const {
    return node.kind() == SchemaNodeKind::attribute && !node.isReadOnly() && !isGlobalDefinition(node);
}

// An element counts as a reference when its wrapper's XML element carries a ref attribute,
// whatever its value.
bool ComposerState::isElementReference(const SchemaNodeViewModel& node) const {
    return node.kind() == SchemaNodeKind::element && node.wrapperElement() &&
           node.wrapperElement()->element()->attribute("ref");
}

bool ComposerState::isAttributeReference(const SchemaNodeViewModel& node) const {
    // Attributes are tested through the wrapper's own ref accessor rather than the raw XML
    // attribute.
    return node.kind() == SchemaNodeKind::attribute && node.wrapperAttribute() && node.wrapperAttribute()->ref();
}

namespace {

// Matches by kind and bare name only. With skipReferences set, nodes that refer to another
// definition do not count as defining the name.
bool hasDefinition(const std::vector<SchemaNodeRef>& definitions, SchemaNodeKind kind, std::string_view local,
                   bool skipReferences) {
    return std::any_of(definitions.begin(), definitions.end(), [&](const SchemaNodeRef& node) {
        return node->kind() == kind && node->name() == local && !(skipReferences && node->isReference());
    });
}

} // namespace

namespace {

// The lookups compare the name's local part with the top-level definitions of this
// schema and of the imported ones.
bool definesGlobal(const std::vector<SchemaNodeRef>& definitions,
                   const std::vector<ComposerState::ImportedDefinitionGroup>& imported, SchemaNodeKind kind,
                   std::string_view name, bool skipReferences) {
    // The prefix is dropped, so "a:Item" and "b:Item" both match any definition named Item, local
    // or imported, whatever its namespace.
    const std::string local = localOf(name);
    if (hasDefinition(definitions, kind, local, skipReferences)) return true;
    return std::any_of(imported.begin(), imported.end(), [&](const ComposerState::ImportedDefinitionGroup& group) {
        return hasDefinition(group.definitions, kind, local, skipReferences);
    });
}

} // namespace

bool ComposerState::hasGlobalElement(std::string_view name) const {
    // Elements and attributes count reference nodes. Groups and attribute groups below skip them,
    // so a group reference alone never counts as a definition.
    return definesGlobal(globalDefinitions_, importedDefinitionGroups_, SchemaNodeKind::element, name, false);
}
bool ComposerState::hasGlobalGroup(std::string_view name) const {
    return definesGlobal(globalDefinitions_, importedDefinitionGroups_, SchemaNodeKind::group, name, true);
}
bool ComposerState::hasGlobalAttributeGroup(std::string_view name) const {
    return definesGlobal(globalDefinitions_, importedDefinitionGroups_, SchemaNodeKind::attributeGroup, name, true);
}
bool ComposerState::hasGlobalAttribute(std::string_view name) const {
    return definesGlobal(globalDefinitions_, importedDefinitionGroups_, SchemaNodeKind::attribute, name, false);
}

// ---- Creating a referenced definition ----

bool ComposerState::createReferencedDefinition(std::string_view name, SchemaNodeKind kind, ExistenceTest exists) {
    // Returns false and creates nothing for an empty or invalid local name, or when exists already
    // finds it; exists is a member function pointer called on this object.
    const std::string local = localOf(name);
    if (local.empty() || !SchemaShape::isComponentName(local) || (this->*exists)(local)) return false;
    // The keys of the active root and the selection are saved because addGlobalDefinition rebuilds
    // the node tree and leaves the held nodes stale; both are found again by key afterwards.
    const std::optional<std::string> rootKey = activeRootNode_ ? std::optional(activeRootNode_->stateKey()) : std::nullopt;
    const std::optional<std::string> selectionKey = selectedNode_ ? std::optional(selectedNode_->stateKey()) : std::nullopt;
    NewDefinitionConfig config{kind, local};
    // A new group gets a sequence compositor because a named group cannot be empty, a rule
    // removalProblem also enforces.
    if (kind == SchemaNodeKind::group) config.compositor = CompositorChoice::sequence;
    addGlobalDefinition(config);
    if (rootKey) {
        auto root = std::find_if(globalDefinitions_.begin(), globalDefinitions_.end(),
                                 [&](const SchemaNodeRef& node) { return node->stateKey() == *rootKey; });
        // When no rebuilt definition has the old key, the active root is cleared rather than left
        // pointing into the old tree.
        setActiveRootNode(root == globalDefinitions_.end() ? nullptr : *root);
        if (activeRootNode_) ensureChildrenLoaded(activeRootNode_);
    }
    // The selection may lie below a global, so it is searched through the whole tree with
    // findNode; a null result clears it.
    if (selectionKey) setSelectedNode(findNode(*selectionKey, globalDefinitions_));
    return true;
}

bool ComposerState::createReferencedElement(std::string_view name) {
    // Passing hasGlobalElement means a name already defined by an imported schema is not created
    // again locally.
    return createReferencedDefinition(name, SchemaNodeKind::element, &ComposerState::hasGlobalElement);
}
bool ComposerState::createReferencedGroup(std::string_view name) {
    return createReferencedDefinition(name, SchemaNodeKind::group, &ComposerState::hasGlobalGroup);
}
bool ComposerState::createReferencedAttributeGroup(std::string_view name) {
    return createReferencedDefinition(name, SchemaNodeKind::attributeGroup, &ComposerState::hasGlobalAttributeGroup);
}
bool ComposerState::createReferencedAttribute(std::string_view name) {
    return createReferencedDefinition(name, SchemaNodeKind::attribute, &ComposerState::hasGlobalAttribute);
}

// ---- Changing references ----

XMLElementRef ComposerState::groupReferenceElement(const SchemaNodeViewModel& node) const {
    // Returns null for anything but a group that is a reference, so changeReference refuses the
    // node.
    if (node.kind() != SchemaNodeKind::group || !node.isReference()) return nullptr;
    return node.referenceElement();
}

XMLElementRef ComposerState::attributeGroupReferenceElement(const SchemaNodeViewModel& node) const {
    if (node.kind() != SchemaNodeKind::attributeGroup || !node.isReference()) return nullptr;
    return node.referenceElement();
}

void ComposerState::changeReference(const SchemaNodeRef& node, std::string_view name, SchemaNodeKind kind,
                                    const XMLElementRef& referencing) {
    // The ref attribute must already exist. This method changes a reference but never turns a
    // declaration into one.
    if (!referencing || !referencing->attribute("ref")) {
        refuse(describe(*node) + " is no reference; convert it to one first.");
        return;
    }
    // The full qualified name is checked here, while the creation below uses only its local part.
    if (auto problem = qualifiedNameProblem(name)) {
        refuse(*problem);
        return;
    }
    // The path is taken before any creation, because a rebuild may replace the XML element that
    // referencing points to.
    const auto path = elementPath(*referencing);
    if (!path) {
        refuse("The composer cannot find " + describe(*node) + " in the schema text.");
        return;
    }
    performUndoable("Change Reference", [&] {
        bool created = false;
        // Any kind other than element, attribute or group is handled as an attribute group.
        switch (kind.kind()) {
        case SchemaNodeKind::element: created = createReferencedElement(name); break;
        case SchemaNodeKind::attribute: created = createReferencedAttribute(name); break;
        case SchemaNodeKind::group: created = createReferencedGroup(name); break;
        default: created = createReferencedAttributeGroup(name); break;
        }
        // A creation rebuilt the tree; the new global went last, so the reference
        // keeps its place in it.
        const XMLElementRef element = created ? elementAt(*path) : referencing;
        // If the element at the path is gone or no longer a reference, the closure returns without
        // writing or committing anything.
        if (!element || !element->attribute("ref")) return;
        // The ref value is the name as given, prefix included: "tns:Item" is written whole even
        // though only "Item" was created.
        element->attributes().set("ref", std::string(name));
        commitDOMChanges();
    });
    // Layout is requested whether or not the closure wrote anything.
    setNeedsLayout(true);
}

void ComposerState::changeElementReference(const SchemaNodeRef& node, std::string_view name) {
    // Returns silently for a null, non-element or read-only node. A declaration passes this test
    // and is then refused inside changeReference for lacking ref.
    if (!node || node->kind() != SchemaNodeKind::element || node->isReadOnly()) return;
    changeReference(node, name, SchemaNodeKind::element,
                    node->wrapperElement() ? node->wrapperElement()->element() : nullptr);
}

void ComposerState::changeAttributeReference(const SchemaNodeRef& node, std::string_view name) {
    if (!node || node->kind() != SchemaNodeKind::attribute || node->isReadOnly()) return;
    changeReference(node, name, SchemaNodeKind::attribute,
                    node->wrapperAttribute() ? node->wrapperAttribute()->element() : nullptr);
}

void ComposerState::changeGroupReference(const SchemaNodeRef& node, std::string_view name) {
    // Unlike elements and attributes, a group that is not a reference is ignored silently here,
    // before changeReference could refuse it with a message.
    if (!node || node->kind() != SchemaNodeKind::group || !node->isReference() || node->isReadOnly()) return;
    changeReference(node, name, SchemaNodeKind::group, groupReferenceElement(*node));
}

void ComposerState::changeAttributeGroupReference(const SchemaNodeRef& node, std::string_view name) {
    if (!node || node->kind() != SchemaNodeKind::attributeGroup || !node->isReference() || node->isReadOnly()) return;
    changeReference(node, name, SchemaNodeKind::attributeGroup, attributeGroupReferenceElement(*node));
}

// ---- Declarations into references and back ----

void ComposerState::convertToReference(const SchemaNodeRef& node, std::string_view name, SchemaNodeKind kind) {
    // A mismatched kind and a read-only node both end the call without a message.
    if (!node || node->kind() != kind || node->isReadOnly()) return;
    XMLElementRef declaration;
    if (kind == SchemaNodeKind::element && node->wrapperElement()) declaration = node->wrapperElement()->element();
    if (kind == SchemaNodeKind::attribute && node->wrapperAttribute()) declaration = node->wrapperAttribute()->element();
    if (!declaration) return;
    if (auto problem = qualifiedNameProblem(name)) {
        refuse(*problem);
        return;
    }
    // Judged on the XML element itself: a declaration directly under the schema element may not
    // carry ref.
    if (isTopLevel(*declaration)) {
        refuse("A global declaration cannot be a reference.");
        return;
    }
    // Taken before the creation below, which may rebuild the tree and replace declaration.
    const auto path = elementPath(*declaration);
    if (!path) return;
    // Compared by id now, since node may be stale once a creation rebuilds the tree.
    const bool wasSelected = selectedNode_ && selectedNode_->id() == node->id();
    // The creation is a step of its own, so that undoing the conversion keeps it.
    const bool created = kind == SchemaNodeKind::element ? createReferencedElement(name) : createReferencedAttribute(name);
    // A newly created global goes last, so the saved path still leads to this declaration; if it
    // does not resolve, nothing more happens.
    if (created) declaration = elementAt(*path);
    if (!declaration) return;
    const std::string prefix = xsdPrefix();
    // When performUndoable reports failure, the selection and layout are left untouched.
    if (!performUndoable("Convert to Reference", [&] {
            // Only what XML Schema allows beside "ref" stays; a reference has no
            // content of its own (an attribute keeps its annotation).
            std::vector<std::string> dropped;
            // Attributes are gathered first and erased afterwards, so the map is not changed while
            // it is walked. For example, name="item" type="xs:int" minOccurs="0" leaves only
            // minOccurs="0" beside the new ref.
            for (const auto& [attribute, value] : declaration->attributes())
                if (!keptOnReference(attribute, kind)) dropped.push_back(attribute);
            for (const auto& attribute : dropped) declaration->attributes().erase(attribute);
            declaration->attributes().set("ref", std::string(name));
            // An element loses every child element, annotation included, while its text and
            // comment nodes stay. An attribute loses only its simpleType children.
            if (kind == SchemaNodeKind::element)
                std::erase_if(declaration->children(), [](const XMLNode& child) { return child.isElement(); });
            else
                removeChildrenNamed(*declaration, {xsdName(prefix, "simpleType")});
            commitDOMChanges();
        }))
        return;
    // The selection moves to the global the reference now names, looked up by a key made of the
    // kind's raw value, a colon and the name, the same form renameNode builds.
    if (wasSelected && !name.empty())
        setSelectedNode(findNode(std::string(kind.rawValue()) + ":" + std::string(name), globalDefinitions_));
    setNeedsLayout(true);
}

void ComposerState::convertElementToReference(const SchemaNodeRef& node, std::string_view name) {
    convertToReference(node, name, SchemaNodeKind::element);
}

void ComposerState::convertElementToReferenceCore(const SchemaNodeRef& node, std::string_view name) {
    // Returns early only when the node or its element wrapper is missing, a case that
    // convertToReference also ends without effect.
    if (!node || !node->wrapperElement()) return;
    convertToReference(node, name, SchemaNodeKind::element);
}

void ComposerState::convertAttributeToReference(const SchemaNodeRef& node, std::string_view name) {
    convertToReference(node, name, SchemaNodeKind::attribute);
}

void ComposerState::convertAttributeToReferenceCore(const SchemaNodeRef& node, std::string_view name) {
    if (!node || !node->wrapperAttribute()) return;
    convertToReference(node, name, SchemaNodeKind::attribute);
}

// Must run inside an undoable action. Only ref goes; occurrence bounds and other attributes stay.
// The name is a fixed default and the type is string under the schema's XSD prefix.
void ComposerState::applyDereference(XMLElement& declaration, std::string_view defaultName) {
    declaration.attributes().erase("ref");
    declaration.attributes().set("name", std::string(defaultName));
    declaration.attributes().set("type", xsdName(xsdPrefix(), "string"));
    commitDOMChanges();
}

void ComposerState::convertReferenceToDeclaration(const SchemaNodeRef& node, SchemaNodeKind kind) {
    // Also returns when no schema element is loaded.
    if (!node || node->kind() != kind || node->isReadOnly() || !schemaNode_) return;
    XMLElementRef reference;
    if (kind == SchemaNodeKind::element && node->wrapperElement()) reference = node->wrapperElement()->element();
    if (kind == SchemaNodeKind::attribute && node->wrapperAttribute()) reference = node->wrapperAttribute()->element();
    if (!reference) return;
    // A node already written as a declaration is refused with a message rather than renamed to a
    // default.
    if (!reference->attribute("ref")) {
        refuse(describe(*node) + " is a declaration already.");
        return;
    }
    // The declaration gets "newElement" or "newAttribute", whatever the referenced definition was
    // called.
    performUndoable(kind == SchemaNodeKind::element ? "Convert to Element" : "Convert to Attribute",
                    [&] { applyDereference(*reference, kind == SchemaNodeKind::element ? "newElement" : "newAttribute"); });
    setNeedsLayout(true);
}

void ComposerState::convertReferenceToElement(const SchemaNodeRef& node) {
    convertReferenceToDeclaration(node, SchemaNodeKind::element);
}

void ComposerState::convertReferenceToAttribute(const SchemaNodeRef& node) {
    convertReferenceToDeclaration(node, SchemaNodeKind::attribute);
}

} // namespace XSDComposer
