#include "XSDComposer/Inspectors/InspectorRegistry.h"
#include "XSDComposer/Inspectors/PlainPropertiesView.h"

namespace XSDComposer {

// The inspector of sequence, choice and all nodes: the plain rows until their own inspector is here.
NodeInspector* makeCompositorInspector(ComposerState& composerState, QWidget* parent) {
    return new PlainPropertiesView(composerState, parent);
}

} // namespace XSDComposer
