#include "XSDComposer/Inspectors/InspectorRegistry.h"
#include "XSDComposer/Inspectors/PlainPropertiesView.h"

namespace XSDComposer {

// The inspector of any and anyAttribute nodes: the plain rows until their own inspector is here.
NodeInspector* makeAnyInspector(ComposerState& composerState, QWidget* parent) {
    return new PlainPropertiesView(composerState, parent);
}

} // namespace XSDComposer
