#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace XMLApiKit {

// The seven standard schemas the program ships in its "Schemas" resource folder
// (XML Schema, the XML namespace, XML Schema instance, XSLT 2.0, XSL formatting
// objects, XHTML 1.0 Strict, CML core), found by namespace, by schema location or by
// file name, so that documents naming them are completed and validated without the
// network. Every part of the program that needs one of them asks here, the meta-schema
// check included.
//
// Keys compare exactly and case-sensitively on the whole text; nothing is trimmed or
// normalised. A file is looked for on every lookup, so a missing one gives nothing
// each time. Immutable: safe to use from any thread.
class BuiltInSchemaCatalog {
public:
    // The catalog of the program's own resource folder.
    static const BuiltInSchemaCatalog& shipped();

    // A catalog over another folder laid out like the resource folder's "Schemas";
    // without one every lookup gives nothing.
    explicit BuiltInSchemaCatalog(std::optional<std::filesystem::path> schemasFolder);

    const std::optional<std::filesystem::path>& schemasFolder() const { return schemasFolder_; }

    // The file of the schema whose target namespace is the text.
    std::optional<std::filesystem::path> lookupNamespace(std::string_view ns) const;
    // The file of the schema published at the location; a location that is not one of
    // the published ones gives the file its last path component names ("../x/cmlCore.xsd"
    // and "http://example.org/xml.xsd" alike), or nothing.
    std::optional<std::filesystem::path> lookupSchemaLocation(std::string_view location) const;
    // The file named by the path's last component.
    std::optional<std::filesystem::path> lookupFileName(const std::filesystem::path& path) const;

private:
    // The file's place in the folder, when it is there.
    std::optional<std::filesystem::path> resourceFile(const std::string& fileName) const;

    std::optional<std::filesystem::path> schemasFolder_;
};

} // namespace XMLApiKit
