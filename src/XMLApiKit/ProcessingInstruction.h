#pragma once

#include <optional>
#include <string>

namespace XMLApiKit {

struct ProcessingInstruction {
    std::string target;
    // Everything after the white space that follows the target, up to "?>", white space
    // at its end included; absent when empty.
    std::optional<std::string> data;

    friend bool operator==(const ProcessingInstruction&, const ProcessingInstruction&) = default;
};

} // namespace XMLApiKit
