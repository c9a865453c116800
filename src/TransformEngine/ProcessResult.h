#pragma once

#include <cstdint>
#include <string>

namespace TransformEngine {

// How an external program ended and what it wrote.
struct ProcessResult {
    // The exit status, or the number of the signal that ended the program.
    std::int32_t exitCode = 0;
    std::string standardOutput; // UTF-8; empty when the bytes were not
    std::string standardError;  // UTF-8; empty when the bytes were not
};

} // namespace TransformEngine
