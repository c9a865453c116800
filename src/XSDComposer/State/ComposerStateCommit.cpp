// Committing the XML tree back into the schema text, whole-text undo, and the lookups
// with which edits find the XML elements behind diagram nodes.
#include "XSDComposer/State/ComposerState.h"

#include "XSDComposer/Model/SchemaNodeViewModelFactory.h"

#include "Platform/UTF8.h"
#include "Platform/Unicode.h"
#include "SchemaEngine/MultiSchemaTypeResolver.h"
#include "SchemaEngine/XSDTypeResolver.h"
#include "XMLApiKit/XMLDOMParser.h"
#include "XMLApiKit/XMLDocumentSerializer.h"
#include "XMLApiKit/XSDParser.h"

#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace XSDComposer {

using namespace XMLApiKit;

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// One composer edit on the tab's undo stack: the whole text before and after it.
// Undo and redo put one of them back. A step whose text is no longer the one it left
// (the text was changed by a road that did not go through the stack) is not applied,
// since that would throw the other change away; it leaves the stack instead.
class WholeTextUndoCommand final : public QUndoCommand {
public:
    WholeTextUndoCommand(ComposerState& state, std::string before, std::string after, const QString& actionName)
        : QUndoCommand(actionName), state_(&state), before_(std::move(before)), after_(std::move(after)) {}

    void undo() override { apply(before_, after_); }
    void redo() override {
        // Pushing runs redo at once, and the edit has already happened.
        if (std::exchange(pushed_, true)) apply(after_, before_);
    }

private:
    void apply(const std::string& target, const std::string& expected) {
        if (!state_) {
            setObsolete(true);
            return;
        }
        if (state_->sourceText() != expected) {
            setObsolete(true);
            emit state_->editRefused(QStringLiteral("The schema text changed since the step “%1”; undoing or redoing "
                                                    "it would lose that change, so the step was dropped.")
                                         .arg(text()));
            return;
        }
        state_->applySourceText(target);
    }

    QPointer<ComposerState> state_;
    std::string before_;
    std::string after_;
    bool pushed_ = false;
};

bool isAllWhiteSpace(std::string_view text) {
    for (std::size_t index = 0; index < text.size();)
        if (!Platform::Unicode::isWhiteSpace(Platform::UTF8::next(text, index))) return false;
    return true;
}

bool isBlankText(const XMLNode& node) { return node.kind() == XMLNode::Kind::text && isAllWhiteSpace(node.string()); }

// Text with something in it among the children: the blanks between the children
// belong to the content then ("<b>x</b> <i>y</i>" in a sentence).
bool hasMixedContent(const XMLElement& element) {
    return std::any_of(element.children().begin(), element.children().end(),
                       [](const XMLNode& node) { return node.kind() == XMLNode::Kind::text && !isBlankText(node); });
}

} // namespace

// ---- The undoable step ----

bool ComposerState::performUndoable(std::string_view actionName, const std::function<void()>& body) {
    if (isRecordingUndo_) {
        // Inside another edit's body: its step takes this change too.
        body();
        return true;
    }
    if (refuseWhenBlocked()) return false;
    if (!undoManager_) {
        body();
        return true;
    }
    setRecordingUndo(true);
    const std::string before = sourceText_;
    struct Recording {
        ComposerState& state;
        ~Recording() { state.setRecordingUndo(false); }
    };
    {
        Recording recording{*this};
        body();
    }
    // Byte for byte: a step whose text differs only in its Unicode normalisation still
    // changed the file, and undo must give the exact bytes back.
    if (sourceText_ == before || !undoManager_) return true;
    undoManager_->push(new WholeTextUndoCommand(*this, before, sourceText_, QString::fromUtf8(actionName)));
    return true;
}

// ---- Commit and the re-parse chain ----

void ComposerState::commitDOMChanges() {
    if (!schemaNode_ || !schemaDocument_) return;
    if (refuseWhenBlocked()) return;
    stripWhitespaceTextNodes(*schemaDocument_->root);
    XMLDocumentSerializer::Options options;
    options.indent = "    ";
    options.lineEnding = "\n";
    options.includeXMLDeclaration = schemaDocument_->version.has_value();
    // The serializer keeps what stands around the root (DOCTYPE, comments); the
    // byte-order mark is ours to keep.
    std::string text = XMLDocumentSerializer::serialize(*schemaDocument_, options);
    if (sourceText_.starts_with(byteOrderMark)) text.insert(0, byteOrderMark);
    setSourceText(text);
    if (onSourceTextChanged_) onSourceTextChanged_(text);
    const bool documentRead = reparseDocument(text);
    const bool modelRead = reparseSchemaModel(text);
    if (documentRead && modelRead) setModelText(text);
    rebuildViewModelTree();
}

void ComposerState::applySourceText(const std::string& text) {
    setSourceText(text);
    if (onSourceTextChanged_) onSourceTextChanged_(text);
    const bool documentRead = reparseDocument(text);
    const bool modelRead = reparseSchemaModel(text);
    if (documentRead && modelRead) setModelText(text);
    rebuildViewModelTree();
    setNeedsLayout(true);
}

bool ComposerState::reparseDocument(const std::string& text) {
    try {
        auto document = XMLDOMParser::parse(text);
        XSDSchemaNode node(document.root);
        setSchemaDocument(std::move(document));
        setSchemaNode(std::move(node));
        return true;
    } catch (const XMLDOMParserError& error) {
        noteUnreadableText("XML parse error: " + error.description());
        return false;
    }
}

bool ComposerState::reparseSchemaModel(const std::string& text) {
    XMLSchema model;
    try {
        model = XSDParser::parse(std::string_view(text));
    } catch (const XSDParserError& error) {
        log("ComposerState+DOM").error("Failed to parse XSD model: " + error.description());
        noteUnreadableText("XSD structure error: " + error.description());
        return false;
    } catch (const XMLDOMParserError& error) {
        // reparseDocument has said why already.
        log("ComposerState+DOM").error("Failed to parse XSD model: " + error.description());
        return false;
    }
    auto resolver = resolverReplacingPrimary(model);
    setSchema(std::move(model));
    setResolver(std::move(resolver));
    return true;
}

std::shared_ptr<const SchemaEngine::TypeResolving>
ComposerState::resolverReplacingPrimary(const XMLSchema& schema) const {
    // The imported schemas stay as they were resolved: a commit or a reload without
    // changed imports reads no files.
    if (auto multi = std::dynamic_pointer_cast<const SchemaEngine::MultiSchemaTypeResolver>(resolver_))
        return std::make_shared<SchemaEngine::MultiSchemaTypeResolver>(multi->replacingPrimary(schema));
    return std::make_shared<SchemaEngine::XSDTypeResolver>(schema);
}

void ComposerState::rebuildViewModelTree() {
    if (!schema_ || !resolver_) return;
    SchemaNodeViewModelFactory factory(*schema_, resolver_, schemaNode_);
    auto fresh = factory.makeGlobalDefinitions(true);
    // Taken while the old tree still stands: the selection is found again at its place.
    std::optional<NodeLocation> selectedPlace;
    if (selectedNode_) selectedPlace = locate(*selectedNode_);

    // Nothing built from the previous text is handed on: the old nodes' children go,
    // and only the old active root's are kept aside, to open the new root as it was.
    const SchemaNodeRef oldRoot = activeRootNode_;
    std::vector<SchemaNodeRef> oldRootChildren;
    bool oldRootLoaded = false;
    if (oldRoot) {
        oldRootLoaded = oldRoot->areChildrenLoaded();
        oldRootChildren = oldRoot->children();
    }
    for (const auto& old : globalDefinitions_) {
        if (!old->areChildrenLoaded()) continue;
        old->setChildren({});
        old->setChildrenLoaded(false);
    }
    setGlobalDefinitions(SchemaNodeViewModelFactory::carryOverViewState(globalDefinitions_, fresh));

    restoreActiveRoot();
    if (activeRootNode_) {
        factory.loadChildren(activeRootNode_);
        if (oldRootLoaded) rebuildLikeOldRoot(factory, oldRootChildren, activeRootNode_);
    }
    restoreSelection(selectedPlace);
}

void ComposerState::rebuildLikeOldRoot(SchemaNodeViewModelFactory& factory, const std::vector<SchemaNodeRef>& oldChildren,
                                       const SchemaNodeRef& newRoot) const {
    // Pairs of an old node's children and its loaded twin in the new tree. Twins are
    // matched by node key, the first old one of a key winning, as the carry-over of
    // the top level does; whatever was opened in the old tree is built in the new one
    // and keeps its expansion and frame.
    std::vector<std::pair<std::vector<SchemaNodeRef>, SchemaNodeRef>> pending{{oldChildren, newRoot}};
    while (!pending.empty()) {
        auto [old, fresh] = std::move(pending.back());
        pending.pop_back();
        std::unordered_map<std::string, SchemaNodeRef> twins;
        for (const auto& node : old) twins.try_emplace(node->stateKey(), node);
        for (const auto& child : fresh->children()) {
            auto twin = twins.find(child->stateKey());
            if (twin == twins.end()) continue;
            child->setExpanded(twin->second->isExpanded());
            child->setFrame(twin->second->frame());
            if (!twin->second->areChildrenLoaded()) continue;
            factory.loadChildren(child);
            pending.emplace_back(twin->second->children(), child);
        }
    }
}

void ComposerState::restoreActiveRoot() {
    if (!activeRootNode_) return;
    const std::string key = activeRootNode_->stateKey();
    auto match = std::find_if(globalDefinitions_.begin(), globalDefinitions_.end(),
                              [&key](const SchemaNodeRef& node) { return node->stateKey() == key; });
    setActiveRootNode(match == globalDefinitions_.end() ? nullptr : *match);
}

void ComposerState::restoreSelection(const std::optional<NodeLocation>& selectedPlace) {
    // By kind and name alone the next edit could go to another node of that name.
    if (selectedNode_) setSelectedNode(findNodeAt(selectedPlace, selectedNode_->stateKey()));
    if (inlineEditingNode_) setInlineEditingNode(findNode(inlineEditingNode_->stateKey(), globalDefinitions_));
    if (pendingInlineEditNode_)
        setPendingInlineEditNode(findNode(pendingInlineEditNode_->stateKey(), globalDefinitions_));
}

SchemaNodeRef ComposerState::findNodeAt(const std::optional<NodeLocation>& place, std::string_view key) {
    if (place)
        if (SchemaNodeRef there = nodeAt(*place, false); there && there->stateKey() == key) return there;
    return findNode(key, globalDefinitions_);
}

// ---- Tree helpers ----

void ComposerState::stripWhitespaceTextNodes(XMLElement& element) {
    std::vector<XMLElement*> pending{&element};
    while (!pending.empty()) {
        XMLElement* current = pending.back();
        pending.pop_back();
        auto& children = current->children();
        if (!hasMixedContent(*current)) std::erase_if(children, isBlankText);
        for (const auto& child : children)
            if (auto* childElement = child.asElement()) pending.push_back(childElement);
    }
}

XMLElementRef ComposerState::domElement(const SchemaNodeViewModel& node) {
    if (node.isReference()) return nullptr;
    auto elementOf = [](const auto& wrapper) -> XMLElementRef { return wrapper ? wrapper->element() : nullptr; };
    switch (node.kind().kind()) {
    case SchemaNodeKind::element: return elementOf(node.wrapperElement());
    case SchemaNodeKind::complexType: return elementOf(node.wrapperComplexType());
    case SchemaNodeKind::simpleType: return elementOf(node.wrapperSimpleType());
    case SchemaNodeKind::group: return elementOf(node.wrapperGroup());
    case SchemaNodeKind::attributeGroup: return elementOf(node.wrapperAttributeGroup());
    case SchemaNodeKind::attribute: return elementOf(node.wrapperAttribute());
    case SchemaNodeKind::sequence:
    case SchemaNodeKind::choice:
    case SchemaNodeKind::all:
        if (node.compositorElement()) return node.compositorElement();
        return resolveCompositorElement(const_cast<SchemaNodeViewModel&>(node));
    case SchemaNodeKind::any:
    case SchemaNodeKind::anyAttribute: return nullptr;
    }
    return nullptr;
}

std::optional<ComposerState::DOMContainer> ComposerState::domContainer(const SchemaNodeViewModel& node) const {
    // Compositors, attribute uses and wildcards live in the content of the nearest
    // declaration, type or group above them. That one holds its own content, or shows
    // the content of the definition it names; nothing further up holds that content,
    // so the search stops there.
    const SchemaNodeViewModel* current = &node;
    SchemaNodeRef holder; // keeps the parent reached alive
    while (current && current->kind() != SchemaNodeKind::element && current->kind() != SchemaNodeKind::complexType &&
           current->kind() != SchemaNodeKind::group) {
        holder = current->parent();
        current = holder.get();
    }
    if (!current) return std::nullopt;
    if (current->kind() == SchemaNodeKind::complexType) {
        if (const auto& type = current->wrapperComplexType()) return DOMContainer(*type);
        return std::nullopt;
    }
    if (current->kind() == SchemaNodeKind::group) {
        if (!current->isReference()) {
            if (const auto& group = current->wrapperGroup()) return DOMContainer(*group);
            return std::nullopt;
        }
        auto local = current->referenceName() ? ownLocalName(*current->referenceName()) : std::nullopt;
        auto definition = local ? globalDefinition(SchemaNodeKind::group, *local) : nullptr;
        if (definition && definition->wrapperGroup()) return DOMContainer(*definition->wrapperGroup());
        return std::nullopt;
    }
    if (current->isReference()) {
        // A global element is never a reference itself, so this goes one level.
        auto local = current->referenceName() ? ownLocalName(*current->referenceName()) : std::nullopt;
        auto global = local ? globalDefinition(SchemaNodeKind::element, *local) : nullptr;
        if (!global || global->isReference()) return std::nullopt;
        return domContainer(*global);
    }
    if (const auto& element = current->wrapperElement())
        if (auto inlineType = element->inlineComplexType()) return DOMContainer(*inlineType);
    if (current->xsdElement() && current->xsdElement()->type) {
        if (const auto* named = current->xsdElement()->type->asNamed()) {
            auto local = ownLocalName(*named);
            auto type = local ? globalDefinition(SchemaNodeKind::complexType, *local) : nullptr;
            if (type && type->wrapperComplexType()) return DOMContainer(*type->wrapperComplexType());
        }
    }
    return std::nullopt;
}

void ComposerState::replaceElementChildren(XMLElement& element, const std::vector<XMLElementRef>& elements) {
    auto& children = element.children();
    std::size_t next = 0;
    for (auto& child : children) {
        if (next == elements.size()) break;
        if (child.isElement()) child = XMLNode::element(elements[next++]);
    }
}

void ComposerState::markReadOnly(const SchemaNodeRef& node) { SchemaNodeViewModelFactory::markReadOnly({node}); }

} // namespace XSDComposer
