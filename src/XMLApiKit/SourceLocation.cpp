#include "XMLApiKit/SourceLocation.h"

namespace XMLApiKit {

std::string SourceLocation::description() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ", offset " + std::to_string(offset);
}

} // namespace XMLApiKit
