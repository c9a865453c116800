#include "ProjectEngine/ProjectURLResolver.h"

#include "Platform/Paths.h"

namespace ProjectEngine {

ProjectURLResolver::ProjectURLResolver(const std::filesystem::path& baseURL)
    : baseURL_(Platform::standardizedPath(baseURL)) {}

ProjectURLResolver ProjectURLResolver::forProjectFile(const std::filesystem::path& projectFileURL) {
    return ProjectURLResolver(Platform::standardizedPath(projectFileURL).parent_path());
}

std::filesystem::path ProjectURLResolver::url(std::string_view relativePath) const {
    std::string joined = baseURL_.native();
    joined.push_back('/');
    joined.append(relativePath);
    return Platform::standardizedPath(joined);
}

std::string ProjectURLResolver::relativePath(const std::filesystem::path& url) const {
    // Whole components are compared, as texts and case-sensitively, so a folder whose
    // name merely begins like the project folder's is a sibling, not inside it.
    std::filesystem::path file = Platform::standardizedPath(url);
    auto base = baseURL_.begin();
    auto rest = file.begin();
    while (base != baseURL_.end() && rest != file.end() && base->native() == rest->native()) {
        ++base;
        ++rest;
    }
    std::string path;
    auto append = [&](const std::string& component) {
        if (!path.empty()) path.push_back('/');
        path.append(component);
    };
    for (; base != baseURL_.end(); ++base) append("..");
    for (; rest != file.end(); ++rest) append(rest->native());
    return path;
}

} // namespace ProjectEngine
