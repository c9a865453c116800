/*
 * Returns the factory that builds the inspector for each schema node kind, and several kinds share
 * a family.
 */
#include "XSDComposer/Inspectors/InspectorRegistry.h"

namespace XSDComposer {

InspectorFactory inspectorFactory(SchemaNodeKind kind) {
    switch (kind.kind()) {
    case SchemaNodeKind::element: return &makeElementInspector;
    case SchemaNodeKind::complexType: return &makeComplexTypeInspector;
    case SchemaNodeKind::simpleType: return &makeSimpleTypeInspector;
    case SchemaNodeKind::sequence:
    case SchemaNodeKind::choice:
    case SchemaNodeKind::all: return &makeCompositorInspector;
    case SchemaNodeKind::group:
    case SchemaNodeKind::attributeGroup: return &makeGroupInspector;
    case SchemaNodeKind::attribute: return &makeAttributeInspector;
    case SchemaNodeKind::any:
    case SchemaNodeKind::anyAttribute: return &makeAnyInspector;
    }
    // A kind value that matches no case gets the element inspector.
    return &makeElementInspector;
}

} // namespace XSDComposer
