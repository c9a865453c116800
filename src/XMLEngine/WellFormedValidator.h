#pragma once

#include "XMLEngine/XMLValidator.h"

namespace XMLEngine {

// Well-formedness by the program's own parser: the first error that stops it, or
// else everything it let pass that a strict reader refuses (a repeated attribute, an
// unbound prefix, an undeclared entity), each where it stands. Loads nothing.
class WellFormedValidator final : public XMLValidator {
public:
    ValidationResult validate(const std::string& text) const override;
};

} // namespace XMLEngine
