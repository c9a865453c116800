#pragma once

#include "XMLApiKit/CompositorEdit.h"
#include "XMLApiKit/XMLElement.h"

#include <optional>
#include <vector>

namespace XMLApiKit {

class XSDElementNode;

// The compositor edits a complex type and a named group share: each kind of model
// group (sequence, choice, all) can be found, made, appended to, removed from and
// reordered. A container holds one model group: making or appending to a kind other
// than the one it has is refused, never a second model beside the first.
//
// Every operation answers what it did (CompositorEdit): the compositor it changed
// or made, or why it left the tree unchanged.
//
// Self supplies where its compositors live:
//   XMLElementRef compositorElement(XSDCompositorKind) const: the existing one, or null;
//   CompositorEdit addCompositor(XSDCompositorKind): it, made when allowed;
//   static constexpr std::string_view compositorContainer: "type" or "group".
template <class Self>
class XSDCompositorOperations {
public:
    // The element children of the compositor of that kind; absent without one.
    std::optional<std::vector<XMLElementRef>> compositorChildren(XSDCompositorKind kind) const {
        auto compositor = self().compositorElement(kind);
        if (!compositor) return std::nullopt;
        return compositor->childElements();
    }
    // The declaration's element as the compositor's last child; the compositor is
    // made first when the container has no model group yet.
    CompositorEdit appendTo(XSDCompositorKind kind, const XSDElementNode& node);
    // Removes this very element object from the compositor.
    CompositorEdit removeFrom(XSDCompositorKind kind, const XMLElementRef& element);
    // The compositor's children become its non-element children in their order,
    // followed by the given elements: reordering, and dropping the elements left out.
    CompositorEdit setElements(XSDCompositorKind kind, const std::vector<XMLElementRef>& elements);

    XMLElementRef sequenceElement() const { return self().compositorElement(XSDCompositorKind::sequence); }
    XMLElementRef choiceElement() const { return self().compositorElement(XSDCompositorKind::choice); }
    XMLElementRef allElement() const { return self().compositorElement(XSDCompositorKind::all); }
    std::optional<std::vector<XMLElementRef>> sequenceChildren() const {
        return compositorChildren(XSDCompositorKind::sequence);
    }
    std::optional<std::vector<XMLElementRef>> choiceChildren() const {
        return compositorChildren(XSDCompositorKind::choice);
    }
    std::optional<std::vector<XMLElementRef>> allChildren() const { return compositorChildren(XSDCompositorKind::all); }

    CompositorEdit addSequence() { return self().addCompositor(XSDCompositorKind::sequence); }
    CompositorEdit addChoice() { return self().addCompositor(XSDCompositorKind::choice); }
    CompositorEdit addAll() { return self().addCompositor(XSDCompositorKind::all); }

    CompositorEdit appendToSequence(const XSDElementNode& node) { return appendTo(XSDCompositorKind::sequence, node); }
    CompositorEdit appendToChoice(const XSDElementNode& node) { return appendTo(XSDCompositorKind::choice, node); }
    CompositorEdit appendToAll(const XSDElementNode& node) { return appendTo(XSDCompositorKind::all, node); }

    CompositorEdit removeFromSequence(const XMLElementRef& element) {
        return removeFrom(XSDCompositorKind::sequence, element);
    }
    CompositorEdit removeFromChoice(const XMLElementRef& element) { return removeFrom(XSDCompositorKind::choice, element); }
    CompositorEdit removeFromAll(const XMLElementRef& element) { return removeFrom(XSDCompositorKind::all, element); }

    CompositorEdit setSequenceElements(const std::vector<XMLElementRef>& elements) {
        return setElements(XSDCompositorKind::sequence, elements);
    }
    CompositorEdit setChoiceElements(const std::vector<XMLElementRef>& elements) {
        return setElements(XSDCompositorKind::choice, elements);
    }
    CompositorEdit setAllElements(const std::vector<XMLElementRef>& elements) {
        return setElements(XSDCompositorKind::all, elements);
    }

protected:
    static CompositorEdit::Place place(XSDCompositorKind kind) { return {Self::compositorContainer, kind}; }

private:
    Self& self() { return static_cast<Self&>(*this); }
    const Self& self() const { return static_cast<const Self&>(*this); }
};

class XSDComplexTypeNode;
class XSDGroupNode;
extern template class XSDCompositorOperations<XSDComplexTypeNode>;
extern template class XSDCompositorOperations<XSDGroupNode>;

} // namespace XMLApiKit
