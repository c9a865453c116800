#include "TransformEngine/Confinement.h"

#include "Platform/Paths.h"

#include <algorithm>
#include <cstdlib>

namespace TransformEngine {

namespace fs = std::filesystem;

namespace {

// The top-level names that hold programs and libraries; on a merged system they are
// links into /usr, and they stay links inside.
constexpr const char* systemFolders[] = {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"};

// What the dynamic loader, the Java runtime and the FOP launcher read from /etc;
// nothing else of it (no accounts, no keys, no host names).
constexpr const char* systemSettings[] = {"/etc/ld.so.cache",  "/etc/ld.so.conf", "/etc/ld.so.conf.d",
                                          "/etc/alternatives", "/etc/fonts",      "/etc/fop.conf",
                                          "/etc/fop.conf.d",   "/etc/localtime",  "/etc/timezone"};

// Each folder in memory that a confined program can write (its /tmp, /dev/shm, its
// work folder and the folder around it) holds at most this much; the rest of its disk
// is read-only but for the files handed over.
const std::string scratchSpace = std::to_string(64 * 1024 * 1024);

std::size_t depth(const fs::path& path) {
    return static_cast<std::size_t>(std::distance(path.begin(), path.end()));
}

fs::path home() {
    const char* value = std::getenv("HOME");
    return value && *value == '/' ? Platform::standardizedPath(value) : fs::path();
}

// A folder whose whole content no tool may be handed: the root, a top-level folder
// ("/" and one name), the home folder or one that holds it.
bool isTooBroad(const fs::path& folder) {
    if (depth(folder) < 3) return true;
    auto homeFolder = home();
    return !homeFolder.empty() && Platform::folderContains(folder, homeFolder);
}

fs::path resolved(const fs::path& path) {
    std::error_code error;
    auto place = fs::weakly_canonical(Platform::standardizedPath(path), error);
    return error ? Platform::standardizedPath(path) : place;
}

// Parents before what lies inside them: a later bind covers an earlier one.
std::vector<fs::path> outermostFirst(std::vector<fs::path> paths) {
    std::sort(paths.begin(), paths.end(),
              [](const fs::path& a, const fs::path& b) { return std::pair(depth(a), a) < std::pair(depth(b), b); });
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

} // namespace

Confinement::Confinement() : Confinement(standardBubblewrap, Platform::Sandbox::shared()) {}

Confinement::Confinement(fs::path bubblewrap, const Platform::Sandbox& sandbox)
    : bubblewrap_(std::move(bubblewrap)), sandbox_(&sandbox) {}

void Confinement::allowReading(const fs::path& path) { readable_.push_back(Platform::standardizedPath(path)); }

void Confinement::allowReadingTool(const fs::path& path) {
    auto file = resolved(path);
    auto folder = file.parent_path();
    std::error_code ignored;
    if (folder.filename() == "bin" && fs::exists(folder.parent_path() / "release", ignored))
        folder = folder.parent_path();
    readable_.push_back(isTooBroad(folder) ? file : folder);
}

void Confinement::allowWriting(const fs::path& path) { writable_.push_back(Platform::standardizedPath(path)); }

void Confinement::handOver(const fs::path& file, std::uint64_t limit) {
    handedOver_.push_back({Platform::standardizedPath(file), limit});
}

Confinement::Environment Confinement::baseEnvironment(const fs::path& workFolder) {
    return {{"PATH", "/usr/local/bin:/usr/bin:/bin"},
            {"HOME", workFolder.string()},
            {"TMPDIR", "/tmp"},
            {"LANG", "C.UTF-8"}};
}

std::vector<std::string> Confinement::arguments(const fs::path& workFolder, const fs::path& executable,
                                                const std::vector<std::string>& programArguments,
                                                const Environment& environment, int statusDescriptor) const {
    std::vector<std::string> result = {"--unshare-all", "--cap-drop", "ALL", "--die-with-parent", "--new-session",
                                       "--json-status-fd", std::to_string(statusDescriptor)};
    auto add = [&](std::initializer_list<std::string> words) { result.insert(result.end(), words); };

    add({"--ro-bind", "/usr", "/usr"});
    std::error_code ignored;
    for (const fs::path folder : systemFolders) {
        if (fs::is_symlink(folder, ignored))
            add({"--symlink", fs::read_symlink(folder, ignored).string(), folder.string()});
        else if (fs::is_directory(folder, ignored))
            add({"--ro-bind", folder.string(), folder.string()});
    }
    std::vector<fs::path> settings(std::begin(systemSettings), std::end(systemSettings));
    for (const auto& entry : fs::directory_iterator("/etc", ignored))
        if (entry.path().filename().string().starts_with("java")) settings.push_back(entry.path());
    for (const auto& setting : settings) add({"--ro-bind-try", setting.string(), setting.string()});
    add({"--proc", "/proc", "--dev", "/dev", "--size", scratchSpace, "--tmpfs", "/dev/shm"});
    add({"--size", scratchSpace, "--tmpfs", "/tmp"});

    // Read-only binds follow links on the outside, as the Sandbox checks both a path and
    // where it leads; a link inside a granted folder that leads elsewhere finds nothing.
    std::vector<fs::path> readable = readable_;
    for (auto& granted : sandbox_->grantedPaths())
        if (granted.is_absolute()) readable.push_back(std::move(granted));
    for (const auto& path : outermostFirst(std::move(readable))) add({"--ro-bind-try", path.string(), path.string()});

    const auto work = Platform::standardizedPath(workFolder);
    if (depth(work.parent_path()) > 1) add({"--size", scratchSpace, "--tmpfs", work.parent_path().string()});
    add({"--size", scratchSpace, "--tmpfs", work.string()});
    // The input: the regular files the caller has put there, but those handed over.
    auto isHandedOver = [&](const fs::path& path) {
        return std::any_of(handedOver_.begin(), handedOver_.end(), [&](const auto& out) { return out.file == path; });
    };
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(work, ignored))
        if (entry.is_regular_file(ignored) && !entry.is_symlink(ignored) && !isHandedOver(entry.path()))
            inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    for (const auto& input : inputs) add({"--ro-bind", input.string(), input.string()});
    for (const auto& path : outermostFirst(writable_)) add({"--bind-try", path.string(), path.string()});
    for (const auto& [file, limit] : handedOver_) add({"--bind", file.string(), file.string()});
    // The sandbox's own root, which holds the mount points, is memory too.
    add({"--remount-ro", "/", "--chdir", work.string(), "--clearenv"});

    auto variables = baseEnvironment(work);
    for (const auto& [name, value] : environment) variables[name] = value;
    for (const auto& [name, value] : variables) add({"--setenv", name, value});

    result.push_back("--");
    result.push_back(executable.string());
    result.insert(result.end(), programArguments.begin(), programArguments.end());
    return result;
}

} // namespace TransformEngine
