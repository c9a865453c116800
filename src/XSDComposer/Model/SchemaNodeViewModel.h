#pragma once

#include "XSDComposer/Model/SchemaNodeKind.h"
#include "XSDComposer/Model/ScopeOrigin.h"

#include "Platform/UUID.h"
#include "XMLApiKit/XMLElement.h"
#include "XMLApiKit/XMLSchema.h"
#include "XMLApiKit/XSDAttributeGroupNode.h"
#include "XMLApiKit/XSDAttributeNode.h"
#include "XMLApiKit/XSDComplexTypeNode.h"
#include "XMLApiKit/XSDElementNode.h"
#include "XMLApiKit/XSDGroupNode.h"
#include "XMLApiKit/XSDSimpleTypeNode.h"

#include <QObject>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace XSDComposer {

class SchemaNodeViewModel;
using SchemaNodeRef = std::shared_ptr<SchemaNodeViewModel>;

// What the view-model factory left to build below a node; only the factory reads it.
struct DeferredChildren;

// One node of the schema diagram: a global definition, or an element, compositor,
// attribute, wildcard or reference inside one. The node is where the diagram's view
// state lives (expansion, selection, laid-out frame); the schema records and the
// changeable wrappers it carries lead the inspectors and edit operations to the
// definition it shows.
//
// Shared and compared by identity: the tree, the selection and the canvas hold the
// same objects. A node owns its children; the link to its parent is weak, so dropping
// a root releases its tree. Made only through make(), since a node hands out weak
// links to itself.
//
// Observable: each property but `id` and `kind` has its own change signal. Texts,
// flags, scope origins, geometry, records and the two XML elements store an equal
// value without a signal (the elements compare as whole trees, and the new object is
// stored all the same); children, the parent and the wrappers signal on every
// assignment. After every change of `children` each listed node gets this node as
// its parent; a node taken out keeps its link.
//
// `children` and `parent` are the tree of diagram nodes and hide QObject's members of
// those names; nodes are never QObject children of one another.
//
// Main thread only. Every walk over a tree (destruction included) uses an explicit
// stack, so no depth of nesting can exhaust the call stack.
class SchemaNodeViewModel final : public QObject, public std::enable_shared_from_this<SchemaNodeViewModel> {
    Q_OBJECT

    struct Passkey {
        explicit Passkey() = default;
    };

public:
    // Callers pass a new random identity; the node starts expanded, unselected, without
    // children and with its children not loaded.
    static SchemaNodeRef make(Platform::UUID id, SchemaNodeKind kind, std::string name,
                              std::optional<std::string> typeName = std::nullopt,
                              std::optional<std::string> occurrenceText = std::nullopt);

    SchemaNodeViewModel(Passkey, Platform::UUID id, SchemaNodeKind kind, std::string name,
                        std::optional<std::string> typeName, std::optional<std::string> occurrenceText);
    ~SchemaNodeViewModel() override;

    const Platform::UUID& id() const { return id_; }
    SchemaNodeKind kind() const { return kind_; }

    // Declaration name, reference text, or the name the factory gives a compositor or wildcard.
    const std::string& name() const { return name_; }
    void setName(std::string name);
    // The type shown under the name.
    const std::optional<std::string>& typeName() const { return typeName_; }
    void setTypeName(std::optional<std::string> typeName);
    const std::optional<std::string>& occurrenceText() const { return occurrenceText_; }
    void setOccurrenceText(std::optional<std::string> text);

    const std::vector<SchemaNodeRef>& children() const { return children_; }
    void setChildren(std::vector<SchemaNodeRef> children);
    void appendChild(SchemaNodeRef child);
    // Absent for a root, and once the parent is gone.
    SchemaNodeRef parent() const { return parent_.lock(); }
    void setParent(const SchemaNodeRef& parent);

    bool isExpanded() const { return isExpanded_; }
    void setExpanded(bool value);
    bool isSelected() const { return isSelected_; }
    void setSelected(bool value);
    // Stands for a definition already open on the path from the root.
    bool isCircularReference() const { return isCircularReference_; }
    void setCircularReference(bool value);
    // `children` has been built.
    bool areChildrenLoaded() const { return areChildrenLoaded_; }
    void setChildrenLoaded(bool value);
    // Stands for a reference (a ref attribute) rather than a declaration.
    bool isReference() const { return isReference_; }
    void setReference(bool value);
    const std::optional<std::string>& referenceName() const { return referenceName_; }
    void setReferenceName(std::optional<std::string> name);
    // Shows a definition the edited schema does not declare itself; edits are refused.
    bool isReadOnly() const { return isReadOnly_; }
    void setReadOnly(bool value);
    // An unsaved node an edit operation inserts while the user picks a reference's target.
    bool isPlaceholder() const { return isPlaceholder_; }
    void setPlaceholder(bool value);
    // A problem met while building the node.
    const std::optional<std::string>& warning() const { return warning_; }
    void setWarning(std::optional<std::string> warning);

    const std::optional<ScopeOrigin>& scopeOrigin() const { return scopeOrigin_; }
    void setScopeOrigin(std::optional<ScopeOrigin> origin);
    // A second enclosure inside `scopeOrigin`.
    const std::optional<ScopeOrigin>& nestedScopeOrigin() const { return nestedScopeOrigin_; }
    void setNestedScopeOrigin(std::optional<ScopeOrigin> origin);

    // Laid-out box in diagram coordinates, before zoom and pan; written by the layout.
    const QRectF& frame() const { return frame_; }
    void setFrame(const QRectF& frame);
    // Extent of the node with its visible descendants; written by the layout.
    const QSizeF& subtreeSize() const { return subtreeSize_; }
    void setSubtreeSize(const QSizeF& size);

    // The schema records shown; a node holds at most one. Null when absent.
    const XMLApiKit::XSDElement* xsdElement() const { return xsdElement_.get(); }
    void setXSDElement(std::optional<XMLApiKit::XSDElement> record);
    const XMLApiKit::XSDComplexType* xsdComplexType() const { return xsdComplexType_.get(); }
    void setXSDComplexType(std::optional<XMLApiKit::XSDComplexType> record);
    const XMLApiKit::XSDSimpleType* xsdSimpleType() const { return xsdSimpleType_.get(); }
    void setXSDSimpleType(std::optional<XMLApiKit::XSDSimpleType> record);
    const XMLApiKit::XSDAttribute* xsdAttribute() const { return xsdAttribute_.get(); }
    void setXSDAttribute(std::optional<XMLApiKit::XSDAttribute> record);
    const XMLApiKit::XSDGroup* xsdGroup() const { return xsdGroup_.get(); }
    void setXSDGroup(std::optional<XMLApiKit::XSDGroup> record);
    const XMLApiKit::XSDAttributeGroup* xsdAttributeGroup() const { return xsdAttributeGroup_.get(); }
    void setXSDAttributeGroup(std::optional<XMLApiKit::XSDAttributeGroup> record);
    const XMLApiKit::XSDAnyElement* xsdAnyElement() const { return xsdAnyElement_.get(); }
    void setXSDAnyElement(std::optional<XMLApiKit::XSDAnyElement> record);

    // The changeable wrappers over the definition's XML element in the edited document.
    const std::optional<XMLApiKit::XSDElementNode>& wrapperElement() const { return wrapperElement_; }
    void setWrapperElement(std::optional<XMLApiKit::XSDElementNode> wrapper);
    const std::optional<XMLApiKit::XSDComplexTypeNode>& wrapperComplexType() const { return wrapperComplexType_; }
    void setWrapperComplexType(std::optional<XMLApiKit::XSDComplexTypeNode> wrapper);
    const std::optional<XMLApiKit::XSDSimpleTypeNode>& wrapperSimpleType() const { return wrapperSimpleType_; }
    void setWrapperSimpleType(std::optional<XMLApiKit::XSDSimpleTypeNode> wrapper);
    const std::optional<XMLApiKit::XSDAttributeNode>& wrapperAttribute() const { return wrapperAttribute_; }
    void setWrapperAttribute(std::optional<XMLApiKit::XSDAttributeNode> wrapper);
    const std::optional<XMLApiKit::XSDGroupNode>& wrapperGroup() const { return wrapperGroup_; }
    void setWrapperGroup(std::optional<XMLApiKit::XSDGroupNode> wrapper);
    const std::optional<XMLApiKit::XSDAttributeGroupNode>& wrapperAttributeGroup() const { return wrapperAttributeGroup_; }
    void setWrapperAttributeGroup(std::optional<XMLApiKit::XSDAttributeGroupNode> wrapper);

    // The XML element of a sequence, choice or all node; null when absent.
    const XMLApiKit::XMLElementRef& compositorElement() const { return compositorElement_; }
    void setCompositorElement(XMLApiKit::XMLElementRef element);
    // The XML element of an any or anyAttribute node; null when absent.
    const XMLApiKit::XMLElementRef& wildcardElement() const { return wildcardElement_; }
    void setWildcardElement(XMLApiKit::XMLElementRef element);
    // The referencing element itself (group ref or attributeGroup ref) of a group or
    // attribute-group reference; null when absent. The wrappers of such a node lead to
    // the definition it shows; edits of the reference go through this element, so
    // that they touch this reference and no other of the same name.
    const XMLApiKit::XMLElementRef& referenceElement() const { return referenceElement_; }
    void setReferenceElement(XMLApiKit::XMLElementRef element);

    // ---- Derived ----

    // The children when expanded, else none.
    std::vector<SchemaNodeRef> visibleChildren() const;
    bool hasChildren() const { return !children_.empty(); }
    bool hasWarning() const { return warning_.has_value(); }
    // Whether loading may still bring children: they are not loaded and the factory
    // left something to build. The canvas shows such a node as expandable.
    bool hasDeferredChildren() const { return !areChildrenLoaded_ && deferredChildren_ != nullptr; }
    // The kind's raw value, a colon and the name: "complexType:Address". Nodes are
    // matched across rebuilds, in navigation and in carried-over view state by it.
    std::string stateKey() const;
    // The state keys of the parent, its parent and so on up to the root.
    std::set<std::string> ancestorKeys() const;
    // The number of ancestors; 0 for a root.
    std::size_t depth() const;
    // Every node below this one, breadth-first; the node itself not included.
    std::vector<SchemaNodeRef> allDescendants() const;
    // Kind and name, type, occurrence, then the warning and the documentation on lines
    // of their own.
    std::string tooltipText() const;
    // The documentation of the definition shown, through the wrapper of the node's kind.
    std::optional<std::string> documentation() const;
    // The line of the opening tag of the XML element behind the node.
    std::optional<std::int64_t> sourceLine() const;

    // Expands the nodes with children whose level (this node's being `level`) is less
    // than `depth` and collapses the deeper ones; a node without children keeps its state.
    void expand(std::int64_t depth, std::int64_t level = 0);
    // Flips the expansion of a node that has children.
    void toggleExpanded();

    // What the factory left to build (see SchemaNodeViewModelFactory::loadChildren).
    const std::shared_ptr<const DeferredChildren>& deferredChildren() const { return deferredChildren_; }
    void setDeferredChildren(std::shared_ptr<const DeferredChildren> deferred) { deferredChildren_ = std::move(deferred); }

signals:
    void nameChanged();
    void typeNameChanged();
    void occurrenceTextChanged();
    void childrenChanged();
    void parentChanged();
    void isExpandedChanged();
    void isSelectedChanged();
    void isCircularReferenceChanged();
    void areChildrenLoadedChanged();
    void isReferenceChanged();
    void referenceNameChanged();
    void isReadOnlyChanged();
    void isPlaceholderChanged();
    void warningChanged();
    void scopeOriginChanged();
    void nestedScopeOriginChanged();
    void frameChanged();
    void subtreeSizeChanged();
    void xsdElementChanged();
    void xsdComplexTypeChanged();
    void xsdSimpleTypeChanged();
    void xsdAttributeChanged();
    void xsdGroupChanged();
    void xsdAttributeGroupChanged();
    void xsdAnyElementChanged();
    void wrapperElementChanged();
    void wrapperComplexTypeChanged();
    void wrapperSimpleTypeChanged();
    void wrapperAttributeChanged();
    void wrapperGroupChanged();
    void wrapperAttributeGroupChanged();
    void compositorElementChanged();
    void wildcardElementChanged();
    void referenceElementChanged();

private:
    using Signal = void (SchemaNodeViewModel::*)();
    template <class Value> void assign(Value& stored, Value value, Signal changed);
    template <class Record>
    void assignRecord(std::shared_ptr<const Record>& stored, std::optional<Record> record, Signal changed);
    void assignElement(XMLApiKit::XMLElementRef& stored, XMLApiKit::XMLElementRef element, Signal changed);
    void adoptChildren();

    const Platform::UUID id_;
    const SchemaNodeKind kind_;
    std::string name_;
    std::optional<std::string> typeName_;
    std::optional<std::string> occurrenceText_;
    std::vector<SchemaNodeRef> children_;
    std::weak_ptr<SchemaNodeViewModel> parent_;
    bool isExpanded_ = true;
    bool isSelected_ = false;
    bool isCircularReference_ = false;
    bool areChildrenLoaded_ = false;
    bool isReference_ = false;
    std::optional<std::string> referenceName_;
    bool isReadOnly_ = false;
    bool isPlaceholder_ = false;
    std::optional<std::string> warning_;
    std::optional<ScopeOrigin> scopeOrigin_;
    std::optional<ScopeOrigin> nestedScopeOrigin_;
    QRectF frame_;
    QSizeF subtreeSize_{0, 0};
    // Boxed: a node holds at most one record, and most hold one.
    std::shared_ptr<const XMLApiKit::XSDElement> xsdElement_;
    std::shared_ptr<const XMLApiKit::XSDComplexType> xsdComplexType_;
    std::shared_ptr<const XMLApiKit::XSDSimpleType> xsdSimpleType_;
    std::shared_ptr<const XMLApiKit::XSDAttribute> xsdAttribute_;
    std::shared_ptr<const XMLApiKit::XSDGroup> xsdGroup_;
    std::shared_ptr<const XMLApiKit::XSDAttributeGroup> xsdAttributeGroup_;
    std::shared_ptr<const XMLApiKit::XSDAnyElement> xsdAnyElement_;
    std::optional<XMLApiKit::XSDElementNode> wrapperElement_;
    std::optional<XMLApiKit::XSDComplexTypeNode> wrapperComplexType_;
    std::optional<XMLApiKit::XSDSimpleTypeNode> wrapperSimpleType_;
    std::optional<XMLApiKit::XSDAttributeNode> wrapperAttribute_;
    std::optional<XMLApiKit::XSDGroupNode> wrapperGroup_;
    std::optional<XMLApiKit::XSDAttributeGroupNode> wrapperAttributeGroup_;
    XMLApiKit::XMLElementRef compositorElement_;
    XMLApiKit::XMLElementRef wildcardElement_;
    XMLApiKit::XMLElementRef referenceElement_;
    std::shared_ptr<const DeferredChildren> deferredChildren_;
};

} // namespace XSDComposer
