#include "XSDComposer/Inspectors/InspectorRegistry.h"
#include "XSDComposer/Inspectors/PlainPropertiesView.h"

namespace XSDComposer {

// The inspector of group and attributeGroup nodes: the plain rows until their own inspector is here.
NodeInspector* makeGroupInspector(ComposerState& composerState, QWidget* parent) {
    return new PlainPropertiesView(composerState, parent);
}

} // namespace XSDComposer
