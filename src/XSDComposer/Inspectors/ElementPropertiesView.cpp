#include "XSDComposer/Inspectors/InspectorRegistry.h"
#include "XSDComposer/Inspectors/PlainPropertiesView.h"

namespace XSDComposer {

NodeInspector* makeElementInspector(ComposerState& composerState, QWidget* parent) {
    return new PlainPropertiesView(composerState, parent);
}

} // namespace XSDComposer
