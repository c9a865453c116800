/*
 * Implements element construction, the side record of namespace declarations and attribute marks,
 * and the whole-tree operations. Destruction, deep copy, offset shifting and equality each keep an
 * explicit stack of pending elements instead of recursing, so their stack use does not grow with
 * nesting depth. Declarations and marks share one immutable record that setRareFields replaces as
 * a whole. Because every change builds a new record, a deep copy can point at the same one.
 */
#include "XMLApiKit/XMLElement.h"

#include <algorithm>
#include <utility>

namespace XMLApiKit {

namespace {
// Handed back by reference when rare_ is null, so the accessors return a const reference without
// allocating.
const StringDictionary noDeclarations;
const ReferenceOffsets noReferences;

// For elements whose attributes are equal: whether the same values hold references.
bool sameAttributeReferences(const XMLElement& a, const XMLElement& b) {
    // With no marks on either side, every attribute's references are empty. Looking only at a's
    // attributes is enough because sameOwnFields has already found both attribute dictionaries
    // equal, and its && stops before this call otherwise.
    if (!a.hasMarkedAttributes() && !b.hasMarkedAttributes()) return true;
    return std::all_of(a.attributes().begin(), a.attributes().end(), [&](const auto& attribute) {
        return a.attributeReferences(attribute.first) == b.attributeReferences(attribute.first);
    });
}

// Own fields only; children are compared by the caller, pair by pair.
bool sameOwnFields(const XMLElement& a, const XMLElement& b) {
    // The children count is compared here so that operator== can index both child lists with the
    // same index. The range is compared too, so identical content read from different positions is
    // unequal.
    return a.name() == b.name() && a.attributes() == b.attributes() && a.children().size() == b.children().size() &&
           a.range() == b.range() && a.prefix() == b.prefix() && a.localName() == b.localName() &&
           a.namespaceURI() == b.namespaceURI() && a.namespaceDeclarations() == b.namespaceDeclarations() &&
           sameAttributeReferences(a, b);
}
} // namespace

XMLElement::XMLElement(std::string name, StringDictionary attributes, std::vector<XMLNode> children, SourceRange range,
                       std::optional<std::string> prefix, std::optional<std::string> localName,
                       std::optional<std::string> namespaceURI, StringDictionary namespaceDeclarations)
    : name_(std::move(name)), attributes_(std::move(attributes)), children_(std::move(children)), range_(range),
      naming_(std::make_shared<const ElementNaming>(
          ElementNaming{std::move(prefix), localName ? std::move(*localName) : name_, std::move(namespaceURI)})) {
    // An empty dictionary leaves rare_ null, so an element without declarations carries only a
    // null pointer.
    if (!namespaceDeclarations.empty()) setRareFields(std::move(namespaceDeclarations), {});
}

XMLElement::XMLElement(std::string name, std::shared_ptr<const ElementNaming> naming, StringDictionary attributes,
                       std::vector<XMLNode> children, SourceRange range, StringDictionary namespaceDeclarations)
    : name_(std::move(name)), attributes_(std::move(attributes)), children_(std::move(children)), range_(range),
      naming_(std::move(naming)) {
    if (!namespaceDeclarations.empty()) setRareFields(std::move(namespaceDeclarations), {});
}

// Resetting to null when both parts are empty keeps rare_ null exactly when there is nothing rare,
// which hasMarkedAttributes relies on.
void XMLElement::setRareFields(StringDictionary namespaceDeclarations, std::vector<MarkedValue> attributeMarks) {
    if (namespaceDeclarations.empty() && attributeMarks.empty())
        rare_.reset();
    else
        rare_ = std::make_shared<const RareFields>(
            RareFields{std::move(namespaceDeclarations), std::move(attributeMarks)});
}

// A child whose use_count is 1 is held only by this tree. Moving it into the stack empties the
// parent's slot, and its own destructor later finds only moved-out children to release. Shared
// children are left whole to their other holders.
XMLElement::~XMLElement() {
    // Releasing the children one level at a time keeps a deep tree from recursing
    // through nested destructors. Only elements nobody else holds are taken apart.
    std::vector<XMLElementRef> doomed;
    auto takeChildren = [&doomed](std::vector<XMLNode>& children) {
        for (auto& child : children) {
            if (auto* ref = std::get_if<XMLElementRef>(&child.payload_); ref && ref->use_count() == 1)
                doomed.push_back(std::move(*ref));
        }
    };
    takeChildren(children_);
    while (!doomed.empty()) {
        XMLElementRef element = std::move(doomed.back());
        doomed.pop_back();
        takeChildren(element->children_);
    }
}

const StringDictionary& XMLElement::namespaceDeclarations() const {
    return rare_ ? rare_->namespaceDeclarations : noDeclarations;
}

// A mark counts only while the attribute still holds the value it was marked on. If "a&nbsp;b" was
// marked and the value is then set to "x", or the attribute is removed, no references are
// returned.
const ReferenceOffsets& XMLElement::attributeReferences(std::string_view name) const {
    if (!rare_) return noReferences;
    for (const auto& marked : rare_->attributeMarks) {
        if (marked.name != name) continue;
        const std::string* value = attributes_.find(name);
        return value && *value == marked.value ? marked.references : noReferences;
    }
    return noReferences;
}

// The old marks are copied because the record is never changed in place. Any earlier mark for the
// name is dropped, so there is at most one per name. An absent attribute or empty offsets only
// remove. The current value is stored so that a later change voids the mark.
void XMLElement::markAttributeReferences(std::string name, ReferenceOffsets references) {
    std::vector<MarkedValue> marks = rare_ ? rare_->attributeMarks : std::vector<MarkedValue>{};
    std::erase_if(marks, [&](const MarkedValue& marked) { return marked.name == name; });
    if (const std::string* value = attributes_.find(name); value && !references.empty())
        marks.push_back({std::move(name), *value, std::move(references)});
    setRareFields(namespaceDeclarations(), std::move(marks));
}

std::vector<XMLElementRef> XMLElement::childElements() const {
    std::vector<XMLElementRef> result;
    for (const auto& child : children_)
        if (child.isElement()) result.push_back(child.element());
    return result;
}

// Only the offset of each end changes; a zero delta returns at once without walking.
void XMLElement::shiftOffsets(std::int64_t delta) {
    if (delta == 0) return;
    std::vector<XMLElement*> pending{this};
    while (!pending.empty()) {
        XMLElement* element = pending.back();
        pending.pop_back();
        element->range_.openingTagStart.offset += delta;
        element->range_.closingTagEnd.offset += delta;
        for (const auto& child : element->children_)
            if (auto* e = child.asElement()) pending.push_back(e);
    }
}

XMLElementRef XMLElement::deepCopy() const {
    // Empty declarations keep the constructor from building a record. The source's record and
    // naming are then shared, which is safe because neither is changed in place.
    auto shallowCopy = [](const XMLElement& source) {
        auto copy = std::make_shared<XMLElement>(source.name_, source.naming_, source.attributes_,
                                                 std::vector<XMLNode>{}, source.range_, StringDictionary{});
        copy->rare_ = source.rare_;
        return copy;
    };
    XMLElementRef root = shallowCopy(*this);
    std::vector<std::pair<const XMLElement*, XMLElement*>> pending{{this, root.get()}};
    while (!pending.empty()) {
        auto [source, copy] = pending.back();
        pending.pop_back();
        copy->children_.reserve(source->children_.size());
        // Element children get fresh shallow copies and are queued for their own children. Every
        // other node is copied as an XMLNode, whose boxed kinds share their immutable payload.
        for (const auto& child : source->children_) {
            if (const XMLElement* e = child.asElement()) {
                XMLElementRef childCopy = shallowCopy(*e);
                pending.emplace_back(e, childCopy.get());
                copy->children_.push_back(XMLNode::element(std::move(childCopy)));
            } else {
                copy->children_.push_back(child);
            }
        }
    }
    return root;
}

bool operator==(const XMLElement& a, const XMLElement& b) {
    // Element pairs are queued instead of compared through XMLNode's operator==, which would start
    // a fresh walk for each child. Because sameOwnFields runs first for each pair, the children
    // counts are known equal before indexing.
    std::vector<std::pair<const XMLElement*, const XMLElement*>> pending{{&a, &b}};
    while (!pending.empty()) {
        auto [x, y] = pending.back();
        pending.pop_back();
        if (!sameOwnFields(*x, *y)) return false;
        for (std::size_t i = 0; i < x->children().size(); ++i) {
            const XMLNode& cx = x->children()[i];
            const XMLNode& cy = y->children()[i];
            if (cx.kind() != cy.kind()) return false;
            if (cx.isElement()) {
                pending.emplace_back(cx.asElement(), cy.asElement());
            } else if (!(cx == cy)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace XMLApiKit
