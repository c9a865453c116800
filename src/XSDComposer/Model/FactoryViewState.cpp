// Carrying view state from an old node tree to its rebuilt twin, and finding the XML
// element of a compositor.
#include "XSDComposer/Model/SchemaNodeViewModelFactory.h"

#include "XMLApiKit/XSDNodeSupport.h"

#include <unordered_map>
#include <utility>

namespace XSDComposer {

using namespace XMLApiKit;

namespace {

// The nodes by state key; the first of several with one key wins.
std::unordered_map<std::string, SchemaNodeRef> byStateKey(const std::vector<SchemaNodeRef>& nodes) {
    std::unordered_map<std::string, SchemaNodeRef> index;
    for (const auto& node : nodes) index.emplace(node->stateKey(), node);
    return index;
}

} // namespace

std::vector<SchemaNodeRef> SchemaNodeViewModelFactory::carryOverViewState(const std::vector<SchemaNodeRef>& old,
                                                                          const std::vector<SchemaNodeRef>& fresh) {
    const auto twins = byStateKey(old);
    for (const auto& node : fresh)
        if (auto twin = twins.find(node->stateKey()); twin != twins.end()) transferViewState(twin->second, node);
    return fresh;
}

void SchemaNodeViewModelFactory::transferViewState(const SchemaNodeRef& from, const SchemaNodeRef& to) {
    // Pairs of twins still to visit, in the order a recursive walk would take them.
    std::vector<std::pair<SchemaNodeRef, SchemaNodeRef>> pending{{from, to}};
    while (!pending.empty()) {
        auto [old, fresh] = std::move(pending.back());
        pending.pop_back();
        fresh->setExpanded(old->isExpanded());
        fresh->setSelected(old->isSelected());
        if (!fresh->isReadOnly()) fresh->setReadOnly(old->isReadOnly());
        fresh->setFrame(old->frame());
        if (!fresh->areChildrenLoaded() && old->areChildrenLoaded()) {
            // The old children themselves move over: what was opened stays open.
            fresh->setChildren(old->children());
            fresh->setChildrenLoaded(true);
            continue;
        }
        const auto twins = byStateKey(old->children());
        const auto& children = fresh->children();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            if (auto twin = twins.find((*child)->stateKey()); twin != twins.end())
                pending.emplace_back(twin->second, *child);
    }
}

XMLElementRef SchemaNodeViewModelFactory::findCompositorElement(std::string_view localName, std::int64_t offset,
                                                                const XMLElement& root) const {
    const std::string wanted = xsdName(xsdPrefix_, localName);
    auto holdsOffset = [offset](const XMLElement& element) {
        for (const auto& child : element.children())
            if (child.isElement() && child.element()->range().openingTagStart.offset == offset) return true;
        return false;
    };
    // Depth first in document order: an element is tested before its descendants,
    // which come before its later siblings. The root itself is not tested.
    std::vector<XMLElementRef> pending;
    auto pushChildren = [&pending](const XMLElement& element) {
        const auto& children = element.children();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            if (child->isElement()) pending.push_back(child->element());
    };
    pushChildren(root);
    while (!pending.empty()) {
        XMLElementRef element = std::move(pending.back());
        pending.pop_back();
        if (element->name() == wanted && holdsOffset(*element)) return element;
        pushChildren(*element);
    }
    return nullptr;
}

} // namespace XSDComposer
