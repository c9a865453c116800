#pragma once

#include "XSDComposer/Inspectors/NodeInspector.h"
#include "XSDComposer/Inspectors/OccurrenceRows.h"

#include <QString>

#include <string_view>

namespace XSDComposer {

class PickerPropertyRow;
class PropertyRow;
class PropertySection;
class TextFieldPropertyRow;

// The inspector of a wildcard (xs:any or xs:anyAttribute): its namespace constraint
// and process-contents mode, and for xs:any how often it occurs, read from the
// wildcard's XML element and changed through the composer's operations. No state of
// its own.
class AnyPropertiesView : public NodeInspector {
    Q_OBJECT
public:
    explicit AnyPropertiesView(ComposerState& composerState, QWidget* parent = nullptr);

protected:
    void refresh() override;

private:
    QString shownAttribute(std::string_view name, const QString& implied) const;

    PropertySection* constraints_;
    TextFieldPropertyRow* namespaceField_;
    PickerPropertyRow* processPicker_;
    PropertyRow* namespaceRow_;
    PropertyRow* processRow_;
    PropertySection* occurrence_;
    OccurrenceRows occurrenceRows_;
};

} // namespace XSDComposer
