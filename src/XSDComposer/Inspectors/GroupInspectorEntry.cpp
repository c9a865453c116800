/*
 * Maps the group and attribute group kinds to their inspector by building a GroupPropertiesView
 * under the given parent.
 */
#include "XSDComposer/Inspectors/InspectorRegistry.h"
#include "XSDComposer/Inspectors/GroupPropertiesView.h"

namespace XSDComposer {

NodeInspector* makeGroupInspector(ComposerState& composerState, QWidget* parent) {
    return new GroupPropertiesView(composerState, parent);
}

} // namespace XSDComposer
