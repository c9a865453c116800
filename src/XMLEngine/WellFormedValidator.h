#pragma once

#include "XMLEngine/XMLValidator.h"

#include "Platform/TextEncoding.h"

#include <optional>

namespace XMLEngine {

// Well-formedness as XML defines it, with namespaces: the findings of libxml2's own
// well-formedness reading (each where it stands), together with those of the
// program's own parser, whose tree the editor uses: the first error that stops it,
// or else everything it let pass that a strict reader refuses. A finding of the
// library on a line the parser already reports is the same fault told twice and is
// left out. The check never calls well-formed what the library refuses. Loads
// nothing.
//
// Given the encoding the text is stored in, it also refuses a declaration that names
// a form of two or four bytes a character for a text stored in single bytes: every
// reader of the file takes the declaration at its word and fails.
class WellFormedValidator final : public XMLValidator {
public:
    explicit WellFormedValidator(std::optional<Platform::TextEncoding> storedEncoding = std::nullopt)
        : storedEncoding_(storedEncoding) {}

    using XMLValidator::validate;
    ValidationResult validate(const std::string& text) const override;

private:
    std::optional<Platform::TextEncoding> storedEncoding_;
};

} // namespace XMLEngine
