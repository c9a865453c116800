#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Platform {

// What the program may read besides the documents it is handed directly: the
// files the user chose (open and save panels, the command line, drag and drop,
// reopened recent documents), the folders whose security-scoped access has been
// started from a bookmark, and the program's own resources and folders. Every read
// of a resource that a document refers to (schema, DTD, entity, included file,
// stylesheet import) asks it first; a refusal is what the user sees as a file the
// program could not access, with the offer to grant its folder.
//
// A path counts as granted when both its standardized spelling and the place it
// resolves to (symbolic links followed) lie inside something granted: a link inside
// a granted folder does not open the rest of the disk.
//
// Safe to use from any thread.
class Sandbox {
public:
    // Grants nothing.
    Sandbox() = default;

    // The process's sandbox, which starts with the program's resources, its config,
    // data, cache and temporary folders and the system's XML folders granted.
    static Sandbox& shared();

    // Read-only data of the system: the XML catalog (/etc/xml/catalog, filled by the
    // distribution's DTD and schema packages) and the files its entries name, so that
    // a public identifier resolves to the DTD installed for it.
    static const std::vector<std::filesystem::path>& systemXMLFolders();

    void grantFile(const std::filesystem::path& file);
    void grantFolder(const std::filesystem::path& folder);

    // Security-scoped access, counted: a folder started twice stays granted until it
    // is stopped twice. Stopping a folder that was not started does nothing.
    void startAccessing(const std::filesystem::path& folder);
    void stopAccessing(const std::filesystem::path& folder);

    bool canRead(const std::filesystem::path& path) const;

    // Every file and folder granted now, each once, in their standardized spelling:
    // what a confined helper program is allowed to see of the disk.
    std::vector<std::filesystem::path> grantedPaths() const;

    // The file's bytes, read as readReferencedFile reads them: regular files only,
    // bounded in size. A refusal is a FileError with code EPERM, as the system
    // reports a read its sandbox denies; other failures as readReferencedFile.
    std::string readFile(const std::filesystem::path& path) const;

private:
    bool grants(const std::filesystem::path& standardized, const std::filesystem::path& resolved) const;

    mutable std::mutex mutex_;
    std::set<std::filesystem::path> files_;
    std::set<std::filesystem::path> folders_;
    std::map<std::filesystem::path, int> accessedFolders_;
};

} // namespace Platform
