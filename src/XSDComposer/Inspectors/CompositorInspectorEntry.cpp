/*
 * Factory returning a new CompositorPropertiesView, the sequence, choice or all inspector, as a
 * child of parent.
 */
#include "XSDComposer/Inspectors/InspectorRegistry.h"
#include "XSDComposer/Inspectors/CompositorPropertiesView.h"

namespace XSDComposer {

NodeInspector* makeCompositorInspector(ComposerState& composerState, QWidget* parent) {
    return new CompositorPropertiesView(composerState, parent);
}

} // namespace XSDComposer
