#pragma once

#include "Platform/CancellationToken.h"

#include <chrono>
#include <cstddef>

namespace XMLApiKit {

// What ends a validation or transformation before the libraries are done: a time
// limit, the caller's cancellation and, for a transformation, bounds on its memory
// and output. A run that reaches one stops at the next step the libraries take,
// frees what it built, releases the bridge's lock and fails:
// XMLProcessingError::timedOut for the time limit, Platform::CancellationError for a
// cancellation, XMLProcessingError::limitExceeded for the bounds.
struct RunLimits {
    static constexpr std::chrono::milliseconds defaultTimeLimit{60'000};
    static constexpr std::size_t defaultOutputLimit = std::size_t{256} << 20;
    static constexpr std::size_t defaultMemoryLimit = std::size_t{1} << 30;

    std::chrono::milliseconds timeLimit = defaultTimeLimit;
    Platform::CancellationToken cancellation{};
    // Bytes of transformation output.
    std::size_t outputLimit = defaultOutputLimit;
    // Bytes the libraries may hold during a transformation beyond what they held
    // before it.
    std::size_t memoryLimit = defaultMemoryLimit;
};

} // namespace XMLApiKit
