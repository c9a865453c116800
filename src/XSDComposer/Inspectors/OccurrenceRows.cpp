/*
 * Builds the pair of occurrence rows from two preset pickers and fills them from a particle's XML
 * element. make wires each row to its own commit handler. show reads both attributes through
 * shownValue, so an element without an attribute, or no element at all, shows "1".
 */
#include "XSDComposer/Inspectors/OccurrenceRows.h"

#include "XSDComposer/Inspectors/TypePickers.h"

namespace XSDComposer {

namespace {
const QString unbounded = QStringLiteral("unbounded");
}

OccurrenceRows OccurrenceRows::make(CommitHandler onMinimum, CommitHandler onMaximum) {
    // Only the maximum row has a label map, turning "unbounded" into "*"; the minimum row's
    // presets show as written.
    return {new PresetPickerRow(QStringLiteral("minOccurs"), QStringLiteral("1"), {QStringLiteral("0"), QStringLiteral("1")},
                                {}, std::move(onMinimum)),
            new PresetPickerRow(QStringLiteral("maxOccurs"), QStringLiteral("1"), {QStringLiteral("1"), unbounded},
                                {{unbounded, QStringLiteral("*")}}, std::move(onMaximum))};
}

void OccurrenceRows::show(const XMLApiKit::XMLElementRef& element) const {
    minimum->setValue(shownValue(element, "minOccurs"));
    maximum->setValue(shownValue(element, "maxOccurs"));
}

QString OccurrenceRows::shownValue(const XMLApiKit::XMLElementRef& element, std::string_view attribute) {
    // A null element reads as if both attributes were absent: shownValue(nullptr, "maxOccurs")
    // gives "1".
    const std::string* value = element ? element->attribute(attribute) : nullptr;
    return value ? QString::fromStdString(*value) : QStringLiteral("1");
}

} // namespace XSDComposer
