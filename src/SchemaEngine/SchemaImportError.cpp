/*
 * Builds the import error, composing its description once so that what() returns text owned by the
 * object.
 */
#include "SchemaEngine/SchemaImportError.h"

namespace SchemaEngine {

SchemaImportError::SchemaImportError(Kind kind, std::string url)
    : kind_(kind), url_(std::move(url)),
      description_("The operation couldn’t be completed. (SchemaImportError.fileNotAccessible " + url_ + ")") {}

SchemaImportError SchemaImportError::fileNotAccessible(std::string url) {
    return SchemaImportError(Kind::fileNotAccessible, std::move(url));
}

} // namespace SchemaEngine
