/*
 * Implements the diagram node. Most setters store a value and emit its change signal through one
 * of three helpers that differ only in how they judge equality. The tree setters link each listed
 * child back to this node. The derived queries walk the tree with explicit stacks or queues
 * instead of recursion. Children are held strongly and parents weakly, so the destructor unwinds a
 * subtree it alone holds one node at a time. expand and adoptChildren copy a child list before
 * signalling, because signal receivers may alter it.
 */
#include "XSDComposer/Model/SchemaNodeViewModel.h"

#include <utility>

namespace XSDComposer {

using namespace XMLApiKit;

// The constructor needs a Passkey, which only this class can build. This makes every node live in
// a shared_ptr, which adoptChildren and expand rely on when they call shared_from_this.
SchemaNodeRef SchemaNodeViewModel::make(Platform::UUID id, SchemaNodeKind kind, std::string name,
                                        std::optional<std::string> typeName,
                                        std::optional<std::string> occurrenceText) {
    return std::make_shared<SchemaNodeViewModel>(Passkey(), id, kind, std::move(name), std::move(typeName),
                                                 std::move(occurrenceText));
}

SchemaNodeViewModel::SchemaNodeViewModel(Passkey, Platform::UUID id, SchemaNodeKind kind, std::string name,
                                         std::optional<std::string> typeName,
                                         std::optional<std::string> occurrenceText)
    : id_(id), kind_(kind), name_(std::move(name)), typeName_(std::move(typeName)),
      occurrenceText_(std::move(occurrenceText)) {}

SchemaNodeViewModel::~SchemaNodeViewModel() {
    // Children that nobody else holds are taken apart here, one at a time, instead of
    // through nested destructors.
    std::vector<SchemaNodeRef> pending = std::move(children_);
    while (!pending.empty()) {
        SchemaNodeRef node = std::move(pending.back());
        pending.pop_back();
        // A node is unpacked only when this stack holds its last strong reference. A node still
        // held by the selection, the canvas or a new tree is only released, and stays whole. An
        // unpacked node's children go onto the stack and its vector is cleared, so its own
        // destructor finds nothing to recurse into.
        if (node.use_count() == 1) {
            for (auto& child : node->children_) pending.push_back(std::move(child));
            node->children_.clear();
        }
    }
}

// ---- Assignment ----

template <class Value>
void SchemaNodeViewModel::assign(Value& stored, Value value, Signal changed) {
    // Uses the value type's operator==. An equal value leaves the stored one in place and emits
    // nothing.
    if (stored == value) return;
    stored = std::move(value);
    emit(this->*changed)();
}

template <class Record>
void SchemaNodeViewModel::assignRecord(std::shared_ptr<const Record>& stored, std::optional<Record> record,
                                       Signal changed) {
    // Equality is judged before the store: equal when both are absent, or when both are present
    // with equal contents. For example, stored null and record absent counts as equal, stays null
    // and emits nothing.
    const bool equal = stored ? record && *stored == *record : !record;
    // The record is boxed anew and replaces the old box even when its contents are equal; only the
    // signal depends on equality.
    stored = record ? std::make_shared<const Record>(std::move(*record)) : nullptr;
    if (!equal) emit(this->*changed)();
}

void SchemaNodeViewModel::assignElement(XMLElementRef& stored, XMLElementRef element, Signal changed) {
    // Equal means the same pointer (two nulls included), or both non-null and equal as whole
    // element trees. The new pointer is stored either way.
    const bool equal = stored == element || (stored && element && *stored == *element);
    stored = std::move(element);
    if (!equal) emit(this->*changed)();
}

void SchemaNodeViewModel::setName(std::string name) { assign(name_, std::move(name), &SchemaNodeViewModel::nameChanged); }
void SchemaNodeViewModel::setTypeName(std::optional<std::string> typeName) {
    assign(typeName_, std::move(typeName), &SchemaNodeViewModel::typeNameChanged);
}
void SchemaNodeViewModel::setOccurrenceText(std::optional<std::string> text) {
    assign(occurrenceText_, std::move(text), &SchemaNodeViewModel::occurrenceTextChanged);
}

void SchemaNodeViewModel::setChildren(std::vector<SchemaNodeRef> children) {
    children_ = std::move(children);
    // Signals before the children are linked, so a childrenChanged receiver still sees each new
    // child's earlier parent. Children that were dropped keep their link to this node.
    emit childrenChanged();
    adoptChildren();
}

void SchemaNodeViewModel::appendChild(SchemaNodeRef child) {
    children_.push_back(std::move(child));
    emit childrenChanged();
    adoptChildren();
}

void SchemaNodeViewModel::adoptChildren() {
    // shared_from_this needs this node to be owned by a shared_ptr, which make() ensures. Every
    // listed child is re-linked and signals, even one already linked here.
    const auto self = shared_from_this();
    // A copy: a parent signal's receiver may change this node's children.
    const auto children = children_;
    for (const auto& child : children) child->setParent(self);
}

void SchemaNodeViewModel::setParent(const SchemaNodeRef& parent) {
    // Signals on every call, even when the parent is unchanged.
    parent_ = parent;
    emit parentChanged();
}

void SchemaNodeViewModel::setExpanded(bool value) { assign(isExpanded_, value, &SchemaNodeViewModel::isExpandedChanged); }
void SchemaNodeViewModel::setSelected(bool value) { assign(isSelected_, value, &SchemaNodeViewModel::isSelectedChanged); }
void SchemaNodeViewModel::setCircularReference(bool value) {
    assign(isCircularReference_, value, &SchemaNodeViewModel::isCircularReferenceChanged);
}
void SchemaNodeViewModel::setChildrenLoaded(bool value) {
    assign(areChildrenLoaded_, value, &SchemaNodeViewModel::areChildrenLoadedChanged);
}
void SchemaNodeViewModel::setReference(bool value) { assign(isReference_, value, &SchemaNodeViewModel::isReferenceChanged); }
void SchemaNodeViewModel::setReferenceName(std::optional<std::string> name) {
    assign(referenceName_, std::move(name), &SchemaNodeViewModel::referenceNameChanged);
}
void SchemaNodeViewModel::setReadOnly(bool value) { assign(isReadOnly_, value, &SchemaNodeViewModel::isReadOnlyChanged); }
void SchemaNodeViewModel::setPlaceholder(bool value) {
    assign(isPlaceholder_, value, &SchemaNodeViewModel::isPlaceholderChanged);
}
void SchemaNodeViewModel::setWarning(std::optional<std::string> warning) {
    assign(warning_, std::move(warning), &SchemaNodeViewModel::warningChanged);
}
void SchemaNodeViewModel::setScopeOrigin(std::optional<ScopeOrigin> origin) {
    assign(scopeOrigin_, std::move(origin), &SchemaNodeViewModel::scopeOriginChanged);
}
void SchemaNodeViewModel::setNestedScopeOrigin(std::optional<ScopeOrigin> origin) {
    assign(nestedScopeOrigin_, std::move(origin), &SchemaNodeViewModel::nestedScopeOriginChanged);
}
void SchemaNodeViewModel::setFrame(const QRectF& frame) {
    // Exact equality; QRectF's own comparison allows for rounding.
    if (frame_.x() == frame.x() && frame_.y() == frame.y() && frame_.width() == frame.width() &&
        frame_.height() == frame.height())
        return;
    frame_ = frame;
    emit frameChanged();
}
void SchemaNodeViewModel::setSubtreeSize(const QSizeF& size) {
    // Equal width and height; QSizeF's own comparison allows for rounding.
    if (subtreeSize_.width() == size.width() && subtreeSize_.height() == size.height()) return;
    subtreeSize_ = size;
    emit subtreeSizeChanged();
}

void SchemaNodeViewModel::setXSDElement(std::optional<XSDElement> record) {
    assignRecord(xsdElement_, std::move(record), &SchemaNodeViewModel::xsdElementChanged);
}
void SchemaNodeViewModel::setXSDComplexType(std::optional<XSDComplexType> record) {
    assignRecord(xsdComplexType_, std::move(record), &SchemaNodeViewModel::xsdComplexTypeChanged);
}
void SchemaNodeViewModel::setXSDSimpleType(std::optional<XSDSimpleType> record) {
    assignRecord(xsdSimpleType_, std::move(record), &SchemaNodeViewModel::xsdSimpleTypeChanged);
}
void SchemaNodeViewModel::setXSDAttribute(std::optional<XSDAttribute> record) {
    assignRecord(xsdAttribute_, std::move(record), &SchemaNodeViewModel::xsdAttributeChanged);
}
void SchemaNodeViewModel::setXSDGroup(std::optional<XSDGroup> record) {
    assignRecord(xsdGroup_, std::move(record), &SchemaNodeViewModel::xsdGroupChanged);
}
void SchemaNodeViewModel::setXSDAttributeGroup(std::optional<XSDAttributeGroup> record) {
    assignRecord(xsdAttributeGroup_, std::move(record), &SchemaNodeViewModel::xsdAttributeGroupChanged);
}
void SchemaNodeViewModel::setXSDAnyElement(std::optional<XSDAnyElement> record) {
    assignRecord(xsdAnyElement_, std::move(record), &SchemaNodeViewModel::xsdAnyElementChanged);
}

void SchemaNodeViewModel::setWrapperElement(std::optional<XSDElementNode> wrapper) {
    // Wrappers are never compared: every assignment signals.
    wrapperElement_ = std::move(wrapper);
    emit wrapperElementChanged();
}
void SchemaNodeViewModel::setWrapperComplexType(std::optional<XSDComplexTypeNode> wrapper) {
    wrapperComplexType_ = std::move(wrapper);
    emit wrapperComplexTypeChanged();
}
void SchemaNodeViewModel::setWrapperSimpleType(std::optional<XSDSimpleTypeNode> wrapper) {
    wrapperSimpleType_ = std::move(wrapper);
    emit wrapperSimpleTypeChanged();
}
void SchemaNodeViewModel::setWrapperAttribute(std::optional<XSDAttributeNode> wrapper) {
    wrapperAttribute_ = std::move(wrapper);
    emit wrapperAttributeChanged();
}
void SchemaNodeViewModel::setWrapperGroup(std::optional<XSDGroupNode> wrapper) {
    wrapperGroup_ = std::move(wrapper);
    emit wrapperGroupChanged();
}
void SchemaNodeViewModel::setWrapperAttributeGroup(std::optional<XSDAttributeGroupNode> wrapper) {
    wrapperAttributeGroup_ = std::move(wrapper);
    emit wrapperAttributeGroupChanged();
}

void SchemaNodeViewModel::setCompositorElement(XMLElementRef element) {
    assignElement(compositorElement_, std::move(element), &SchemaNodeViewModel::compositorElementChanged);
}
void SchemaNodeViewModel::setWildcardElement(XMLElementRef element) {
    assignElement(wildcardElement_, std::move(element), &SchemaNodeViewModel::wildcardElementChanged);
}
void SchemaNodeViewModel::setReferenceElement(XMLElementRef element) {
    assignElement(referenceElement_, std::move(element), &SchemaNodeViewModel::referenceElementChanged);
}

// ---- Derived ----

std::vector<SchemaNodeRef> SchemaNodeViewModel::visibleChildren() const {
    // Returns a copy, so a caller may keep it while the tree changes.
    return isExpanded_ ? children_ : std::vector<SchemaNodeRef>{};
}

std::string SchemaNodeViewModel::stateKey() const {
    // Nodes of one kind and name get the same key; nothing here tells them apart.
    std::string key(kind_.rawValue());
    key += ':';
    key += name_;
    return key;
}

std::set<std::string> SchemaNodeViewModel::ancestorKeys() const {
    std::set<std::string> keys;
    // Locks each weak parent link in turn. The walk ends at a root or at a parent already
    // released. Ancestors with equal keys collapse into one entry.
    for (auto node = parent(); node; node = node->parent()) keys.insert(node->stateKey());
    return keys;
}

std::size_t SchemaNodeViewModel::depth() const {
    std::size_t levels = 0;
    // Counted by the same walk, so a parent already released ends the count early.
    for (auto node = parent(); node; node = node->parent()) ++levels;
    return levels;
}

std::vector<SchemaNodeRef> SchemaNodeViewModel::allDescendants() const {
    std::vector<SchemaNodeRef> nodes(children_.begin(), children_.end());
    // The vector doubles as the queue: next walks forward while grandchildren are appended, which
    // gives breadth-first order. For example, children A and B, where A has child C, give A, B, C.
    // grandchildren refers to a node's own member, not to an entry of nodes, so the insert's
    // reallocation leaves it valid.
    for (std::size_t next = 0; next < nodes.size(); ++next) {
        const auto& grandchildren = nodes[next]->children_;
        nodes.insert(nodes.end(), grandchildren.begin(), grandchildren.end());
    }
    return nodes;
}

std::string SchemaNodeViewModel::tooltipText() const {
    std::string text;
    // Compositors show only their name, with no kind prefix. For example, element Order of type
    // OrderType with occurrence 0..* gives "Element: Order (OrderType) [0..*]".
    if (!kind_.isCompositor()) {
        text += kind_.displayName();
        text += ": ";
    }
    text += name_;
    if (typeName_) text += " (" + *typeName_ + ")";
    if (occurrenceText_) text += " [" + *occurrenceText_ + "]";
    if (warning_) text += "\n\u26A0 " + *warning_;
    // Documentation that is present but empty adds no line.
    if (auto documentation = this->documentation(); documentation && !documentation->empty())
        text += "\n" + *documentation;
    return text;
}

std::optional<std::string> SchemaNodeViewModel::documentation() const {
    auto of = [](const auto& wrapper) { return wrapper ? wrapper->documentation() : std::nullopt; };
    // Compositors and wildcards have no documentation here, and neither does a kind whose wrapper
    // is unset.
    switch (kind_.kind()) {
    case SchemaNodeKind::element: return of(wrapperElement_);
    case SchemaNodeKind::complexType: return of(wrapperComplexType_);
    case SchemaNodeKind::simpleType: return of(wrapperSimpleType_);
    case SchemaNodeKind::group: return of(wrapperGroup_);
    case SchemaNodeKind::attributeGroup: return of(wrapperAttributeGroup_);
    case SchemaNodeKind::attribute: return of(wrapperAttribute_);
    default: return std::nullopt;
    }
}

std::optional<std::int64_t> SchemaNodeViewModel::sourceLine() const {
    // The first element found wins: the compositor element, then the wildcard element, then the
    // wrappers in the order listed, then the reference element. So a group reference that also has
    // a group wrapper reports the line of the wrapper's element, not the line of the ref element.
    const XMLElement* element = compositorElement_ ? compositorElement_.get() : wildcardElement_.get();
    auto take = [&element](const auto& wrapper) {
        if (!element && wrapper) element = wrapper->element().get();
    };
    take(wrapperElement_);
    take(wrapperComplexType_);
    take(wrapperSimpleType_);
    take(wrapperAttribute_);
    take(wrapperGroup_);
    take(wrapperAttributeGroup_);
    if (!element) element = referenceElement_.get();
    if (!element) return std::nullopt;
    return element->range().openingTagStart.line;
}

void SchemaNodeViewModel::expand(std::int64_t depth, std::int64_t level) {
    // Depth first in tree order, as a recursive walk would visit the nodes.
    // Held strongly: a receiver of the expansion signal may change the tree.
    std::vector<std::pair<SchemaNodeRef, std::int64_t>> pending{{shared_from_this(), level}};
    // A node's level counts up from level, and a node opens when its level is below depth. For
    // example, with depth 2 and level 0, this node (0) and its children (1) open, while
    // grandchildren (2) that have children close.
    while (!pending.empty()) {
        auto [node, nodeLevel] = std::move(pending.back());
        pending.pop_back();
        // Skipped without being pushed further, and its flag is left as it was.
        if (node->children_.empty()) continue;
        node->setExpanded(nodeLevel < depth);
        // Copied after the signal, so the nodes pushed are the children as they stand once the
        // receivers of setExpanded have run.
        const auto children = node->children_;
        for (auto child = children.rbegin(); child != children.rend(); ++child) pending.emplace_back(*child, nodeLevel + 1);
    }
}

void SchemaNodeViewModel::toggleExpanded() {
    if (children_.empty()) return;
    // Flips the flag directly and always signals, unlike setExpanded, which compares first.
    isExpanded_ = !isExpanded_;
    emit isExpandedChanged();
}

} // namespace XSDComposer
