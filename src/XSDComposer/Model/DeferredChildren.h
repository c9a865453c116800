#pragma once

#include "XSDComposer/Model/Ancestors.h"

#include "XMLApiKit/XMLElement.h"
#include "XMLApiKit/XMLSchema.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace XSDComposer {

// What the view-model factory left to build below a node, so that a later factory
// builds the same children the first one would have built: the part of the schema
// model they come from, the path's cycle keys, and the document the node was matched
// with. Each load builds one level of the tree; everything below waits in records like
// this one.
struct DeferredChildren {
    // A global definition built lazily: its children come from the node's own record.
    struct Definition {};
    // The content of an element's complex type; named types tag it as their content.
    struct TypeContent {
        XMLApiKit::XSDComplexType type;
    };
    // The particles of a sequence, choice or all.
    struct Particles {
        std::vector<XMLApiKit::XSDParticle> particles;
    };
    // The content of a referenced model group, tagged with the reference as written.
    struct GroupContent {
        XMLApiKit::XSDComplexContent content;
        std::string reference;
    };
    // The attributes of a referenced attribute group, and its XML element (null when
    // it has none in the edited document), tagged with the reference as written.
    struct AttributeGroupContent {
        XMLApiKit::XSDAttributeGroup group;
        XMLApiKit::XMLElementRef element;
        std::string reference;
    };

    std::variant<Definition, TypeContent, Particles, GroupContent, AttributeGroupContent> content;
    Ancestors ancestors;
    // The root of the XML tree the node's records were matched with (expired or empty
    // for a schema without one). A load against another tree treats the records as foreign.
    std::weak_ptr<XMLApiKit::XMLElement> document;
};

} // namespace XSDComposer
