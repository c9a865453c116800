/*
 * Implements the compositor edits that rely on Self's lookups and explicitly instantiates them for
 * the complex type and group wrappers. These instantiations match the extern declarations in the
 * header, so other units use them rather than instantiating their own.
 */
#include "XMLApiKit/XSDCompositorOperations.h"

#include "XMLApiKit/XSDComplexTypeNode.h"
#include "XMLApiKit/XSDElementNode.h"
#include "XMLApiKit/XSDGroupNode.h"

#include <algorithm>

namespace XMLApiKit {

template <class Self>
CompositorEdit XSDCompositorOperations<Self>::appendTo(XSDCompositorKind kind, const XSDElementNode& node) {
    // Going through addCompositor passes its refusals to the caller unchanged, and in that case
    // nothing is appended.
    auto edit = self().addCompositor(kind);
    if (edit) edit.compositor()->children().push_back(XMLNode::element(node.element()));
    return edit;
}

template <class Self>
CompositorEdit XSDCompositorOperations<Self>::removeFrom(XSDCompositorKind kind, const XMLElementRef& element) {
    auto compositor = self().compositorElement(kind);
    if (!compositor) return CompositorEdit::refused(CompositorEdit::Refusal::noCompositor, place(kind));
    auto& children = compositor->children();
    // Matching is by object identity. An equal-looking element that is a different object counts
    // as not a child, and notAChild is returned.
    auto isIt = [&element](const XMLNode& node) { return node.asElement() == element.get(); };
    if (std::none_of(children.begin(), children.end(), isIt))
        return CompositorEdit::refused(CompositorEdit::Refusal::notAChild, place(kind));
    std::erase_if(children, isIt);
    return CompositorEdit::done(std::move(compositor));
}

template <class Self>
CompositorEdit XSDCompositorOperations<Self>::setElements(XSDCompositorKind kind,
                                                          const std::vector<XMLElementRef>& elements) {
    auto compositor = self().compositorElement(kind);
    if (!compositor) return CompositorEdit::refused(CompositorEdit::Refusal::noCompositor, place(kind));
    auto& children = compositor->children();
    // Only element children are dropped; text and comments keep their order ahead of the appended
    // elements. An empty list leaves the compositor with no element children.
    std::erase_if(children, [](const XMLNode& node) { return node.isElement(); });
    for (const auto& element : elements) children.push_back(XMLNode::element(element));
    return CompositorEdit::done(std::move(compositor));
}

template class XSDCompositorOperations<XSDComplexTypeNode>;
template class XSDCompositorOperations<XSDGroupNode>;

} // namespace XMLApiKit
