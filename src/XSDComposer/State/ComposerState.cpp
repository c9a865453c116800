/*
 * Implements the state's property plumbing: setters that store a value and emit its change signal,
 * the base-folder request that may ask the host to save, the bookkeeping that blocks edits while
 * the held text differs from the one the tree was read from, and the hand-off of log records and
 * warnings. Most setters go through assign, which skips equal values, or assignAlways, which
 * signals every time. sourceText, modelText and the noted parse problem together drive
 * editBlockedReason, which is recomputed whenever any of them changes.
 */
#include "XSDComposer/State/ComposerState.h"

#include <QUndoStack>

#include <utility>

namespace XSDComposer {

using namespace XMLApiKit;

ComposerState::ComposerState(QObject* parent) : QObject(parent) {}

ComposerState::~ComposerState() = default;

// ---- Assignment ----

template <class Value, class Signal>
void ComposerState::assign(Value& stored, Value value, Signal changed) {
    // An equal value is neither stored nor signalled, so listeners hear only real changes; Value
    // needs operator==.
    if (stored == value) return;
    stored = std::move(value);
    emit(this->*changed)();
}

template <class Value, class Signal>
void ComposerState::assignAlways(Value& stored, Value value, Signal changed) {
    // Stores and signals unconditionally; the callers pass node handles, lists, the resolver and
    // std::function producers, and a repeated assignment still emits.
    stored = std::move(value);
    emit(this->*changed)();
}

// The whole schema model is compared first, so an equal reparse neither replaces it nor signals.
void ComposerState::setSchema(std::optional<XMLSchema> schema) {
    assign(schema_, std::move(schema), &ComposerState::schemaChanged);
}
void ComposerState::setResolver(std::shared_ptr<const SchemaEngine::TypeResolving> resolver) {
    assignAlways(resolver_, std::move(resolver), &ComposerState::resolverChanged);
}
void ComposerState::setGlobalDefinitions(std::vector<SchemaNodeRef> nodes) {
    assignAlways(globalDefinitions_, std::move(nodes), &ComposerState::globalDefinitionsChanged);
}
void ComposerState::setImportedDefinitionGroups(std::vector<ImportedDefinitionGroup> groups) {
    assignAlways(importedDefinitionGroups_, std::move(groups), &ComposerState::importedDefinitionGroupsChanged);
}
void ComposerState::setSchemaDocument(std::optional<XMLDocument> document) {
    // Equal documents compare as whole trees; the new tree is kept all the same, since
    // the schema node that comes with it wraps its root.
    const bool equal = schemaDocument_ == document;
    schemaDocument_ = std::move(document);
    // The signal fires only after the new tree is stored, so handlers read the new document.
    if (!equal) emit schemaDocumentChanged();
}
void ComposerState::setSchemaNode(std::optional<XSDSchemaNode> node) {
    assignAlways(schemaNode_, std::move(node), &ComposerState::schemaNodeChanged);
}

void ComposerState::setLoading(bool value) { assign(isLoading_, value, &ComposerState::isLoadingChanged); }

// The signal goes out before the isSelected flags move, so its handlers run while the old node
// still reports itself selected. Reassigning the same node emits again.
void ComposerState::setSelectedNode(SchemaNodeRef node) {
    SchemaNodeRef previous = std::exchange(selectedNode_, std::move(node));
    emit selectedNodeChanged();
    // The old node is skipped when it is the new one, so the same object is not flipped to false
    // and back to true.
    if (previous && previous != selectedNode_) previous->setSelected(false);
    if (selectedNode_) selectedNode_->setSelected(true);
}
void ComposerState::setHoveredNode(SchemaNodeRef node) {
    assignAlways(hoveredNode_, std::move(node), &ComposerState::hoveredNodeChanged);
}
void ComposerState::setActionOverlayNode(SchemaNodeRef node) {
    assignAlways(actionOverlayNode_, std::move(node), &ComposerState::actionOverlayNodeChanged);
}
void ComposerState::setActionOverlayRepositionToken(std::uint64_t token) {
    assign(actionOverlayRepositionToken_, token, &ComposerState::actionOverlayRepositionTokenChanged);
}
void ComposerState::setInlineEditingNode(SchemaNodeRef node) {
    assignAlways(inlineEditingNode_, std::move(node), &ComposerState::inlineEditingNodeChanged);
}
void ComposerState::setPendingInlineEditNode(SchemaNodeRef node) {
    assignAlways(pendingInlineEditNode_, std::move(node), &ComposerState::pendingInlineEditNodeChanged);
}
void ComposerState::setPendingNavigationTarget(std::optional<PendingNavigation> target) {
    assignAlways(pendingNavigationTarget_, std::move(target), &ComposerState::pendingNavigationTargetChanged);
}
void ComposerState::setPlaceholderNode(SchemaNodeRef node) {
    assignAlways(placeholderNode_, std::move(node), &ComposerState::placeholderNodeChanged);
}
void ComposerState::setActiveRootNode(SchemaNodeRef node) {
    assignAlways(activeRootNode_, std::move(node), &ComposerState::activeRootNodeChanged);
}
// Stores the value as given; the 0.25 to 4 limit is applied by setScale, not here.
void ComposerState::setScaleValue(double scale) { assign(scale_, scale, &ComposerState::scaleChanged); }
void ComposerState::setPanOffset(QPointF offset) { assign(panOffset_, offset, &ComposerState::panOffsetChanged); }
void ComposerState::setMinimapVisible(bool value) {
    assign(isMinimapVisible_, value, &ComposerState::isMinimapVisibleChanged);
}
void ComposerState::setNeedsResetPan(bool value) { assign(needsResetPan_, value, &ComposerState::needsResetPanChanged); }
void ComposerState::setNeedsLayout(bool value) { assign(needsLayout_, value, &ComposerState::needsLayoutChanged); }
void ComposerState::setSyncingSelection(bool value) {
    assign(isSyncingSelection_, value, &ComposerState::isSyncingSelectionChanged);
}
void ComposerState::setDefaultExpandDepth(std::int64_t depth) {
    assign(defaultExpandDepth_, depth, &ComposerState::defaultExpandDepthChanged);
}

void ComposerState::setSourceText(std::string text) {
    if (sourceText_ == text) return;
    sourceText_ = std::move(text);
    // A problem noted for the text before says nothing about this one.
    unreadableProblem_.reset();
    // sourceTextChanged is emitted before the block reason is recomputed, so its handlers still
    // see the old editBlockedReason.
    emit sourceTextChanged();
    updateEditBlockedReason();
}
void ComposerState::setBaseURL(std::optional<std::filesystem::path> folder) {
    assign(baseURL_, std::move(folder), &ComposerState::baseURLChanged);
}
// The stack is held in a QPointer and never owned; once it is deleted elsewhere, undoManager()
// reads null.
void ComposerState::setUndoManager(QUndoStack* stack) {
    if (undoManager_ == stack) return;
    undoManager_ = stack;
    emit undoManagerChanged();
}
void ComposerState::setRecordingUndo(bool value) {
    assign(isRecordingUndo_, value, &ComposerState::isRecordingUndoChanged);
}
void ComposerState::setExportImageHandler(ImageProducer producer) {
    assignAlways(exportImageHandler_, std::move(producer), &ComposerState::exportImageHandlerChanged);
}
void ComposerState::setExportPDFHandler(PDFProducer producer) {
    assignAlways(exportPDFHandler_, std::move(producer), &ComposerState::exportPDFHandlerChanged);
}

// A known folder is returned without asking. Otherwise the host's save callback decides: no
// callback or a cancelled save gives nullopt, while a save to /docs/a.xsd sets baseURL to /docs,
// signalling baseURLChanged, and returns it.
std::optional<std::filesystem::path> ComposerState::requestBaseURL() {
    if (baseURL_) return baseURL_;
    if (!onSaveRequired_) return std::nullopt;
    auto saved = onSaveRequired_();
    if (!saved) return std::nullopt;
    setBaseURL(saved->parent_path());
    return baseURL_;
}

// ---- Edits on an outdated tree ----

void ComposerState::setModelText(const std::string& text) {
    // Records the text the current tree was read from; once it equals sourceText, edits are
    // unblocked.
    modelText_ = text;
    updateEditBlockedReason();
}

void ComposerState::noteUnreadableText(std::string problem) {
    // The problem stays until setSourceText brings a different text, and it appears in the reason
    // only while sourceText and modelText differ.
    unreadableProblem_ = std::move(problem);
    updateEditBlockedReason();
}

// Equal texts give no reason. Otherwise a noted problem is appended to a fixed lead; without one,
// notYetReadReason is used. For example, sourceText "B" with modelText "A" and no problem gives
// notYetReadReason. assign signals only when the reason actually changes.
void ComposerState::updateEditBlockedReason() {
    std::optional<std::string> reason;
    if (sourceText_ != modelText_) {
        reason = unreadableProblem_
                     ? "Composer edits are off until the schema text can be read again. " + *unreadableProblem_
                     : std::string(notYetReadReason);
    }
    assign(editBlockedReason_, std::move(reason), &ComposerState::editBlockedReasonChanged);
}

// Meant for edit entry points: true means the caller must stop, and editRefused carries the reason
// to the interface.
bool ComposerState::refuseWhenBlocked() {
    if (!editBlockedReason_) return false;
    emit editRefused(QString::fromStdString(*editBlockedReason_));
    return true;
}

// ---- Log and warnings ----

Platform::Logger ComposerState::log(const char* category) const {
    // Each call builds a new logger over the current sink, so a sink set later applies only to
    // loggers made after it.
    return Platform::Logger("com.tarvik.XMLVimbo", category, logSink_);
}

void ComposerState::reportComposerWarnings(const std::vector<std::string>& warnings) const {
    // Nothing is reported for an empty list or when no host callback is installed.
    if (!warnings.empty() && onComposerWarnings_) onComposerWarnings_(warnings);
}

} // namespace XSDComposer
