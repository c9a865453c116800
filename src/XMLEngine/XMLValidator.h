#pragma once

#include "XMLEngine/ValidationResult.h"

#include "XMLApiKit/RunLimits.h"

#include <string>

namespace XMLEngine {

// A check of a document text. The processing engine runs validators one after another
// on its worker, never on the main thread, so an implementation may block; it must be
// safe to run on any thread.
class XMLValidator {
public:
    virtual ~XMLValidator() = default;

    // Never fails: every failure of the parser or library underneath is reported as
    // diagnostics of the result.
    virtual ValidationResult validate(const std::string& text) const = 0;

    // The same within a time limit and a cancellation: a validator whose library
    // work can take long stops there and says so in a finding. One that is always
    // quick ignores them.
    virtual ValidationResult validate(const std::string& text, const XMLApiKit::RunLimits&) const {
        return validate(text);
    }
};

} // namespace XMLEngine
