#pragma once

#include "XMLEngine/XMLValidator.h"

namespace XMLEngine {

// Well-formedness as XML defines it, with namespaces: the findings of libxml2's own
// well-formedness reading (each where it stands), together with those of the
// program's own parser, whose tree the editor uses: the first error that stops it,
// or else everything it let pass that a strict reader refuses. A finding of the
// library on a line the parser already reports is the same fault told twice and is
// left out. The check never calls well-formed what the library refuses. Loads
// nothing.
class WellFormedValidator final : public XMLValidator {
public:
    using XMLValidator::validate;
    ValidationResult validate(const std::string& text) const override;
};

} // namespace XMLEngine
