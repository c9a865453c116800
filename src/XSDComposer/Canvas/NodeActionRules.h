#pragma once

#include "XSDComposer/Canvas/ChildKind.h"
#include "XSDComposer/Model/SchemaNodeViewModel.h"

#include <string_view>
#include <vector>

namespace XSDComposer {

// Whether the text may be written as the name of a schema component: a letter or
// "_" first, then letters, combining marks, decimal digits of any script, "-", "_"
// and "."; no colon, no white space. Only names that XML 1.0 also accepts as names
// without a colon pass, so that the text written is always one the schema reader
// takes (a combining mark cannot begin an XML name).
bool isValidXMLName(std::string_view name);

// Which edit actions the composer offers for a diagram node: the kinds of child it
// may get, and whether its occurrence can be changed, it can become a global
// definition, or it can be removed. Pure functions of the node: they read its
// properties and the XML elements its wrappers hold, never load children and change
// nothing. What they offer is what the edit operations can write into the schema and
// leave it valid; the operations refuse, and say why, whatever else they are asked.
struct NodeActionRules {
    // In the order the action overlay lists them; empty for read-only and circular
    // nodes.
    static std::vector<ChildKind> allowedChildKinds(const SchemaNodeViewModel& node);
    static bool canAddChild(const SchemaNodeViewModel& node) { return !allowedChildKinds(node).empty(); }
    // Local element declarations and references, and compositors and element
    // wildcards whose XML element is known; never a global definition, nor the
    // compositor that is a named group's whole content (it takes no occurrence).
    static bool canEditOccurrence(const SchemaNodeViewModel& node);
    // A named local element or attribute declaration, not a reference.
    static bool canConvertToGlobal(const SchemaNodeViewModel& node);
    // Any local node of the edited schema, except the compositor a named group
    // cannot do without.
    static bool canRemoveNode(const SchemaNodeViewModel& node);
};

} // namespace XSDComposer
