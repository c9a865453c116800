#pragma once

#include "Platform/UniformType.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DocumentEngine {

// The document kinds the editor knows, each found by the extensions of its files.
// A kind's raw value is its case name, which is also how it is stored.
class FileType {
public:
    enum Kind : std::uint8_t {
        xml, xsd, xsl, xslt, xhtml, svg, fo, dtd, html, rss, atom, rng,
        sch, plist, pom, ant, wsdl, fxml, xaml, opml, mml, ttml, dita, docbook,
    };
    static constexpr std::size_t count = 24;

    constexpr FileType(Kind kind) : kind_(kind) {}

    // Exactly the raw values, case-sensitive.
    static std::optional<FileType> fromRawValue(std::string_view rawValue);
    // An extension without its dot, in any letter case; nothing for one the table
    // does not hold (".xml" included).
    static std::optional<FileType> fromFileExtension(std::string_view extension);
    // By the file's last extension only ("archive.tar.dbk" is DocBook).
    static std::optional<FileType> fromURL(const std::filesystem::path& url);

    static const std::array<FileType, count>& allCases();
    // The extensions of the table, in its order: each kind's own ones, then the
    // further extensions read as XML.
    static const std::vector<std::string>& supportedExtensions();

    // The types the program declares for its document kinds.
    static const Platform::UniformTypeRegistry& declaredTypes();
    // What the open panels accept; always seven entries, a type the registry does
    // not know replaced by its fallback.
    static std::vector<Platform::UniformType>
    readableContentTypes(const Platform::UniformTypeRegistry& known = declaredTypes());

    Kind kind() const { return kind_; }
    std::string_view rawValue() const;
    std::string_view displayName() const;
    std::string_view symbolName() const;
    // The kind's own type when `known` has it, else the fallback.
    Platform::UniformType utType(const Platform::UniformTypeRegistry& known = declaredTypes()) const;

    friend bool operator==(FileType, FileType) = default;

private:
    Kind kind_;
};

} // namespace DocumentEngine

template <>
struct std::hash<DocumentEngine::FileType> {
    std::size_t operator()(DocumentEngine::FileType type) const noexcept {
        return std::hash<std::string_view>{}(type.rawValue());
    }
};
