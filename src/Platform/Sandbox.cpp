/*
 * Keeps the process's read grants: single files, folders and counted folder accesses, each stored
 * in standardized spelling behind one mutex. canRead and readFile standardize a path and resolve
 * its links, then ask grants under the lock whether both forms lie inside something granted. The
 * shared instance is built on first use with the program's own folders and the system XML folders
 * already granted.
 */
#include "Platform/Sandbox.h"

#include "Platform/AppFolders.h"
#include "Platform/FileIO.h"
#include "Platform/Paths.h"
#include "Platform/ReferencedFile.h"
#include "Platform/ResourceLocator.h"

#include <cerrno>

namespace Platform {

namespace {

// Follows links as far as the path exists. On any error the standardized spelling stands as its
// own place, so a failed lookup is checked as written.
std::filesystem::path resolved(const std::filesystem::path& standardized) {
    std::error_code error;
    auto path = std::filesystem::weakly_canonical(standardized, error);
    return error ? standardized : path;
}

} // namespace

const std::vector<std::filesystem::path>& Sandbox::systemXMLFolders() {
    static const std::vector<std::filesystem::path> folders = {"/etc/xml", "/etc/sgml", "/usr/share/xml",
                                                               "/usr/share/sgml"};
    return folders;
}

Sandbox& Sandbox::shared() {
    // Made with new and never deleted, so it stays usable while the process exits. The static
    // local runs this initialization once, even when several threads race to the first call.
    static Sandbox* sandbox = [] {
        auto* made = new Sandbox;
        for (const auto& folder : {ResourceLocator::resourceFolder(), AppFolders::config(), AppFolders::data(),
                                   AppFolders::cache(), AppFolders::temporary()})
            made->grantFolder(folder);
        for (const auto& folder : systemXMLFolders()) made->grantFolder(folder);
        return made;
    }();
    return *sandbox;
}

void Sandbox::grantFile(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    files_.insert(standardizedPath(file));
}

void Sandbox::grantFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex_);
    folders_.insert(standardizedPath(folder));
}

void Sandbox::startAccessing(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex_);
    // operator[] creates a missing entry at 0, so a first start leaves the count at 1.
    ++accessedFolders_[standardizedPath(folder)];
}

void Sandbox::stopAccessing(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex_);
    auto entry = accessedFolders_.find(standardizedPath(folder));
    if (entry != accessedFolders_.end() && --entry->second == 0) accessedFolders_.erase(entry);
}

bool Sandbox::grants(const std::filesystem::path& standardized, const std::filesystem::path& place) const {
    auto inside = [&](const std::filesystem::path& target) {
        if (files_.contains(target)) return true;
        for (const auto& folder : folders_)
            if (folderContains(folder, target)) return true;
        for (const auto& [folder, count] : accessedFolders_)
            if (folderContains(folder, target)) return true;
        return false;
    };
    // Grants are stored unresolved, so each one is resolved here before it is compared with the
    // resolved place. A granted folder reached through a link therefore still admits what lies
    // inside its target.
    auto insideResolvedGrant = [&](const std::filesystem::path& target) {
        for (const auto& file : files_)
            if (resolved(file) == target) return true;
        for (const auto& folder : folders_)
            if (folderContains(resolved(folder), target)) return true;
        for (const auto& [folder, count] : accessedFolders_)
            if (folderContains(resolved(folder), target)) return true;
        return false;
    };
    // A path without links has place equal to its spelling, and the second check is skipped. A
    // link /granted/x pointing to /home/other/y passes the first check but fails the second unless
    // a grant covers /home/other.
    return inside(standardized) && (place == standardized || insideResolvedGrant(place));
}

bool Sandbox::canRead(const std::filesystem::path& path) const {
    auto standardized = standardizedPath(path);
    // Resolving before taking the lock keeps this filesystem access outside the mutex.
    auto place = resolved(standardized);
    std::lock_guard lock(mutex_);
    return grants(standardized, place);
}

std::vector<std::filesystem::path> Sandbox::grantedPaths() const {
    std::lock_guard lock(mutex_);
    std::set<std::filesystem::path> all(files_.begin(), files_.end());
    all.insert(folders_.begin(), folders_.end());
    for (const auto& [folder, count] : accessedFolders_) all.insert(folder);
    // The set removes entries that appear under more than one kind of grant, and it sorts them.
    return {all.begin(), all.end()};
}

std::string Sandbox::readFile(const std::filesystem::path& path) const {
    auto standardized = standardizedPath(path);
    auto place = resolved(standardized);
    {
        std::lock_guard lock(mutex_);
        // The lock is released before the read, so a slow read does not block other threads.
        if (!grants(standardized, place)) throw FileError(path, EPERM, "the sandbox does not allow reading it");
    }
    // The place that was checked, not the spelling: a link changed in between cannot
    // redirect the read.
    return readReferencedFile(place);
}

} // namespace Platform
