#pragma once

#include "XSDComposer/Inspectors/InspectorListRow.h"
#include "XSDComposer/Inspectors/NodeInspector.h"
#include "XSDComposer/Inspectors/OccurrenceRows.h"

#include "XMLApiKit/XMLElement.h"

#include <optional>

namespace XSDComposer {

class PropertyRow;
class PropertySection;

// The inspector of a sequence, choice or all: its kind, how often it occurs (its
// minOccurs and maxOccurs, through the composer's occurrence operations) and the list
// of its children. No state of its own.
class CompositorPropertiesView : public NodeInspector {
    Q_OBJECT
public:
    explicit CompositorPropertiesView(ComposerState& composerState, QWidget* parent = nullptr);

protected:
    void refresh() override;

private:
    XMLApiKit::XMLElementRef compositorElement() const;

    bool refreshing_ = false;
    PropertySection* section_;
    PropertyRow* typeRow_;
    OccurrenceRows occurrenceRows_;
    PropertyRow* occurrenceRow_;
    std::optional<ChildNodeList> children_;
};

} // namespace XSDComposer
