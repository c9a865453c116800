/*
 * Renders an error as its message followed by whichever of line, column and offset are present.
 */
#include "XMLApiKit/XSDValidationError.h"

namespace XMLApiKit {

std::string XSDValidationError::description() const {
    std::string text = message;
    if (line) text += ", line " + std::to_string(*line);
    if (column) text += ", column " + std::to_string(*column);
    if (offset) text += ", offset " + std::to_string(*offset);
    return text;
}

} // namespace XMLApiKit
