#include "XSDComposer/Inspectors/InspectorRegistry.h"
#include "XSDComposer/Inspectors/PlainPropertiesView.h"

namespace XSDComposer {

// The inspector of simpleType nodes: the plain rows until their own inspector is here.
NodeInspector* makeSimpleTypeInspector(ComposerState& composerState, QWidget* parent) {
    return new PlainPropertiesView(composerState, parent);
}

} // namespace XSDComposer
