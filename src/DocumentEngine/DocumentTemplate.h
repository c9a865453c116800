#pragma once

#include "DocumentEngine/FileType.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DocumentEngine {

// The starting point of a new document: its kind, the name and line shown on the
// template's card, its icon, its whole initial text and the extension of the new
// file. Twelve are built in; the user makes the others.
struct DocumentTemplate {
    std::string id;
    FileType fileType;
    std::string displayName;
    std::string description;
    std::string symbolName;
    std::string boilerplate;
    bool isBuiltIn;
    std::string fileExtension; // without a leading dot

    // The icon a new custom template starts with.
    static constexpr std::string_view defaultSymbolName = "doc.text";

    // Every field given; without an extension the file type's raw value is used.
    DocumentTemplate(std::string id, FileType fileType, std::string displayName, std::string description,
                     std::string symbolName, std::string boilerplate, bool isBuiltIn,
                     std::optional<std::string> fileExtension);

    // What the user gives for a new custom template.
    struct CustomFields {
        std::optional<FileType> fileType{};       // none: by the extension, else XML
        std::string displayName{};
        std::optional<std::string> description{}; // none: the name and " Custom Template"
        std::string symbolName{defaultSymbolName};
        std::string boilerplate{};
        std::string fileExtension{};
    };
    // A new custom template with a fresh id.
    static DocumentTemplate custom(CustomFields fields);

    // Built once, in the order of the new-document sheet.
    static const std::vector<DocumentTemplate>& builtInTemplates();
    // The icon picker's choices.
    static const std::array<std::string_view, 25>& availableSymbolNames();
    // The extension field's suggestions.
    static const std::array<std::string_view, 15>& commonFileExtensions();

    friend bool operator==(const DocumentTemplate&, const DocumentTemplate&) = default;
};

} // namespace DocumentEngine

template <>
struct std::hash<DocumentEngine::DocumentTemplate> {
    std::size_t operator()(const DocumentEngine::DocumentTemplate& record) const noexcept;
};
