#pragma once

#include <optional>
#include <string>

namespace XMLApiKit {

struct ProcessingInstruction {
    std::string target;
    std::optional<std::string> data; // trimmed; absent when empty

    friend bool operator==(const ProcessingInstruction&, const ProcessingInstruction&) = default;
};

} // namespace XMLApiKit
