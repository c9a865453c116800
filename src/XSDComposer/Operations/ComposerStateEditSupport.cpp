// What the edit operations share: finding a node and an XML element again after the
// tree was rebuilt, telling whether a name can be written, and saying why an edit
// changed nothing.
#include "XSDComposer/State/ComposerState.h"

#include "XSDComposer/Model/SchemaNodeViewModelFactory.h"
#include "XSDComposer/Operations/SchemaShape.h"

#include "XMLApiKit/XMLName.h"
#include "XMLApiKit/XSDNodeSupport.h"
#include "XMLApiKit/XSDSyntax.h"

#include <algorithm>

namespace XSDComposer {

using namespace XMLApiKit;

// Converts the UTF-8 reason to a QString using the view's explicit length, so the view need not
// end in a null character. It then emits editRefused, which is how callers report that an edit was
// turned down and the text left unchanged.
void ComposerState::refuse(std::string_view reason) { emit editRefused(QString::fromUtf8(reason.data(), static_cast<qsizetype>(reason.size()))); }

// ---- Nodes ----

std::vector<std::size_t> ComposerState::indexPath(const SchemaNodeViewModel& node) {
    // Collects the node's index among its parent's children at each level from the node upward,
    // then reverses them so the path reads from the root down. For example, the third child of the
    // root's second child yields [2, 1] and then [1, 2]. A root node gives an empty path.
    std::vector<std::size_t> path;
    const SchemaNodeViewModel* current = &node;
    SchemaNodeRef parent = current->parent();
    while (parent) {
        const auto& siblings = parent->children();
        auto position = std::find_if(siblings.begin(), siblings.end(),
                                     [current](const SchemaNodeRef& sibling) { return sibling.get() == current; });
        // A level whose node is not among its parent's children adds no index, so the path comes
        // out shorter.
        if (position != siblings.end()) path.push_back(static_cast<std::size_t>(position - siblings.begin()));
        current = parent.get();
        parent = current->parent();
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// Follows the path from activeRootNode_ without loading children, so an unloaded level counts as
// having no children. An empty path returns the active root itself. A null root or an index past
// the end returns nullptr.
SchemaNodeRef ComposerState::node(const std::vector<std::size_t>& path) const {
    SchemaNodeRef current = activeRootNode_;
    for (std::size_t index : path) {
        if (!current || index >= current->children().size()) return nullptr;
        current = current->children()[index];
    }
    return current;
}

// Pairs the index path with the root's stateKey and rootRank. rootRank is the number of earlier
// entries in globalDefinitions_ that share that key, so roots with equal keys stay distinct. For
// example, the second of two definitions keyed K gets rank 1.
ComposerState::NodeLocation ComposerState::locate(const SchemaNodeViewModel& node) const {
    NodeLocation location;
    location.path = indexPath(node);
    const SchemaNodeViewModel* root = &node;
    // Climbs to the topmost ancestor; that node is the root whose key and rank are recorded.
    for (auto parent = root->parent(); parent; parent = parent->parent()) root = parent.get();
    location.rootKey = root->stateKey();
    for (const auto& definition : globalDefinitions_) {
        if (definition.get() == root) break;
        if (definition->stateKey() == location.rootKey) ++location.rootRank;
    }
    return location;
}

// Inverse of locate, run against the current globalDefinitions_, so a location taken before a
// rebuild can be found again afterwards. With buildChildren set, unloaded levels are filled by one
// factory that is created on first need. Without it, any unloaded level gives nullptr.
SchemaNodeRef ComposerState::nodeAt(const NodeLocation& location, bool buildChildren) {
    SchemaNodeRef current;
    std::size_t rank = 0;
    for (const auto& definition : globalDefinitions_) {
        if (definition->stateKey() != location.rootKey) continue;
        // The rank counts only definitions whose key matches. A rootRank of 1 therefore picks the
        // second match, whatever lies between the matches.
        if (rank++ == location.rootRank) {
            current = definition;
            break;
        }
    }
    // schema_ and resolver_ are required even for an empty path, because the factory may need
    // them.
    if (!current || !schema_ || !resolver_) return nullptr;
    std::optional<SchemaNodeViewModelFactory> factory;
    for (std::size_t index : location.path) {
        if (!current->areChildrenLoaded()) {
            if (!buildChildren) return nullptr;
            if (!factory) factory.emplace(*schema_, resolver_, schemaNode_);
            factory->loadChildren(current);
        }
        if (index >= current->children().size()) return nullptr;
        current = current->children()[index];
    }
    return current;
}

// Returns the first non-reference definition of that kind and local name, in globalDefinitions_
// order, or nullptr if there is none.
SchemaNodeRef ComposerState::globalDefinition(SchemaNodeKind kind, std::string_view localName) const {
    for (const auto& definition : globalDefinitions_)
        if (definition->kind() == kind && !definition->isReference() && definition->name() == localName) return definition;
    return nullptr;
}

// ---- XML elements ----

XMLElementRef ComposerState::ownElement(const SchemaNodeViewModel& node) {
    auto of = [](const auto& wrapper) -> XMLElementRef { return wrapper ? wrapper->element() : nullptr; };
    // Chooses the element that stands for the node according to its kind. Declarations and
    // definitions come through their wrappers, group and attributeGroup references through the
    // referring element, and wildcards directly. Compositors use the cached element, or else
    // resolve it.
    switch (node.kind().kind()) {
    case SchemaNodeKind::element: return of(node.wrapperElement());
    case SchemaNodeKind::attribute: return of(node.wrapperAttribute());
    case SchemaNodeKind::complexType: return of(node.wrapperComplexType());
    case SchemaNodeKind::simpleType: return of(node.wrapperSimpleType());
    case SchemaNodeKind::group: return node.isReference() ? node.referenceElement() : of(node.wrapperGroup());
    case SchemaNodeKind::attributeGroup:
        return node.isReference() ? node.referenceElement() : of(node.wrapperAttributeGroup());
    case SchemaNodeKind::sequence:
    case SchemaNodeKind::choice:
    case SchemaNodeKind::all:
        return node.compositorElement() ? node.compositorElement()
                                        : resolveCompositorElement(const_cast<SchemaNodeViewModel&>(node));
    case SchemaNodeKind::any:
    case SchemaNodeKind::anyAttribute: return node.wildcardElement();
    }
    // Reached only when kind() holds a value that none of the cases above lists.
    return nullptr;
}

namespace {

// Walks the tree below `root` without recursion; `visit` gets each element with its
// parent and the element-child indices leading to it, and stops the walk by
// returning true.
template <class Visit> bool walkElements(const XMLElementRef& root, Visit visit) {
    // One open element: its element children taken when it was pushed, and the index of the next
    // child to visit.
    struct Level {
        const XMLElement* element;
        std::vector<XMLElementRef> children;
        std::size_t next = 0;
    };
    std::vector<Level> stack;
    stack.push_back({root.get(), root->childElements()});
    std::vector<std::size_t> path;
    while (!stack.empty()) {
        Level& level = stack.back();
        // An exhausted level is popped along with the index that led into it. The root level has
        // no such index, so the path is already empty when the root is popped.
        if (level.next == level.children.size()) {
            stack.pop_back();
            if (!path.empty()) path.pop_back();
            continue;
        }
        const std::size_t index = level.next++;
        XMLElementRef child = level.children[index];
        path.push_back(index);
        // Visits in pre-order, each parent before its children. The path counts element children
        // only. For example, the first child of the root's second child is visited with [1, 0].
        if (visit(*level.element, child, path)) return true;
        stack.push_back({child.get(), child->childElements()});
    }
    return false;
}

} // namespace

std::optional<std::vector<std::size_t>> ComposerState::elementPath(const XMLElement& element) const {
    if (!schemaNode_) return std::nullopt;
    // The schema element itself has the empty path. nullopt means there is no schema, or the
    // element is not in its tree.
    if (schemaNode_->element().get() == &element) return std::vector<std::size_t>{};
    std::optional<std::vector<std::size_t>> found;
    walkElements(schemaNode_->element(), [&](const XMLElement&, const XMLElementRef& child, const auto& path) {
        if (child.get() != &element) return false;
        found = path;
        return true;
    });
    return found;
}

// Mirror of elementPath. It finds the same element again as long as the element structure along
// the path is unchanged. Any index out of range gives nullptr.
XMLElementRef ComposerState::elementAt(const std::vector<std::size_t>& path) const {
    if (!schemaNode_) return nullptr;
    XMLElementRef current = schemaNode_->element();
    for (std::size_t index : path) {
        auto children = current->childElements();
        if (index >= children.size()) return nullptr;
        current = children[index];
    }
    return current;
}

XMLElementRef ComposerState::parentElement(const XMLElement& element) const {
    if (!schemaNode_) return nullptr;
    XMLElementRef parent;
    const XMLElement* found = nullptr;
    // The first walk learns the parent only as a raw pointer, from the visitor's holder argument.
    walkElements(schemaNode_->element(), [&](const XMLElement& holder, const XMLElementRef& child, const auto&) {
        if (child.get() != &element) return false;
        found = &holder;
        return true;
    });
    if (!found) return nullptr;
    // The schema element is never visited as a child, so its handle is returned directly.
    if (found == schemaNode_->element().get()) return schemaNode_->element();
    // The walk knows the parent only as an object; find its shared handle again.
    walkElements(schemaNode_->element(), [&](const XMLElement&, const XMLElementRef& child, const auto&) {
        if (child.get() != found) return false;
        parent = child;
        return true;
    });
    return parent;
}

bool ComposerState::isTopLevel(const XMLElement& element) const {
    if (!schemaNode_) return false;
    const auto& children = schemaNode_->element()->children();
    // Only direct children of the schema element count. Non-element nodes yield no element from
    // asElement and so never match.
    return std::any_of(children.begin(), children.end(), [&](const XMLNode& node) { return node.asElement() == &element; });
}

// ---- Names ----

std::optional<std::string> ComposerState::qualifiedNameProblem(std::string_view name) const {
    // Returns a message for a name that cannot be used, or nullopt when it can. An unprefixed name
    // passes with no namespace check. The xml prefix is bound by XML itself, so it passes
    // undeclared. Any other prefix must be declared on the schema element, so "tns:Item" passes
    // only if tns is declared there.
    if (!XMLName::isQualifiedName(name)) return "“" + std::string(name) + "” is not a name XML Schema can refer to.";
    const auto colon = name.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view prefix = name.substr(0, colon);
    if (prefix == "xml") return std::nullopt;
    if (schemaNode_ && declaredNamespaces(*schemaNode_->element()).contains(prefix)) return std::nullopt;
    return "The prefix “" + std::string(prefix) + "” of “" + std::string(name) + "” is not declared in this schema.";
}

// Builds the text that refers to a local name of this schema's target namespace. When there is a
// target namespace and it has a prefix, the result is prefix:name. Otherwise a bare name works
// only if the default namespace equals the target, with an absent one read as empty. nullopt means
// no form reaches the target.
std::optional<std::string> ComposerState::referenceText(std::string_view localName) const {
    if (!schemaNode_) return std::nullopt;
    const std::string target = schemaNode_->targetNamespace().value_or("");
    if (!target.empty())
        if (auto prefix = targetNamespacePrefix()) return *prefix + ":" + std::string(localName);
    // A name without a prefix is in the default namespace.
    const auto declarations = declaredNamespaces(*schemaNode_->element());
    const std::string* defaultNamespace = declarations.find("");
    if ((defaultNamespace ? *defaultNamespace : std::string()) == target) return std::string(localName);
    return std::nullopt;
}

// Accepts a reference only when its prefix, or the missing prefix, is bound on the schema element
// to the target namespace, and then returns the part after the colon. For example, "tns:Item" with
// tns bound to the target gives "Item".
std::optional<std::string> ComposerState::ownLocalName(std::string_view qualifiedName) const {
    if (!schemaNode_) return std::nullopt;
    const std::string target = schemaNode_->targetNamespace().value_or("");
    const auto declarations = declaredNamespaces(*schemaNode_->element());
    const auto colon = qualifiedName.find(':');
    const std::string prefix(colon == std::string_view::npos ? std::string_view() : qualifiedName.substr(0, colon));
    const std::string* bound = declarations.find(prefix);
    if ((bound ? *bound : std::string()) != target) return std::nullopt;
    return std::string(colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1));
}

} // namespace XSDComposer
