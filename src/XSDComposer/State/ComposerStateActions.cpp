// Edit operations that add children to diagram nodes. Each runs as one undoable step
// (performUndoable) that changes the XML tree and commits it; afterwards the nodes
// are new, and the operation finds the one it needs again by its index path.
#include "XSDComposer/State/ComposerState.h"

#include "Platform/UUID.h"
#include "XMLApiKit/XSDNodeSupport.h"

#include <algorithm>

namespace XSDComposer {

using namespace XMLApiKit;

// ---- Index paths ----

std::vector<std::size_t> ComposerState::indexPath(const SchemaNodeViewModel& node) {
    std::vector<std::size_t> path;
    const SchemaNodeViewModel* current = &node;
    SchemaNodeRef parent = current->parent();
    while (parent) {
        const auto& siblings = parent->children();
        auto position = std::find_if(siblings.begin(), siblings.end(),
                                     [current](const SchemaNodeRef& sibling) { return sibling.get() == current; });
        if (position != siblings.end()) path.push_back(static_cast<std::size_t>(position - siblings.begin()));
        current = parent.get();
        parent = current->parent();
    }
    std::reverse(path.begin(), path.end());
    return path;
}

SchemaNodeRef ComposerState::node(const std::vector<std::size_t>& path) const {
    SchemaNodeRef current = activeRootNode_;
    for (std::size_t index : path) {
        if (!current || index >= current->children().size()) return nullptr;
        current = current->children()[index];
    }
    return current;
}

// ---- Compositor elements ----

XMLElementRef ComposerState::resolveCompositorElement(SchemaNodeViewModel& node) {
    if (auto parent = node.parent(); parent && parent->kind().isCompositor() && schemaNode_) {
        XMLElementRef parentElement =
            parent->compositorElement() ? parent->compositorElement() : resolveCompositorElement(*parent);
        if (parentElement) {
            // The node's place among its parent's children of its own kind.
            std::size_t position = 0;
            bool listed = false;
            for (const auto& sibling : parent->children()) {
                if (sibling.get() == &node) {
                    listed = true;
                    break;
                }
                if (sibling->kind() == node.kind()) ++position;
            }
            if (!listed) position = 0;
            const auto candidates = childrenNamed(*parentElement, xsdName(xsdPrefix(), node.kind().rawValue()));
            if (position < candidates.size()) {
                node.setCompositorElement(candidates[position]);
                return candidates[position];
            }
        }
    }
    auto container = domContainer(node);
    if (!container) return nullptr;
    auto existingOrNew = [](auto& holder, XSDCompositorKind kind) {
        if (auto element = holder.compositorElement(kind)) return element;
        return holder.addCompositor(kind).compositor();
    };
    if (auto* group = std::get_if<XSDGroupNode>(&*container)) {
        if (node.kind() == SchemaNodeKind::sequence) return existingOrNew(*group, XSDCompositorKind::sequence);
        return nullptr;
    }
    auto& type = std::get<XSDComplexTypeNode>(*container);
    if (node.kind() == SchemaNodeKind::sequence) return existingOrNew(type, XSDCompositorKind::sequence);
    if (node.kind() == SchemaNodeKind::choice) return existingOrNew(type, XSDCompositorKind::choice);
    return nullptr;
}

// ---- Adding an element ----

void ComposerState::addElementChild(const SchemaNodeRef& node) {
    if (node->isReadOnly() || !schemaNode_) return;
    const auto path = indexPath(*node);
    const auto declaration = XSDElementNode::make("newElement", std::nullopt, xsdPrefix());
    if (!performUndoable("Add Element", [&] { appendElementToContent(node, declaration); })) return;
    setNeedsLayout(true);
    beginInlineRenameOfNewChild("newElement", SchemaNodeKind::element, path);
}

void ComposerState::appendElementToContent(const SchemaNodeRef& node, const XSDElementNode& declaration) {
    // Only a compositor holds the declaration itself; for any other node the element
    // found this way would be its own declaration.
    if (node->kind().isCompositor()) {
        XMLElementRef compositor = node->compositorElement() ? node->compositorElement() : resolveCompositorElement(*node);
        if (compositor) {
            compositor->children().push_back(XMLNode::element(declaration.element()));
            commitDOMChanges();
            return;
        }
    }
    auto container = domContainer(*node);
    if (!container) {
        schemaNode_->addChild(declaration);
        commitDOMChanges();
        return;
    }
    std::optional<CompositorEdit> edit;
    if (auto* type = std::get_if<XSDComplexTypeNode>(&*container)) {
        if (node->kind() == SchemaNodeKind::sequence) edit = type->appendToSequence(declaration);
        if (node->kind() == SchemaNodeKind::choice) edit = type->appendToChoice(declaration);
    } else if (node->kind() == SchemaNodeKind::sequence) {
        edit = std::get<XSDGroupNode>(*container).appendToSequence(declaration);
    }
    if (edit && edit->succeeded()) {
        commitDOMChanges();
        return;
    }
    if (edit) {
        // The container holds another content model: nothing was written, and the
        // user learns why.
        emit editRefused(QString::fromStdString(edit->description()));
        return;
    }
    // No place the text can take it (an all, a choice in a group): the element is
    // shown until the next rebuild, for the user to see where it would go.
    node->appendChild(SchemaNodeViewModel::make(Platform::UUID::random(), SchemaNodeKind::element, "newElement"));
    node->setExpanded(true);
    setNeedsLayout(true);
}

void ComposerState::beginInlineRenameOfNewChild(std::string_view name, SchemaNodeKind kind,
                                                const std::vector<std::size_t>& path) {
    if (!activeRootNode_) return;
    auto parent = node(path);
    if (!parent) return;
    parent->setExpanded(true);
    const auto& children = parent->children();
    auto child = std::find_if(children.rbegin(), children.rend(), [&](const SchemaNodeRef& candidate) {
        return candidate->kind() == kind && candidate->name() == name;
    });
    if (child == children.rend()) return;
    setSelectedNode(*child);
    setPendingInlineEditNode(*child);
}

} // namespace XSDComposer
