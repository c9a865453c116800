/*
 * Factory returning a new ComplexTypePropertiesView, the complex-type inspector, as a child of
 * parent.
 */
#include "XSDComposer/Inspectors/InspectorRegistry.h"
#include "XSDComposer/Inspectors/ComplexTypePropertiesView.h"

namespace XSDComposer {

NodeInspector* makeComplexTypeInspector(ComposerState& composerState, QWidget* parent) {
    return new ComplexTypePropertiesView(composerState, parent);
}

} // namespace XSDComposer
