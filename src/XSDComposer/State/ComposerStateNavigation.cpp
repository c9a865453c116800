// Selection, expansion, the viewport, and going from a node to its definition.
#include "XSDComposer/State/ComposerState.h"

#include "XSDComposer/Model/SchemaNodeGeometry.h"
#include "XSDComposer/Model/SchemaNodeViewModelFactory.h"

#include "SchemaEngine/MultiSchemaTypeResolver.h"

#include <algorithm>
#include <limits>

namespace XSDComposer {

namespace {

// One padding value serves both as the gap kept at the view's edges and as the extra room below
// the content.
constexpr double margin = SchemaNodeGeometry::canvasPadding;

// Every scale the state stores passes through here, except the fixed 1.0 of actual size and
// reveal.
double clampedScale(double scale) {
    return std::clamp(scale, SchemaNodeGeometry::minimumScale, SchemaNodeGeometry::maximumScale);
}

// The part after the first colon, or the whole name.
std::string_view localName(std::string_view name) {
    // For example, "xs:string" gives "string", and "a:b:c" gives "b:c".
    auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Compares the exact name, so a prefixed name never matches an unprefixed definition. Returns null
// when nothing matches.
SchemaNodeRef firstDefinition(const std::vector<SchemaNodeRef>& nodes, SchemaNodeKind kind, std::string_view name) {
    auto match = std::find_if(nodes.begin(), nodes.end(),
                              [&](const SchemaNodeRef& node) { return node->kind() == kind && node->name() == name; });
    return match == nodes.end() ? nullptr : *match;
}

// For example, {"a", "b"} gives ["a", "b"].
std::string quotedList(const std::vector<std::string>& texts) {
    std::string list = "[";
    for (std::size_t index = 0; index < texts.size(); ++index) {
        if (index > 0) list += ", ";
        list += "\"" + texts[index] + "\"";
    }
    return list + "]";
}

} // namespace

// ---- Viewport ----

QRectF ComposerState::contentBounds() const {
    // Starting at plus and minus infinity lets the first laid-out frame set every bound. The walk
    // is depth-first from the active root, and it enters only expanded nodes.
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -std::numeric_limits<double>::infinity(), maxY = maxX;
    std::vector<const SchemaNodeViewModel*> pending;
    if (activeRootNode_) pending.push_back(activeRootNode_.get());
    while (!pending.empty()) {
        const SchemaNodeViewModel* node = pending.back();
        pending.pop_back();
        const QRectF& frame = node->frame();
        if (frame == QRectF()) continue; // not laid out, nor is anything below it
        minX = std::min(minX, frame.left());
        minY = std::min(minY, frame.top());
        maxX = std::max(maxX, frame.right());
        maxY = std::max(maxY, frame.bottom());
        if (!node->isExpanded()) continue;
        const auto& children = node->children();
        for (auto child = children.rbegin(); child != children.rend(); ++child) pending.push_back(child->get());
    }
    // A zero-width or zero-height union, or no laid-out frame at all, gives an empty rectangle,
    // which callers treat as nothing to fit or clamp.
    if (minX < maxX && minY < maxY) return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
    return QRectF();
}

// With offset p, a content x is drawn at x·s + p. maxX keeps the left edge no further right than
// the margin, and minX keeps the right edge no further left than width minus the margin. For
// example, with height 600, content height 200, s = 1 and y0 = 0, content that fits is centred
// vertically at offset 200.
void ComposerState::clampPanOffset(QSizeF viewSize) {
    if (!activeRootNode_) return;
    const QRectF bounds = contentBounds();
    if (bounds.width() <= 0 || bounds.height() <= 0) return;
    const double s = scale_, width = viewSize.width(), height = viewSize.height();
    // Room below the content for the occurrence labels of the lowest nodes.
    const double x0 = bounds.left(), x1 = bounds.right();
    const double y0 = bounds.top(), contentHeight = bounds.height() + margin, y1 = y0 + contentHeight;

    const double maxX = margin - x0 * s;
    // Content that fits horizontally gets minX equal to maxX, so it is pinned at the left margin
    // instead of being centred.
    const double minX = bounds.width() * s + 2 * margin <= width ? maxX : width - margin - x1 * s;
    double minY, maxY;
    if (contentHeight * s + 2 * margin <= height) {
        minY = maxY = (height - contentHeight * s) * 0.5 - y0 * s;
    } else {
        maxY = margin - y0 * s;
        minY = height - margin - y1 * s;
    }
    // Clamps each axis into [min, max]. When the content overflows the view, min lies below max,
    // so the user can still pan within that range.
    setPanOffset(QPointF(std::min(maxX, std::max(minX, panOffset_.x())), std::min(maxY, std::max(minY, panOffset_.y()))));
}

// The scale is the smaller of the two fit ratios. For example, a 960×560 area and 480×1120 bounds
// give min(2, 0.5) = 0.5, which is then clamped to the allowed range. The content's centre is then
// placed at the view's centre.
void ComposerState::zoomToFit(QSizeF viewSize) {
    const QRectF bounds = contentBounds();
    const double width = viewSize.width() - 2 * margin, height = viewSize.height() - 2 * margin;
    if (bounds.width() <= 0 || bounds.height() <= 0 || width <= 0 || height <= 0) return;
    setScaleValue(clampedScale(std::min(width / bounds.width(), height / bounds.height())));
    const QPointF middle = bounds.center();
    setPanOffset(QPointF(viewSize.width() * 0.5 - scale_ * middle.x(), viewSize.height() * 0.5 - scale_ * middle.y()));
}

// Resets to the origin without centring, unlike zoomToFit.
void ComposerState::zoomToActualSize() {
    setScaleValue(1.0);
    setPanOffset(QPointF(0, 0));
}

void ComposerState::setScale(double scale) { setScaleValue(clampedScale(scale)); }

// ---- Nodes ----

SchemaNodeRef ComposerState::findNode(std::string_view key, const std::vector<SchemaNodeRef>& nodes) {
    // Depth-first, pre-order search. Children are pushed in reverse so they are visited in order,
    // and the first match in tree order wins. Only children the nodes currently hold are searched,
    // and the result is null if no key matches.
    std::vector<const SchemaNodeRef*> pending;
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) pending.push_back(&*node);
    while (!pending.empty()) {
        const SchemaNodeRef& node = *pending.back();
        pending.pop_back();
        if (node->stateKey() == key) return node;
        const auto& children = node->children();
        for (auto child = children.rbegin(); child != children.rend(); ++child) pending.push_back(&*child);
    }
    return nullptr;
}

void ComposerState::toggleExpansion(const SchemaNodeRef& node) {
    node->toggleExpanded();
    setNeedsLayout(true);
}

// For example, defaultExpandDepth_ 2 gives depth 3, so nodes at levels 0 to 2 are checked. The
// scan stops at the first level that isn't built. A single unbuilt node makes the factory load the
// whole range from this node.
void ComposerState::ensureChildrenLoaded(const SchemaNodeRef& node) {
    if (!schema_ || !resolver_) return;
    // Built level by level down to one level past the expansion depth, so that a
    // reveal opens every level it shows and the first closed level knows whether it
    // has children. What is built already is not built again.
    const std::int64_t depth = std::max<std::int64_t>(defaultExpandDepth_, 1) + 1;
    bool complete = true;
    std::vector<std::pair<const SchemaNodeViewModel*, std::int64_t>> pending{{node.get(), 0}};
    while (!pending.empty() && complete) {
        auto [member, level] = pending.back();
        pending.pop_back();
        if (level >= depth) continue;
        if (!member->areChildrenLoaded()) complete = false;
        for (const auto& child : member->children()) pending.emplace_back(child.get(), level + 1);
    }
    if (complete) return;

    // The resolver's name is used only in the log line.
    const char* resolverName = std::dynamic_pointer_cast<const SchemaEngine::MultiSchemaTypeResolver>(resolver_)
                                   ? "MultiSchemaTypeResolver"
                                   : "XSDTypeResolver";
    auto selection = log("ComposerSelection");
    selection.info("ensureChildrenLoaded '" + node->name() + "': resolver=" + resolverName);
    SchemaNodeViewModelFactory factory(*schema_, resolver_, schemaNode_);
    factory.loadChildren(node, depth);
    // Warnings from a lazy load are both logged and reported through reportComposerWarnings.
    if (!factory.warnings().empty()) {
        selection.error("Children warnings for '" + node->name() + "': " + quotedList(factory.warnings()));
        reportComposerWarnings(factory.warnings());
    }
}

// Children are built before expanding so the expansion has levels to open. Scale is reset to 1,
// and a layout and a pan reset are requested.
void ComposerState::revealAndSelect(const SchemaNodeRef& node) {
    ensureChildrenLoaded(node);
    node->expand(defaultExpandDepth_, 0);
    setActiveRootNode(node);
    setSelectedNode(node);
    setScaleValue(1.0);
    setNeedsLayout(true);
    setNeedsResetPan(true);
}

// ---- Go to Definition ----

SchemaNodeRef ComposerState::referencedDefinition(const SchemaNodeViewModel& node) const {
    // Lookup order for, say, "tns:Address": "Address" among the global definitions, then
    // "tns:Address" there, then "Address" in each imported group. Kind must match as well as name.
    if (!node.isReference() || !node.referenceName()) return nullptr;
    const std::string& reference = *node.referenceName();
    const std::string_view local = localName(reference);
    if (auto found = firstDefinition(globalDefinitions_, node.kind(), local)) return found;
    if (local.size() != reference.size())
        if (auto found = firstDefinition(globalDefinitions_, node.kind(), reference)) return found;
    for (const auto& group : importedDefinitionGroups_)
        if (auto found = firstDefinition(group.definitions, node.kind(), local)) return found;
    return nullptr;
}

namespace {

// The nearest named scope from the node up: the kind and name of the definition it
// came through.
std::optional<std::pair<SchemaNodeKind, std::string>> namedScope(const SchemaNodeViewModel& node) {
    // holder owns the parent while current points into it, so the raw pointer stays valid as the
    // walk climbs. An attributes section is passed through to its parent. An unnamed type scope
    // ends the walk with no result.
    const SchemaNodeViewModel* current = &node;
    SchemaNodeRef holder;
    while (current) {
        if (const auto& origin = current->scopeOrigin()) {
            switch (origin->kind()) {
            case ScopeOrigin::Kind::typeExtension:
            case ScopeOrigin::Kind::typeRestriction:
            case ScopeOrigin::Kind::typeContent:
                if (origin->name().empty()) return std::nullopt;
                return std::pair{SchemaNodeKind(SchemaNodeKind::complexType), origin->name()};
            case ScopeOrigin::Kind::groupReference: return std::pair{SchemaNodeKind(SchemaNodeKind::group), origin->name()};
            case ScopeOrigin::Kind::attributeGroupReference:
                return std::pair{SchemaNodeKind(SchemaNodeKind::attributeGroup), origin->name()};
            case ScopeOrigin::Kind::attributesSection: break;
            }
        }
        holder = current->parent();
        current = holder.get();
    }
    return std::nullopt;
}

} // namespace

// Only the edited schema's own global definitions are searched, by the local part of the scope
// name.
SchemaNodeRef ComposerState::scopeDefinition(const SchemaNodeViewModel& node) const {
    auto scope = namedScope(node);
    if (!scope) return nullptr;
    return firstDefinition(globalDefinitions_, scope->first, localName(scope->second));
}

// Only read-only nodes qualify, and groups without a source URL are skipped. A reference yields
// just the definition's key. A scoped node also passes its own key, so the node inside that
// definition can be selected after opening.
std::optional<ComposerState::ImportedSourceInfo> ComposerState::importedSource(const SchemaNodeViewModel& node) const {
    if (!node.isReadOnly()) return std::nullopt;
    auto findImported = [this](SchemaNodeKind kind, std::string_view name) -> std::optional<std::pair<std::string, SchemaNodeRef>> {
        for (const auto& group : importedDefinitionGroups_) {
            if (!group.sourceURL) continue;
            if (auto found = firstDefinition(group.definitions, kind, name)) return std::pair{*group.sourceURL, found};
        }
        return std::nullopt;
    };
    if (node.isReference() && node.referenceName()) {
        auto found = findImported(node.kind(), localName(*node.referenceName()));
        if (!found) return std::nullopt;
        return ImportedSourceInfo{found->first, found->second->stateKey(), std::nullopt};
    }
    auto scope = namedScope(node);
    if (!scope) return std::nullopt;
    auto found = findImported(scope->first, localName(scope->second));
    if (!found) return std::nullopt;
    return ImportedSourceInfo{found->first, found->second->stateKey(), node.stateKey()};
}

// A reference that resolves to itself has no target, and the read-only and scope checks are not
// tried. A reference that resolves to nothing falls through to them.
bool ComposerState::hasDefinitionTarget(const SchemaNodeRef& node) const {
    if (node->isReference())
        if (auto definition = referencedDefinition(*node)) return definition != node;
    return node->isReadOnly() ? importedSource(*node).has_value() : scopeDefinition(*node) != nullptr;
}

// A reference to an editable definition is revealed here. A read-only one falls through to opening
// its imported schema. Without an open callback, an imported target does nothing.
void ComposerState::goToDefinition(const SchemaNodeRef& node) {
    if (node->isReference()) {
        auto definition = referencedDefinition(*node);
        if (definition && !definition->isReadOnly()) {
            revealAndSelect(definition);
            return;
        }
    }
    if (auto source = importedSource(*node)) {
        if (onOpenImportedSchema_) onOpenImportedSchema_(source->sourceURL, source->rootDefinitionID, source->childQualifiedID);
        return;
    }
    if (auto scope = scopeDefinition(*node)) revealAndSelect(scope);
}

// ---- Go to Type Definition ----

const std::set<std::string, std::less<>>& ComposerState::builtInTypeNames() {
    // Built once. The transparent comparator lets string_view keys be looked up without building a
    // string.
    static const std::set<std::string, std::less<>> names{
        "string", "integer", "int", "long", "short", "byte", "decimal", "float", "double", "boolean",
        "date", "dateTime", "time", "duration", "gYear", "gMonth", "gDay", "anyURI", "QName", "NOTATION",
        "token", "normalizedString", "language", "NMTOKEN", "Name", "NCName", "ID", "IDREF",
        "nonNegativeInteger", "positiveInteger", "nonPositiveInteger", "negativeInteger", "unsignedLong",
        "unsignedInt", "unsignedShort", "unsignedByte", "hexBinary", "base64Binary", "anyType", "anySimpleType"};
    return names;
}

// Built-in types are recognised by local part only, so both "xs:string" and "tns:string" yield no
// target. Global types come before imported ones, and imported groups without a source URL are
// skipped.
std::optional<ComposerState::TypeDefinitionTarget>
ComposerState::typeDefinitionTarget(const SchemaNodeViewModel& node) const {
    if (!node.typeName()) return std::nullopt;
    const std::string_view local = localName(*node.typeName());
    if (builtInTypeNames().contains(local)) return std::nullopt;
    auto isType = [local](const SchemaNodeRef& definition) {
        return (definition->kind() == SchemaNodeKind::complexType || definition->kind() == SchemaNodeKind::simpleType) &&
               definition->name() == local;
    };
    auto global = std::find_if(globalDefinitions_.begin(), globalDefinitions_.end(), isType);
    if (global != globalDefinitions_.end()) return TypeDefinitionTarget(*global);
    for (const auto& group : importedDefinitionGroups_) {
        if (!group.sourceURL) continue;
        auto found = std::find_if(group.definitions.begin(), group.definitions.end(), isType);
        if (found != group.definitions.end())
            return TypeDefinitionTarget(ImportedSourceInfo{*group.sourceURL, (*found)->stateKey(), std::nullopt});
    }
    return std::nullopt;
}

// Local types are revealed in place. Imported ones open their schema at the type's root with no
// child to select.
void ComposerState::goToTypeDefinition(const SchemaNodeRef& node) {
    auto target = typeDefinitionTarget(*node);
    if (!target) return;
    if (auto* local = std::get_if<SchemaNodeRef>(&*target)) {
        revealAndSelect(*local);
    } else if (onOpenImportedSchema_) {
        const auto& imported = std::get<ImportedSourceInfo>(*target);
        onOpenImportedSchema_(imported.sourceURL, imported.rootDefinitionID, std::nullopt);
    }
}

} // namespace XSDComposer
