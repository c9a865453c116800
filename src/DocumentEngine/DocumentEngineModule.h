/*
 * Holds the module's version string as a compile-time constant.
 */
#pragma once

namespace DocumentEngine {

struct DocumentEngineModule {
    static constexpr const char* version = "0.1.0";
};

} // namespace DocumentEngine
