/*
 * Creates the simple type inspector as a SimpleTypePropertiesView on the given composer state and
 * parent.
 */
#include "XSDComposer/Inspectors/InspectorRegistry.h"
#include "XSDComposer/Inspectors/SimpleTypePropertiesView.h"

namespace XSDComposer {

NodeInspector* makeSimpleTypeInspector(ComposerState& composerState, QWidget* parent) {
    return new SimpleTypePropertiesView(composerState, parent);
}

} // namespace XSDComposer
