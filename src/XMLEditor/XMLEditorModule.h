/*
 * Holds the module's version string; the type cannot be instantiated.
 */
#pragma once

namespace XMLEditor {

struct XMLEditorModule {
    XMLEditorModule() = delete;
    static constexpr const char* version = "0.1.0";
};

} // namespace XMLEditor
