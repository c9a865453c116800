#pragma once

#include "XMLEngine/ProcessingErrorDiagnostics.h"
#include "XMLEngine/ValidationResult.h"

#include "XMLApiKit/ResourceLoaderScope.h"
#include "XMLApiKit/XSDValidationError.h"

#include <functional>
#include <optional>
#include <vector>

namespace XMLEngine {

// What the two schema validators share: the library call, inside a recording scope
// (with the loader, or with none, when nothing remote is supplied), turned into a
// result that never fails. The accesses that failed are kept also when the call
// throws; one refused for a reason of its own (not a regular file, too large) is
// also a finding that gives the reason.
ValidationResult validateThroughLibrary(const XMLApiKit::ResourceLoader& loader,
                                        const std::function<std::vector<XMLApiKit::XSDValidationError>()>& call);

} // namespace XMLEngine
