/*
 * Holds the module's version string and cannot be instantiated.
 */
#pragma once

namespace SchemaEngine {

struct SchemaEngineModule {
    SchemaEngineModule() = delete;
    static constexpr const char* version = "0.1.0";
};

} // namespace SchemaEngine
