#pragma once

#include "XSDComposer/State/ComposerImportPrompts.h"

#include "Platform/FileIO.h"

#include <QTemporaryDir>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vimbo_test {

// The save alert and the open panel of a schema file choice, answered by the test.
class AnsweredImportPrompts final : public XSDComposer::ComposerImportPrompts {
public:
    bool save = false;
    std::optional<std::filesystem::path> file;
    int alerts = 0, panels = 0;
    bool confirmSaveFirst() override {
        ++alerts;
        return save;
    }
    std::optional<std::filesystem::path> chooseSchemaFile() override {
        ++panels;
        return file;
    }
};

// A small schema of the target namespace, to be imported.
inline std::string importableSchema(std::string_view targetNamespace) {
    return "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"" + std::string(targetNamespace) +
           "\"><xs:complexType name=\"Imported\"/></xs:schema>";
}

// A temporary folder for a document and the schema files around it.
struct SchemaFileFolder {
    QTemporaryDir folder;
    std::filesystem::path base{folder.path().toStdString()};

    std::filesystem::path write(const std::filesystem::path& relative, std::string_view bytes) const {
        auto path = base / relative;
        std::filesystem::create_directories(path.parent_path());
        Platform::writeFileAtomically(path, bytes);
        return path;
    }
};

} // namespace vimbo_test
