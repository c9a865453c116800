/*
 * Holds the module's version text as a compile-time constant, and nothing else.
 */
#pragma once

namespace TransformEngine {

struct TransformEngineModule {
    static constexpr const char* version = "0.5.0";
};

} // namespace TransformEngine
