#pragma once

#include "XSDComposer/Canvas/ChildKind.h"
#include "XSDComposer/Model/SchemaNodeViewModel.h"
#include "XSDComposer/State/ComposerExportPrompts.h"
#include "XSDComposer/State/ComposerImportPrompts.h"
#include "XSDComposer/State/ExportDrawing.h"
#include "XSDComposer/State/NewDefinitionConfig.h"

#include "Platform/Logger.h"
#include "SchemaEngine/ResolvedSchemaSet.h"
#include "SchemaEngine/TypeResolving.h"
#include "XMLApiKit/XMLDocument.h"
#include "XMLApiKit/XMLSchema.h"
#include "XMLApiKit/XSDSchemaNode.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUndoStack>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>



namespace SchemaEngine {
class MultiSchemaTypeResolver;
}

namespace XSDComposer {

class SchemaNodeViewModelFactory;

// The model behind the composer of one schema document, kept by the document's tab
// from the first time the composer opens.
//
// The schema text is the single source of truth. From it the state derives the XML
// tree (`schemaDocument`, changed in place through `schemaNode`), the schema model
// (`schema`), the resolver, and the diagram's node tree (`globalDefinitions`, built
// lazily). A visual edit never patches the model or the nodes: it changes the XML
// tree inside performUndoable() and commits it, which writes the tree back as text,
// tells the host, parses the text again and builds a new node tree, carrying the view
// state (expansion, selection, frames) over by node key. Undo and redo put whole texts
// back through the same chain.
//
// The composer edits only a tree read from the text it holds. While the text does not
// parse (typing in the source editor, a text the schema reader rejects) the tree is of
// an older text, and committing it would write over the user's text; edits are then
// refused and `editBlockedReason` says why, until a load or re-parse catches up.
//
// Host interface. The tab creates the state the first time it shows the composer,
// sets `defaultExpandDepth`, `sourceText`, `baseURL` and the undo stack, creates a
// SchemaSourceWatcher for it, installs the five callbacks and calls one of the loads.
// The undo stack is the tab's own, shared with the source editor: each composer edit
// becomes one command on it holding the text before and after, so one undo reverts
// the last composer edit or the last typing, whichever came last.
//
// Observable: each property has a change signal. Texts, numbers, flags, the URL, the
// schema model, the parsed document and the undo stack store an equal value without
// a signal; nodes, lists, the resolver, the schema node, the pending navigation and
// the export producers signal on every assignment. Main thread only.
class ComposerState : public QObject {
    Q_OBJECT
public:
    // One imported or included schema, shown read-only.
    struct ImportedDefinitionGroup {
        std::string id;
        std::string displayName;
        std::optional<std::string> namespaceName;
        std::optional<std::string> sourceURL;
        std::vector<SchemaNodeRef> definitions; // every one read-only
    };

    // Where to go after the next load: a global definition by node key, and
    // optionally a node below it to select.
    struct PendingNavigation {
        std::string rootDefinitionID;
        std::optional<std::string> childQualifiedID;
        friend bool operator==(const PendingNavigation&, const PendingNavigation&) = default;
    };

    // Where a definition lives in an imported schema, for the host to open it there.
    struct ImportedSourceInfo {
        std::string sourceURL;
        std::string rootDefinitionID;
        std::optional<std::string> childQualifiedID;
        friend bool operator==(const ImportedSourceInfo&, const ImportedSourceInfo&) = default;
    };

    // A type's definition: a global node of this schema, or a place in an imported one.
    using TypeDefinitionTarget = std::variant<SchemaNodeRef, ImportedSourceInfo>;

    // The complex type or model group whose content holds a node's children.
    using DOMContainer = std::variant<XMLApiKit::XSDComplexTypeNode, XMLApiKit::XSDGroupNode>;

    enum class ComplexTypeDerivationKind { extension_, restriction };
    struct ComplexTypeDerivationInfo {
        enum class ContentKind { complexContent, simpleContent };
        ContentKind contentKind;
        ComplexTypeDerivationKind derivationKind;
        std::optional<std::string> baseType;
        friend bool operator==(const ComplexTypeDerivationInfo&, const ComplexTypeDerivationInfo&) = default;
    };

    // The host's callbacks (see the class comment); each is optional.
    using SourceTextCallback = std::function<void(const std::string& text)>;
    using WarningsCallback = std::function<void(const std::vector<std::string>& warnings)>;
    // Saves the document, asking for a place; its file, or none when the user cancelled.
    using SaveRequiredCallback = std::function<std::optional<std::filesystem::path>()>;
    using OpenImportedSchemaCallback = std::function<void(
        const std::string& sourceURL, const std::string& rootDefinitionID, const std::optional<std::string>& childID)>;

    // Producers the canvas installs: the diagram as a picture or as PDF data, or
    // nothing when there is nothing to draw.
    using ImageProducer = std::function<std::optional<QImage>()>;
    using PDFProducer = std::function<std::optional<QByteArray>()>;

    // The text edits are refused with while the composer has not read the latest text.
    static constexpr std::string_view notYetReadReason =
        "Composer edits wait until the composer has read the latest schema text.";

    explicit ComposerState(QObject* parent = nullptr);
    ~ComposerState() override;

    // ---- Derived forms of the text ----

    const std::optional<XMLApiKit::XMLSchema>& schema() const { return schema_; }
    void setSchema(std::optional<XMLApiKit::XMLSchema> schema);
    const std::shared_ptr<const SchemaEngine::TypeResolving>& resolver() const { return resolver_; }
    void setResolver(std::shared_ptr<const SchemaEngine::TypeResolving> resolver);
    const std::vector<SchemaNodeRef>& globalDefinitions() const { return globalDefinitions_; }
    void setGlobalDefinitions(std::vector<SchemaNodeRef> nodes);
    const std::vector<ImportedDefinitionGroup>& importedDefinitionGroups() const { return importedDefinitionGroups_; }
    void setImportedDefinitionGroups(std::vector<ImportedDefinitionGroup> groups);
    const std::optional<XMLApiKit::XMLDocument>& schemaDocument() const { return schemaDocument_; }
    void setSchemaDocument(std::optional<XMLApiKit::XMLDocument> document);
    const std::optional<XMLApiKit::XSDSchemaNode>& schemaNode() const { return schemaNode_; }
    void setSchemaNode(std::optional<XMLApiKit::XSDSchemaNode> node);

    // ---- View state ----

    bool isLoading() const { return isLoading_; }
    void setLoading(bool value);
    // Assigning moves the nodes' isSelected flags: the node selected before (when it
    // is another object) loses it, the new one gains it.
    const SchemaNodeRef& selectedNode() const { return selectedNode_; }
    void setSelectedNode(SchemaNodeRef node);
    const SchemaNodeRef& hoveredNode() const { return hoveredNode_; }
    void setHoveredNode(SchemaNodeRef node);
    const SchemaNodeRef& actionOverlayNode() const { return actionOverlayNode_; }
    void setActionOverlayNode(SchemaNodeRef node);
    std::uint64_t actionOverlayRepositionToken() const { return actionOverlayRepositionToken_; }
    void setActionOverlayRepositionToken(std::uint64_t token);
    const SchemaNodeRef& inlineEditingNode() const { return inlineEditingNode_; }
    void setInlineEditingNode(SchemaNodeRef node);
    const SchemaNodeRef& pendingInlineEditNode() const { return pendingInlineEditNode_; }
    void setPendingInlineEditNode(SchemaNodeRef node);
    const std::optional<PendingNavigation>& pendingNavigationTarget() const { return pendingNavigationTarget_; }
    void setPendingNavigationTarget(std::optional<PendingNavigation> target);
    const SchemaNodeRef& placeholderNode() const { return placeholderNode_; }
    void setPlaceholderNode(SchemaNodeRef node);
    const SchemaNodeRef& activeRootNode() const { return activeRootNode_; }
    void setActiveRootNode(SchemaNodeRef node);
    double scale() const { return scale_; }
    void setScaleValue(double scale);
    const QPointF& panOffset() const { return panOffset_; }
    void setPanOffset(QPointF offset);
    bool isMinimapVisible() const { return isMinimapVisible_; }
    void setMinimapVisible(bool value);
    bool needsResetPan() const { return needsResetPan_; }
    void setNeedsResetPan(bool value);
    bool needsLayout() const { return needsLayout_; }
    void setNeedsLayout(bool value);
    bool isSyncingSelection() const { return isSyncingSelection_; }
    void setSyncingSelection(bool value);
    std::int64_t defaultExpandDepth() const { return defaultExpandDepth_; }
    void setDefaultExpandDepth(std::int64_t depth);

    // ---- Text and host ----

    const std::string& sourceText() const { return sourceText_; }
    void setSourceText(std::string text);
    // The folder of the schema's file; absent for a document never saved.
    const std::optional<std::filesystem::path>& baseURL() const { return baseURL_; }
    void setBaseURL(std::optional<std::filesystem::path> folder);
    // The tab's undo stack, not owned. Absent: edits register no steps.
    QUndoStack* undoManager() const { return undoManager_.data(); }
    void setUndoManager(QUndoStack* stack);
    bool isRecordingUndo() const { return isRecordingUndo_; }

    void setOnSourceTextChanged(SourceTextCallback callback) { onSourceTextChanged_ = std::move(callback); }
    void setOnComposerWarnings(WarningsCallback callback) { onComposerWarnings_ = std::move(callback); }
    void setOnSaveRequired(SaveRequiredCallback callback) { onSaveRequired_ = std::move(callback); }
    void setOnImportsChanged(SourceTextCallback callback) { onImportsChanged_ = std::move(callback); }
    void setOnOpenImportedSchema(OpenImportedSchemaCallback callback) { onOpenImportedSchema_ = std::move(callback); }
    // The base folder, asking the host to save a document that has none: the saved
    // file's folder becomes `baseURL`. Nothing when the user cancelled or no host
    // callback is installed.
    std::optional<std::filesystem::path> requestBaseURL();

    // Why composer edits are refused now, or nothing when they are not: the text the
    // composer holds is not the one its tree was read from.
    const std::optional<std::string>& editBlockedReason() const { return editBlockedReason_; }
    // Records why the current text could not be read ("XML parse error: …"); the
    // watcher and the host call it when a parse fails, and edits are refused with it
    // until a text is read.
    void noteUnreadableText(std::string problem);

    // Hands warnings to the host's onComposerWarnings, when there are any.
    void reportComposerWarnings(const std::vector<std::string>& warnings) const;

    // Where records of the composer's log go instead of the system log (tests).
    void setLogSink(Platform::Logger::Sink sink) { logSink_ = std::move(sink); }

    // ---- Loading ----

    // Replaces the model and the top-level nodes with those of a newly parsed text
    // (sourceText holds it), keeping the view state by node key, then carries out a
    // pending navigation. Without a document or schema node those properties stay as
    // they are. Returns the warnings of building the top-level nodes.
    std::vector<std::string> load(const XMLApiKit::XMLSchema& schema,
                                  std::optional<XMLApiKit::XMLDocument> document = std::nullopt,
                                  std::optional<XMLApiKit::XSDSchemaNode> schemaNode = std::nullopt);
    // The same with the schemas its imports and includes reached, shown read-only.
    std::vector<std::string> load(const SchemaEngine::ResolvedSchemaSet& resolvedSchemaSet,
                                  std::optional<XMLApiKit::XMLDocument> document = std::nullopt,
                                  std::optional<XMLApiKit::XSDSchemaNode> schemaNode = std::nullopt);
    void mergeGlobalDefinitions(std::vector<SchemaNodeRef> nodes);
    void restoreViewState();
    void applyPendingNavigation();
    static std::vector<ImportedDefinitionGroup>
    makeImportedDefinitionGroups(const SchemaEngine::ResolvedSchemaSet& set,
                                 const std::shared_ptr<const SchemaEngine::MultiSchemaTypeResolver>& resolver);

    // ---- Commit and whole-text undo ----

    // Runs one edit as at most one undo step named `actionName`: registered only when
    // the text changed; nested calls join the outermost one. Refused, without running
    // the body, while editBlockedReason is set (editRefused tells why). Returns
    // whether the body ran.
    bool performUndoable(std::string_view actionName, const std::function<void()>& body);
    // Writes the XML tree back into sourceText, tells the host, and rebuilds the
    // document, schema node, model and node tree from the text. Registers no undo.
    void commitDOMChanges();
    // Puts a stored text back (undo and redo): the same chain as a commit, the text
    // applied as it is; needsLayout is raised.
    void applySourceText(const std::string& text);
    // The chain's steps; each returns whether it read the text.
    bool reparseDocument(const std::string& text);
    bool reparseSchemaModel(const std::string& text);
    void rebuildViewModelTree();
    void restoreActiveRoot();

    // Removes the text children made only of white space (Unicode White_Space), in
    // the whole tree; comments, CDATA and processing instructions stay.
    static void stripWhitespaceTextNodes(XMLApiKit::XMLElement& element);
    // The XML element a node stands for; none for references and wildcards.
    XMLApiKit::XMLElementRef domElement(const SchemaNodeViewModel& node);
    // The complex type or model group holding the node's content, looked for at the
    // node (at its parent for a compositor) and then up the tree.
    std::optional<DOMContainer> domContainer(const SchemaNodeViewModel& node) const;
    // Puts the new elements into the element positions of the children, in order;
    // other children keep their places.
    static void replaceElementChildren(XMLApiKit::XMLElement& element, const std::vector<XMLApiKit::XMLElementRef>& elements);
    // Marks the node and its loaded descendants read-only.
    static void markReadOnly(const SchemaNodeRef& node);

    // ---- Namespaces and qualified names ----

    // The prefix the schema element binds to the XML Schema namespace: "xs" when it
    // binds none, empty when that namespace is its default namespace, so that names
    // written with it stay in the XML Schema namespace.
    static std::string xsdPrefix(const XMLApiKit::XMLElement& schemaElement);
    // The same for the loaded schema ("xs" without one).
    std::string xsdPrefix() const;
    // An XML Schema name with the schema's prefix: "xs:string", or "string".
    static std::string xsdQualifiedName(std::string_view prefix, std::string_view localName);
    std::optional<std::string> targetNamespacePrefix() const;
    std::vector<std::string> qualifiedNames(const std::vector<SchemaNodeRef>& nodes) const;
    std::vector<std::string> importedQualifiedNames(const std::set<SchemaNodeKind::Kind>& kinds) const;
    // How the map declares a namespace: not at all (nothing), as the default
    // namespace (an empty prefix) or under a prefix.
    static std::optional<std::string> importPrefix(std::string_view namespaceName,
                                                   const XMLApiKit::StringDictionary& declarations);

    // ---- Global definitions and complex-type derivation ----

    void addGlobalDefinition(const NewDefinitionConfig& config);
    void changeComplexTypeBase(const SchemaNodeRef& node, std::string_view baseType);
    void changeComplexTypeDerivation(ComplexTypeDerivationKind kind, const SchemaNodeRef& node);
    void changeContentModel(const SchemaNodeRef& node, ComplexTypeCategory category, const std::string& baseType);
    std::optional<ComplexTypeDerivationInfo> complexTypeDerivationInfo(const SchemaNodeViewModel& node) const;
    ComplexTypeCategory complexTypeCategory(const SchemaNodeViewModel& node) const;

    // ---- Selection, expansion, viewport and navigation ----

    // The laid-out frames of the visible tree under the active root; the zero
    // rectangle without one.
    QRectF contentBounds() const;
    void clampPanOffset(QSizeF viewSize);
    void zoomToFit(QSizeF viewSize);
    void zoomToActualSize();
    // Kept between 0.25 and 4.
    void setScale(double scale);
    // Depth first, each node before its loaded children; the first match.
    static SchemaNodeRef findNode(std::string_view key, const std::vector<SchemaNodeRef>& nodes);
    void select(SchemaNodeRef node) { setSelectedNode(std::move(node)); }
    void selectNode(std::string_view key) { setSelectedNode(findNode(key, globalDefinitions_)); }
    void toggleExpansion(const SchemaNodeRef& node);
    // Builds the node's children, and theirs down to the expansion depth, where they
    // are not built yet; warnings go to the host.
    void ensureChildrenLoaded(const SchemaNodeRef& node);
    // The node becomes the active root, expanded, selected, at scale 1.
    void revealAndSelect(const SchemaNodeRef& node);
    bool hasDefinitionTarget(const SchemaNodeRef& node) const;
    void goToDefinition(const SchemaNodeRef& node);
    std::optional<TypeDefinitionTarget> typeDefinitionTarget(const SchemaNodeViewModel& node) const;
    bool hasTypeDefinitionTarget(const SchemaNodeViewModel& node) const { return typeDefinitionTarget(node).has_value(); }
    void goToTypeDefinition(const SchemaNodeRef& node);
    // The local names that typeDefinitionTarget never resolves.
    static const std::set<std::string, std::less<>>& builtInTypeNames();

    // ---- Finding nodes and elements again ----

    // A node's positions among its parent's children, from the top-most ancestor
    // down; followed from the active root after a rebuild.
    static std::vector<std::size_t> indexPath(const SchemaNodeViewModel& node);
    SchemaNodeRef node(const std::vector<std::size_t>& path) const;
    // The XML element of a sequence, choice or all node whose element is not linked:
    // by its position under its parent compositor, else in the content of the
    // definition that holds it. Null when it cannot be told which element it is;
    // nothing is made.
    XMLApiKit::XMLElementRef resolveCompositorElement(SchemaNodeViewModel& node);
    // The XML element a node was built from: a declaration, definition, compositor or
    // wildcard, or the referencing element of a reference (for an element or
    // attribute reference its wrapper's element). Null when the node stands for
    // nothing in the edited text (a placeholder, a node of an imported schema).
    XMLApiKit::XMLElementRef ownElement(const SchemaNodeViewModel& node);

    // ---- Adding children ----

    // Adds a child of the kind under the node as one step "Add " + the kind's display
    // name; a new element or attribute is then selected and its inline rename asked
    // for. A group or attribute-group reference starts as a placeholder only in the
    // node tree, for the user to pick its target. What the schema cannot take there
    // is refused, the text unchanged, and editRefused says why.
    void addChild(ChildKind kind, const SchemaNodeRef& node);
    // Adds a local element "newElement" to a compositor node, as the step "Add Element".
    void addElementChild(const SchemaNodeRef& node);
    void addReferencePlaceholder(ChildKind kind, const SchemaNodeRef& node);
    // Writes the new XML element of an attribute, compositor or wildcard under the
    // node into the tree (not committed); false, with editRefused, when it has no
    // valid place there, the tree left as it was.
    bool insertChildElement(ChildKind kind, const SchemaNodeRef& node, std::string_view prefix);
    // The element that takes the node's attribute uses: an attribute group, or the
    // content holder of a complex type or of an element's inline complex type. An
    // element without a type of its own gets an empty inline type made here (written
    // into the tree, not committed); an element reference, a typed element and an
    // element with an inline simple type get none.
    XMLApiKit::XMLElementRef attributeContainer(const SchemaNodeViewModel& node);
    void beginInlineRenameOfNewChild(std::string_view name, SchemaNodeKind kind, const std::vector<std::size_t>& path);
    void dismissActionOverlay() { setActionOverlayNode(nullptr); }

    // ---- Converting to global definitions ----

    // A named local element or attribute declaration becomes a global declaration of
    // its name (type and content moved) and a reference to it, as the step "Convert
    // to Global". Refused when a global of that kind and name exists.
    void convertToGlobal(const SchemaNodeRef& node);
    void convertElementToGlobal(const SchemaNodeRef& node);
    void convertAttributeToGlobal(const SchemaNodeRef& node);

    // ---- Renaming ----

    // Writes the name of the node's declaration or definition as the step "Rename"
    // and keeps the active root and the selection on it. A compositor or wildcard
    // changes its shown name only; a reference, a name that is no XML name and a
    // global name taken by another definition of its symbol space are refused.
    void renameNode(const SchemaNodeRef& node, std::string_view name);
    // The XML element whose name attribute holds the node's name; none for
    // compositors, wildcards and references.
    XMLApiKit::XMLElementRef nameCarrierElement(const SchemaNodeViewModel& node) const;

    // ---- Name and type candidates ----

    // Qualified names the pickers offer, sorted without regard to case.
    std::vector<std::string> elementReferenceNames() const;
    std::vector<std::string> attributeReferenceNames() const;
    std::vector<std::string> groupReferenceNames() const;
    std::vector<std::string> attributeGroupReferenceNames() const;
    // The 44 built-in types with the XML Schema prefix, and the named types.
    std::vector<std::string> typeNameCandidates() const;
    // The local names of the built-in types the type picker offers, in table order.
    static const std::vector<std::string_view>& builtInTypeCandidates();

    // ---- Property changes ----

    // Each one step named as the inspectors show it ("Change Min Occurs" …); values
    // are trimmed, and an empty value or the one XML Schema implies removes the
    // attribute. What XML Schema does not allow there (a default on an element
    // reference, a minOccurs on a global, an unbounded maximum in an all group) is
    // refused with editRefused.
    void changeOccurrence(const SchemaNodeRef& node, std::optional<std::string> minOccurs,
                          std::optional<std::string> maxOccurs);
    void changeMinOccurs(const SchemaNodeRef& node, std::optional<std::string> value);
    void changeMaxOccurs(const SchemaNodeRef& node, std::optional<std::string> value);
    void changeNamespace(const SchemaNodeRef& node, std::optional<std::string> value);
    void changeProcessContents(const SchemaNodeRef& node, std::optional<std::string> value);
    void changeAttributeUse(const SchemaNodeRef& node, std::optional<std::string> value);
    void changeDefaultValue(const SchemaNodeRef& node, std::optional<std::string> value);
    void changeFixedValue(const SchemaNodeRef& node, std::optional<std::string> value);
    void changeMixed(const SchemaNodeRef& node, bool value);
    void changeAbstract(const SchemaNodeRef& node, bool value);
    void changeNillable(const SchemaNodeRef& node, bool value);
    void changeFinal(const SchemaNodeRef& node, std::optional<std::string> value);
    void changeBlock(const SchemaNodeRef& node, std::optional<std::string> value);
    void changeElementType(const SchemaNodeRef& node, std::string_view type);
    void changeAttributeType(const SchemaNodeRef& node, std::string_view type);
    void renameComplexType(const SchemaNodeRef& node, std::string_view name);
    void renameSimpleType(const SchemaNodeRef& node, std::string_view name);
    void renameAttribute(const SchemaNodeRef& node, std::string_view name);
    // Sets the text of the component's first documentation element; other
    // documentation and application information stay.
    void changeDocumentation(const SchemaNodeRef& node, std::optional<std::string> text);

    // ---- Simple type edits ----

    // Replaces the derivation with a new one of the variant over the default type
    // (xs:string); choosing the variant the type has changes nothing.
    void changeSimpleTypeVariant(const SchemaNodeRef& node, SimpleTypeVariant variant);
    void changeMemberTypes(const SchemaNodeRef& node, const std::vector<std::string>& memberTypes);
    void changeItemType(const SchemaNodeRef& node, std::string_view itemType);
    void changeRestrictionBase(const SchemaNodeRef& node, std::string_view base);
    // One of the ten facets the inspector shows; "pattern" changes the first pattern
    // and keeps the others.
    void changeFacet(const SchemaNodeRef& node, std::string_view name, std::optional<std::string> value);
    void changeEnumerations(const SchemaNodeRef& node, const std::vector<std::string>& values);
    // The same with each value's origin among the current values, so that a value
    // edited, moved or kept beside a removed equal one keeps its element (and the
    // annotation inside it).
    void changeEnumerationEntries(const SchemaNodeRef& node,
                                  const std::vector<XMLApiKit::XSDSimpleTypeNode::EnumerationEntry>& entries);

    // ---- Changing references ----

    // Points the reference at another global definition, creating one of that name
    // when none exists, in one step "Change Reference".
    void changeElementReference(const SchemaNodeRef& node, std::string_view name);
    void changeAttributeReference(const SchemaNodeRef& node, std::string_view name);
    void changeGroupReference(const SchemaNodeRef& node, std::string_view name);
    void changeAttributeGroupReference(const SchemaNodeRef& node, std::string_view name);
    // The referencing element of a group or attribute-group reference node.
    XMLApiKit::XMLElementRef groupReferenceElement(const SchemaNodeViewModel& node) const;
    XMLApiKit::XMLElementRef attributeGroupReferenceElement(const SchemaNodeViewModel& node) const;

    // ---- Converting between declarations and references ----

    bool canConvertElementToReference(const SchemaNodeViewModel& node) const;
    bool canConvertAttributeToReference(const SchemaNodeViewModel& node) const;
    bool isElementReference(const SchemaNodeViewModel& node) const;
    bool isAttributeReference(const SchemaNodeViewModel& node) const;
    // Whether a global definition of the kind has the name's local part (here or in
    // an imported schema).
    bool hasGlobalElement(std::string_view name) const;
    bool hasGlobalGroup(std::string_view name) const;
    bool hasGlobalAttributeGroup(std::string_view name) const;
    bool hasGlobalAttribute(std::string_view name) const;
    using ExistenceTest = bool (ComposerState::*)(std::string_view) const;
    // Adds the global definition a reference names when none exists; whether it did.
    bool createReferencedDefinition(std::string_view name, SchemaNodeKind kind, ExistenceTest exists);
    bool createReferencedElement(std::string_view name);
    bool createReferencedGroup(std::string_view name);
    bool createReferencedAttributeGroup(std::string_view name);
    bool createReferencedAttribute(std::string_view name);
    void convertElementToReference(const SchemaNodeRef& node, std::string_view name);
    void convertElementToReferenceCore(const SchemaNodeRef& node, std::string_view name);
    void convertAttributeToReference(const SchemaNodeRef& node, std::string_view name);
    void convertAttributeToReferenceCore(const SchemaNodeRef& node, std::string_view name);
    void convertReferenceToElement(const SchemaNodeRef& node);
    void convertReferenceToAttribute(const SchemaNodeRef& node);

    // ---- Removing nodes and definitions ----

    // Takes the node's own XML element out of the schema, as the step "Remove " + the
    // kind's display name. The node is taken by value: the caller may pass the
    // selection itself, which the removal clears.
    void removeNode(SchemaNodeRef node);
    void removeGlobalDefinition(SchemaNodeRef node);
    bool isGlobalDefinition(const SchemaNodeViewModel& node) const;
    void clearTransientState(const SchemaNodeViewModel& node);

    // ---- Reference placeholders and reordering ----

    // Writes the placeholder's reference to the chosen definition ("Add Reference").
    void addReference(const SchemaNodeRef& placeholder, std::string_view name);
    void discardPlaceholder();
    // Writes the parent's children in the new order ("Reorder"); a move the schema
    // cannot hold is refused and the diagram keeps its order.
    void reorderChildren(const SchemaNodeRef& parent, const std::vector<SchemaNodeRef>& children);

    // ---- Schema attributes and target namespace ----

    void changeSchemaAttribute(std::string_view name, std::optional<std::string> value);
    // The same write and commit with no step of its own, for a caller's step.
    void setSchemaAttributeImmediately(std::string_view name, std::optional<std::string> value);
    void changeTargetNamespace(std::optional<std::string> targetNamespace);
    // The prefix of the first "xmlns:" declaration of the schema element bound to the
    // namespace; empty for none, for no namespace and while no schema is loaded. The
    // default declaration never counts.
    std::string declaredPrefix(const std::optional<std::string>& namespaceName) const;
    // Declares the namespace under `prefix` (trimmed) instead of its first prefix: the
    // old declaration goes ("Change Schema Attribute") unless it binds the XML Schema
    // names or names in the schema are still written with it, then the new one is
    // added (a second "Change Schema Attribute"). An empty prefix only removes. A
    // prefix that is no name, is reserved, or already stands for another namespace is
    // refused before anything changes.
    void changeNamespacePrefix(std::string_view prefix, const std::optional<std::string>& namespaceName);
    std::vector<std::string> availableComplexTypeNames() const;

    // ---- Imports and includes ----

    void addImport(std::optional<std::string> namespaceName, std::optional<std::string> schemaLocation);
    // Imports a schema file under a prefix made for its target namespace; the prefix,
    // or none (also when the file cannot be read, and then nothing changes).
    std::optional<std::string> addImportFromFile(const std::filesystem::path& file);
    void removeImport(std::size_t index);
    void changeImport(std::size_t index, std::string_view attribute, std::optional<std::string> value);
    std::optional<std::string> replaceImportFile(std::size_t index, const std::filesystem::path& file);
    void addInclude(std::string_view schemaLocation);
    void addIncludeFromFile(const std::filesystem::path& file);
    void removeInclude(std::size_t index);
    void changeInclude(std::size_t index, std::string_view schemaLocation);
    // The file's location relative to the document's folder ("xsd/a.xsd", "../b.xsd"),
    // escaped where a URI needs it; its name alone without a folder.
    std::string relativeSchemaLocation(const std::filesystem::path& file) const;
    // Asks for a schema file, first for a save when the document has no folder yet.
    std::optional<std::filesystem::path> chooseSchemaFile(ComposerImportPrompts& prompts);
    bool requestSaveForRelativePaths(ComposerImportPrompts& prompts);
    std::size_t insertionIndexForSchemaDirective() const;
    std::string generatedNamespacePrefix(std::string_view namespaceName) const;
    void removeNamespaceDeclaration(std::string_view namespaceName);

    // ---- Export ----

    const ImageProducer& exportImageHandler() const { return exportImageHandler_; }
    void setExportImageHandler(ImageProducer producer);
    const PDFProducer& exportPDFHandler() const { return exportPDFHandler_; }
    void setExportPDFHandler(PDFProducer producer);
    // Installs both producers over a drawing; they give nothing once it is gone.
    void installExportDrawing(const std::shared_ptr<const ExportDrawing>& drawing);
    // Saves the picture as PNG, or the PDF data, where the user chooses; a failure is
    // shown in an alert. Nothing happens without a producer or without a picture.
    void exportImage(ComposerExportPrompts& prompts);
    void exportPDF(ComposerExportPrompts& prompts);

signals:
    void schemaChanged();
    void resolverChanged();
    void globalDefinitionsChanged();
    void importedDefinitionGroupsChanged();
    void isLoadingChanged();
    void selectedNodeChanged();
    void hoveredNodeChanged();
    void actionOverlayNodeChanged();
    void actionOverlayRepositionTokenChanged();
    void inlineEditingNodeChanged();
    void pendingInlineEditNodeChanged();
    void pendingNavigationTargetChanged();
    void placeholderNodeChanged();
    void activeRootNodeChanged();
    void scaleChanged();
    void panOffsetChanged();
    void isMinimapVisibleChanged();
    void needsResetPanChanged();
    void exportImageHandlerChanged();
    void exportPDFHandlerChanged();
    void needsLayoutChanged();
    void baseURLChanged();
    void sourceTextChanged();
    void schemaDocumentChanged();
    void schemaNodeChanged();
    void isSyncingSelectionChanged();
    void undoManagerChanged();
    void isRecordingUndoChanged();
    void defaultExpandDepthChanged();
    void editBlockedReasonChanged();
    // An edit was refused; the text says why.
    void editRefused(const QString& reason);

private:
    template <class Value, class Signal> void assign(Value& stored, Value value, Signal changed);
    template <class Value, class Signal> void assignAlways(Value& stored, Value value, Signal changed);
    void setRecordingUndo(bool value);
    // The text the tree and the model were read from.
    void setModelText(const std::string& text);
    void updateEditBlockedReason();
    // Emits editRefused when edits are blocked; returns whether they are.
    bool refuseWhenBlocked();
    Platform::Logger log(const char* category) const;

    std::shared_ptr<const SchemaEngine::TypeResolving> resolverReplacingPrimary(const XMLApiKit::XMLSchema& schema) const;
    // Builds, for the new active root, the children that were built in the old one,
    // so that its open parts stay open.
    void rebuildLikeOldRoot(SchemaNodeViewModelFactory& factory, const std::vector<SchemaNodeRef>& oldChildren,
                            const SchemaNodeRef& newRoot) const;
    void showLoadedNode(const SchemaNodeRef& node);

    SchemaNodeRef referencedDefinition(const SchemaNodeViewModel& node) const;
    SchemaNodeRef scopeDefinition(const SchemaNodeViewModel& node) const;
    std::optional<ImportedSourceInfo> importedSource(const SchemaNodeViewModel& node) const;
    std::vector<XMLApiKit::XMLElementRef> restrictionContent(const std::string& baseName, const std::string& prefix) const;

    // ---- Shared by the edit operations ----

    // Says why an edit changed nothing (editRefused).
    void refuse(std::string_view reason);
    // Both loads: the node tree built over the resolver, then the model; the imported
    // groups replace the old ones when given.
    std::vector<std::string> loadModel(const XMLApiKit::XMLSchema& schema,
                                       std::shared_ptr<const SchemaEngine::TypeResolving> resolver,
                                       std::optional<std::vector<ImportedDefinitionGroup>> importedGroups,
                                       std::optional<XMLApiKit::XMLDocument> document,
                                       std::optional<XMLApiKit::XSDSchemaNode> schemaNode);
    // A named list item type or restriction base (`variant`), replacing a simple type
    // written inside it, as the step `stepName`.
    void setNamedSimpleTypeReference(const SchemaNodeRef& node, std::string_view typeName, std::string_view stepName,
                                     std::string_view variant,
                                     const std::function<void(XMLApiKit::XSDSimpleTypeNode&, const std::string&)>& write);
    // A node's place, to find its successor after a rebuild: the top-level definition
    // it hangs under (by key and its rank among definitions of that key) and its
    // index path below it.
    struct NodeLocation {
        std::string rootKey;
        std::size_t rootRank = 0;
        std::vector<std::size_t> path;
    };
    NodeLocation locate(const SchemaNodeViewModel& node) const;
    // The node at the location in the current tree, its children built on the way
    // (or, without `buildChildren`, only through children built already); null when
    // the tree no longer has it.
    SchemaNodeRef nodeAt(const NodeLocation& location, bool buildChildren = true);
    // Selects the rebuilt node of the selected one's kind and name, none when there
    // is none; `selectedPlace` is where the selected node stood before the rebuild.
    void restoreSelection(const std::optional<NodeLocation>& selectedPlace);
    // The node with the key (kind and name): the one at `place` in the tree built so
    // far when it has the key, else the first in the tree. Several nodes may share a
    // key (local elements and attributes often do); the one edited is at its place.
    SchemaNodeRef findNodeAt(const std::optional<NodeLocation>& place, std::string_view key);
    // The schema element's descendant's position as element-child indices from the
    // schema element (so white space does not count); none when it is not in the tree.
    std::optional<std::vector<std::size_t>> elementPath(const XMLApiKit::XMLElement& element) const;
    XMLApiKit::XMLElementRef elementAt(const std::vector<std::size_t>& path) const;
    // The element's parent in the schema's tree; null for the schema element and for
    // an element not in the tree.
    XMLApiKit::XMLElementRef parentElement(const XMLApiKit::XMLElement& element) const;
    bool isTopLevel(const XMLApiKit::XMLElement& element) const;
    // Why the text cannot be written as a reference or type name (a QName whose prefix
    // the schema declares); none when it can.
    std::optional<std::string> qualifiedNameProblem(std::string_view name) const;
    // The text that names a global definition of this schema from inside it: its
    // name with the prefix of the target namespace; none when no prefix reaches it.
    std::optional<std::string> referenceText(std::string_view localName) const;
    // The local name when the qualified name names a definition of this schema's own
    // target namespace; none for a name of another namespace.
    std::optional<std::string> ownLocalName(std::string_view qualifiedName) const;
    // The first global definition of the kind and local name.
    SchemaNodeRef globalDefinition(SchemaNodeKind kind, std::string_view localName) const;

    // Where an add under a node writes: the complex type whose content it changes,
    // or the declaration that gets a new inline type for it, or why neither.
    struct TypeTarget {
        XMLApiKit::XMLElementRef element;
        XMLApiKit::XMLElementRef untypedDeclaration;
        std::string refusal;
    };
    TypeTarget typeTarget(const SchemaNodeViewModel& node) const;
    // The attribute container the node would use, without making anything: the
    // container, or the declaration that needs an inline type, or why neither.
    TypeTarget attributeTarget(const SchemaNodeViewModel& node) const;
    // Makes the inline type a target asks for and gives the element that takes the
    // new child (the holder for a model group or attribute use).
    XMLApiKit::XMLElementRef makeTarget(const TypeTarget& target);
    // Why the particle kind cannot go into the node's content; none when it can.
    std::optional<std::string> particleRefusal(const SchemaNodeViewModel& node, std::string_view localName);
    // Puts a new particle (a compositor, wildcard or group reference) into the node's
    // content; false, with editRefused, when it has no valid place there.
    bool placeParticle(const SchemaNodeRef& node, XMLApiKit::XMLElementRef particle);
    // How the node is named in a message: “name”, or its kind for a compositor.
    static std::string describe(const SchemaNodeViewModel& node);
    bool appendElementToContent(const SchemaNodeRef& node, const XMLApiKit::XSDElementNode& declaration);
    void selectAddedChild(const NodeLocation& parent, SchemaNodeKind kind, std::string_view name, bool reference);
    void convertDeclarationToGlobal(const SchemaNodeRef& node, SchemaNodeKind kind);

    // Property changes: the occurrence target and the checked writes.
    XMLApiKit::XMLElementRef occurrenceTarget(const SchemaNodeViewModel& node) const;
    std::optional<std::string> occurrenceProblem(const XMLApiKit::XMLElement& target, const std::optional<std::string>& minOccurs,
                                                 const std::optional<std::string>& maxOccurs) const;
    void writeOccurrence(const SchemaNodeRef& node, std::string_view actionName, bool writesMin, bool writesMax,
                         std::optional<std::string> minOccurs, std::optional<std::string> maxOccurs);
    void changeWildcardAttribute(const SchemaNodeRef& node, std::string_view actionName, std::string_view attribute,
                                 std::string_view impliedValue, std::optional<std::string> value);
    void changeValueConstraint(const SchemaNodeRef& node, std::string_view actionName, std::string_view attribute,
                               std::optional<std::string> value);
    void changeElementDerivationControl(const SchemaNodeRef& node, std::string_view actionName, std::string_view attribute,
                                        std::optional<std::string> value);
    void changeDeclaredType(const SchemaNodeRef& node, const XMLApiKit::XMLElementRef& declaration, std::string_view type);
    void renameThroughWrapper(const XMLApiKit::XMLElementRef& element, SchemaNodeKind kind, std::string_view name);
    std::optional<std::string> globalNameProblem(const XMLApiKit::XMLElement& element, SchemaNodeKind kind,
                                                 std::string_view name) const;
    XMLApiKit::XMLElementRef simpleTypeElement(const SchemaNodeViewModel& node) const;

    // References.
    void changeReference(const SchemaNodeRef& node, std::string_view name, SchemaNodeKind kind,
                         const XMLApiKit::XMLElementRef& referencing);
    void convertToReference(const SchemaNodeRef& node, std::string_view name, SchemaNodeKind kind);
    void convertReferenceToDeclaration(const SchemaNodeRef& node, SchemaNodeKind kind);
    void applyDereference(XMLApiKit::XMLElement& declaration, std::string_view defaultName);
    std::optional<std::string> removalProblem(const XMLApiKit::XMLElement& element, const XMLApiKit::XMLElement& parent) const;

    // Imports: the directive writes.
    void commitImports(std::string_view actionName, bool tellsHost, const std::function<bool()>& change);
    void insertDirective(XMLApiKit::XMLElementRef directive);
    struct ReadSchema {
        std::optional<std::string> targetNamespace;
        std::string problem;
    };
    ReadSchema readSchemaFile(const std::filesystem::path& file) const;

    std::optional<XMLApiKit::XMLSchema> schema_;
    std::shared_ptr<const SchemaEngine::TypeResolving> resolver_;
    std::vector<SchemaNodeRef> globalDefinitions_;
    std::vector<ImportedDefinitionGroup> importedDefinitionGroups_;
    bool isLoading_ = false;
    SchemaNodeRef selectedNode_;
    SchemaNodeRef hoveredNode_;
    SchemaNodeRef actionOverlayNode_;
    std::uint64_t actionOverlayRepositionToken_ = 0;
    SchemaNodeRef inlineEditingNode_;
    SchemaNodeRef pendingInlineEditNode_;
    std::optional<PendingNavigation> pendingNavigationTarget_;
    SchemaNodeRef placeholderNode_;
    SchemaNodeRef activeRootNode_;
    double scale_ = 1.0;
    QPointF panOffset_{0, 0};
    bool isMinimapVisible_ = false;
    bool needsResetPan_ = true;
    ImageProducer exportImageHandler_;
    PDFProducer exportPDFHandler_;
    bool needsLayout_ = true;
    std::optional<std::filesystem::path> baseURL_;
    std::string sourceText_;
    SourceTextCallback onSourceTextChanged_;
    WarningsCallback onComposerWarnings_;
    SaveRequiredCallback onSaveRequired_;
    SourceTextCallback onImportsChanged_;
    OpenImportedSchemaCallback onOpenImportedSchema_;
    std::optional<XMLApiKit::XMLDocument> schemaDocument_;
    std::optional<XMLApiKit::XSDSchemaNode> schemaNode_;
    bool isSyncingSelection_ = false;
    QPointer<QUndoStack> undoManager_;
    bool isRecordingUndo_ = false;
    std::int64_t defaultExpandDepth_ = 2;

    std::string modelText_;
    std::optional<std::string> unreadableProblem_; // for the current sourceText
    std::optional<std::string> editBlockedReason_;
    Platform::Logger::Sink logSink_;
};

} // namespace XSDComposer
