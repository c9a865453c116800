/*
 * Maps a schema's namespace, published location or file name to a file in a schemas folder,
 * through one fixed table of entries and three lookup maps built once from it. A lookup first
 * finds the entry in the matching map. resourceFile then checks on disk that the entry's file, its
 * resource name plus extension, is in the catalog's folder, so a missing folder, entry or file all
 * give nothing. The shipped catalog is built once over the resource folder's "Schemas" subfolder,
 * or over no folder when that is not a directory.
 */
#include "XMLApiKit/BuiltInSchemaCatalog.h"

#include "Platform/Paths.h"
#include "Platform/ResourceLocator.h"

#include <array>
#include <map>
#include <string>
#include <system_error>

namespace XMLApiKit {

namespace {

// The keys are string_views of string literals, so the table can be constexpr and the maps can
// point into it for the program's whole life.
struct Entry {
    std::string_view ns;
    std::string_view schemaLocation;
    std::string_view resource;
    std::string_view fileExtension;

    // For example, resource "xml" with extension "xsd" gives "xml.xsd": the key byFileName holds
    // and the name looked for in the folder.
    std::string fileName() const { return std::string(resource) + "." + std::string(fileExtension); }
};

constexpr std::array<Entry, 7> entries{{
    {"http://www.w3.org/2001/XMLSchema", "http://www.w3.org/2009/XMLSchema/XMLSchema.xsd", "XMLSchema", "xsd"},
    {"http://www.w3.org/XML/1998/namespace", "http://www.w3.org/2001/xml.xsd", "xml", "xsd"},
    {"http://www.w3.org/2001/XMLSchema-instance", "http://www.w3.org/2001/XMLSchema-instance", "XMLSchema-instance",
     "xsd"},
    {"http://www.w3.org/1999/XSL/Transform", "http://www.w3.org/2007/schema-for-xslt20.xsd", "schema-for-xslt20",
     "xsd"},
    {"http://www.w3.org/1999/XSL/Format", "http://www.w3.org/2007/fop.xsd", "fop", "xsd"},
    {"http://www.w3.org/1999/xhtml", "http://www.w3.org/2002/08/xhtml/xhtml1-strict.xsd", "xhtml1-strict", "xsd"},
    {"http://www.xml-cml.org/schema/cml2/core", "cmlCore.xsd", "cmlCore", "xsd"},
}};

// One map per key; built once, on first use, from the table.
struct Maps {
    // std::less<> makes the maps transparent, so find can look up a string_view without first
    // building a std::string.
    std::map<std::string, const Entry*, std::less<>> byNamespace;
    std::map<std::string, const Entry*, std::less<>> bySchemaLocation;
    std::map<std::string, const Entry*, std::less<>> byFileName;

    Maps() {
        for (const Entry& entry : entries) {
            // emplace does not replace, so a key that appeared twice in the table would keep its
            // first entry.
            byNamespace.emplace(entry.ns, &entry);
            bySchemaLocation.emplace(entry.schemaLocation, &entry);
            byFileName.emplace(entry.fileName(), &entry);
        }
    }
};

const Maps& maps() {
    // A function-local static: built on the first call and initialised once even when several
    // threads call at the same moment.
    static const Maps built;
    return built;
}

// Returns null rather than throwing when the key is absent.
const Entry* find(const std::map<std::string, const Entry*, std::less<>>& map, std::string_view key) {
    auto found = map.find(key);
    return found == map.end() ? nullptr : found->second;
}

} // namespace

const BuiltInSchemaCatalog& BuiltInSchemaCatalog::shipped() {
    // Runs once; the error_code overload does not throw, and an error reading the folder counts as
    // no folder.
    static const BuiltInSchemaCatalog catalog = [] {
        auto folder = Platform::ResourceLocator::resourceFolder() / "Schemas";
        std::error_code error;
        return BuiltInSchemaCatalog(std::filesystem::is_directory(folder, error)
                                        ? std::optional<std::filesystem::path>(folder)
                                        : std::nullopt);
    }();
    return catalog;
}

BuiltInSchemaCatalog::BuiltInSchemaCatalog(std::optional<std::filesystem::path> schemasFolder)
    : schemasFolder_(std::move(schemasFolder)) {}

std::optional<std::filesystem::path> BuiltInSchemaCatalog::resourceFile(const std::string& fileName) const {
    if (!schemasFolder_) return std::nullopt;
    auto file = *schemasFolder_ / fileName;
    std::error_code error;
    // Checked on every lookup, so a file added or removed later is noticed; an error counts as
    // missing.
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    return file;
}

std::optional<std::filesystem::path> BuiltInSchemaCatalog::lookupNamespace(std::string_view ns) const {
    const Entry* entry = find(maps().byNamespace, ns);
    return entry ? resourceFile(entry->fileName()) : std::nullopt;
}

std::optional<std::filesystem::path> BuiltInSchemaCatalog::lookupSchemaLocation(std::string_view location) const {
    // A published location decides on its own, also when its file is missing.
    if (const Entry* entry = find(maps().bySchemaLocation, location)) return resourceFile(entry->fileName());
    return lookupFileName(std::filesystem::path(location));
}

std::optional<std::filesystem::path> BuiltInSchemaCatalog::lookupFileName(const std::filesystem::path& path) const {
    // Only the final component is compared, exactly and case-sensitively, so any directory or URL
    // prefix is ignored.
    const Entry* entry = find(maps().byFileName, Platform::lastPathComponent(path));
    return entry ? resourceFile(entry->fileName()) : std::nullopt;
}

} // namespace XMLApiKit
