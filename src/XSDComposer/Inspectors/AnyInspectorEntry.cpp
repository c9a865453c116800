/*
 * Factory that builds an AnyPropertiesView, the wildcard inspector, as a child of the given parent
 * widget.
 */
#include "XSDComposer/Inspectors/InspectorRegistry.h"
#include "XSDComposer/Inspectors/AnyPropertiesView.h"

namespace XSDComposer {

NodeInspector* makeAnyInspector(ComposerState& composerState, QWidget* parent) {
    return new AnyPropertiesView(composerState, parent);
}

} // namespace XSDComposer
