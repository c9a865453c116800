#pragma once

#include "XMLApiKit/SourceLocation.h"
#include "XMLApiKit/StringDictionary.h"
#include "XMLApiKit/XMLNode.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace XMLApiKit {

// How an element's name was understood when it was read: the prefix and local name
// split from it and the namespace it was bound to. Fixed at creation; documents
// repeat a handful of these, so the parser shares one record among all elements
// with the same name and namespace.
struct ElementNaming {
    std::optional<std::string> prefix;
    std::string localName;
    std::optional<std::string> namespaceURI;

    friend bool operator==(const ElementNaming&, const ElementNaming&) = default;
};

// An element of a tree. Shared, not copied: a parent holds its child elements by
// reference and the same object can at the same time be held by an XPath result, a
// schema wrapper or the composer. There is no parent link.
//
// `name`, `attributes`, `children` and `range` may be changed in place; the naming
// fields and the namespace declarations are fixed when the element is made, so
// renaming leaves `prefix` and `localName` as they were.
//
// Every operation over a whole tree (equality, destruction, copying, shifting)
// walks it without recursion, so no depth of nesting can exhaust the stack.
class XMLElement final {
public:
    // `localName` defaults to the whole name; nothing is split or looked up.
    explicit XMLElement(std::string name, StringDictionary attributes = {}, std::vector<XMLNode> children = {},
                        SourceRange range = {}, std::optional<std::string> prefix = std::nullopt,
                        std::optional<std::string> localName = std::nullopt,
                        std::optional<std::string> namespaceURI = std::nullopt,
                        StringDictionary namespaceDeclarations = {});
    XMLElement(std::string name, std::shared_ptr<const ElementNaming> naming, StringDictionary attributes,
               std::vector<XMLNode> children, SourceRange range, StringDictionary namespaceDeclarations);

    template <class... Args>
    static XMLElementRef make(Args&&... args) {
        return std::make_shared<XMLElement>(std::forward<Args>(args)...);
    }

    XMLElement(const XMLElement&) = delete;
    XMLElement& operator=(const XMLElement&) = delete;
    ~XMLElement();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    StringDictionary& attributes() { return attributes_; }
    const StringDictionary& attributes() const { return attributes_; }
    void setAttributes(StringDictionary attributes) { attributes_ = std::move(attributes); }
    // The attribute's value, or null when the element does not have it.
    const std::string* attribute(std::string_view name) const { return attributes_.find(name); }

    // The references the attribute's value holds as written (see ReferenceOffsets):
    // those marked on the value it had when they were marked, and none once the value
    // has been changed, since a value someone sets is text in which every "&" is an
    // ampersand.
    const ReferenceOffsets& attributeReferences(std::string_view name) const;
    // Marks references kept as written in the attribute's current value; the reader
    // does this for every value that holds some.
    void markAttributeReferences(std::string name, ReferenceOffsets references);
    bool hasMarkedAttributes() const { return rare_ && !rare_->attributeMarks.empty(); }

    std::vector<XMLNode>& children() { return children_; }
    const std::vector<XMLNode>& children() const { return children_; }
    void setChildren(std::vector<XMLNode> children) { children_ = std::move(children); }

    SourceRange& range() { return range_; }
    const SourceRange& range() const { return range_; }
    void setRange(SourceRange range) { range_ = range; }

    const std::optional<std::string>& prefix() const { return naming_->prefix; }
    const std::string& localName() const { return naming_->localName; }
    const std::optional<std::string>& namespaceURI() const { return naming_->namespaceURI; }
    const std::shared_ptr<const ElementNaming>& naming() const { return naming_; }
    // Prefix to namespace name; the empty prefix stands for the default namespace.
    const StringDictionary& namespaceDeclarations() const;

    // The element children in document order: the same objects, not copies.
    std::vector<XMLElementRef> childElements() const;

    // Adds `delta` to both offsets of this element and of every element below it.
    void shiftOffsets(std::int64_t delta);

    // A new tree equal to this one that shares no element with it.
    XMLElementRef deepCopy() const;

    // Deep structural equality of two trees.
    friend bool operator==(const XMLElement& a, const XMLElement& b);

private:
    std::string name_;
    StringDictionary attributes_;
    std::vector<XMLNode> children_;
    SourceRange range_;
    std::shared_ptr<const ElementNaming> naming_;

    struct MarkedValue {
        std::string name;
        std::string value; // as it was when marked
        ReferenceOffsets references;
    };
    // What most elements do without, kept apart so that they pay one null pointer for
    // it. Never changed in place, so deep copies share it.
    struct RareFields {
        StringDictionary namespaceDeclarations;
        std::vector<MarkedValue> attributeMarks;
    };
    std::shared_ptr<const RareFields> rare_; // null when both are empty
    void setRareFields(StringDictionary namespaceDeclarations, std::vector<MarkedValue> attributeMarks);
};

} // namespace XMLApiKit
