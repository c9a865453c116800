#pragma once

#include "XSDComposer/Inspectors/PropertyViews.h"

#include "XMLApiKit/XMLElement.h"

#include <string_view>

namespace XSDComposer {

class PresetPickerRow;

// The "minOccurs" and "maxOccurs" rows of a particle: presets "0" and "1", and "1"
// and "unbounded" (shown as "*"), with a custom value behind the pencil. They show
// the attributes of the particle's XML element as written, "1" where one is absent.
struct OccurrenceRows {
    PresetPickerRow* minimum;
    PresetPickerRow* maximum;

    static OccurrenceRows make(CommitHandler onMinimum, CommitHandler onMaximum);
    void show(const XMLApiKit::XMLElementRef& element) const;
    // The attribute's value, or the "1" XML Schema implies when it is absent.
    static QString shownValue(const XMLApiKit::XMLElementRef& element, std::string_view attribute);
};

} // namespace XSDComposer
