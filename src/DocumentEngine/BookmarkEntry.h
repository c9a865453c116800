#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace DocumentEngine {

// What a bookmark is for. Only project folders, XML catalog files and trusted
// folders are made; the other kinds are kept so that stored lists naming them read.
class BookmarkKind {
public:
    enum Kind : std::uint8_t {
        workspace, schemaFile, schemaFolder, projectFile, projectFolder,
        xsltStylesheet, javaHome, externalTool, catalogFolder, trustedFolder,
    };
    static constexpr std::size_t count = 10;

    constexpr BookmarkKind(Kind kind) : kind_(kind) {}

    static std::optional<BookmarkKind> fromRawValue(std::string_view rawValue);
    static const std::array<BookmarkKind, count>& allCases();

    Kind kind() const { return kind_; }
    std::string_view rawValue() const;

    friend bool operator==(BookmarkKind, BookmarkKind) = default;

private:
    Kind kind_;
};

// One stored bookmark. `bookmarkData` is opaque to everything but the platform's
// bookmark calls; `id` stays when the data is refreshed.
struct BookmarkEntry {
    std::string id;
    BookmarkKind kind;
    std::string displayName;
    std::string bookmarkData;

    friend bool operator==(const BookmarkEntry&, const BookmarkEntry&) = default;
};

} // namespace DocumentEngine
