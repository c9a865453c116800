#pragma once

#include "Platform/Sandbox.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace TransformEngine {

// Where an external processor (a Java program run on a document and a stylesheet
// someone else wrote) runs: a bubblewrap sandbox. Its disk shows, read-only, the
// system's programs and libraries (the Java runtime among them) with the few system
// settings they read, the processor's own files and what the program's Sandbox
// grants. It has no network, sees no other process, gets a /tmp of its own, a
// session of its own (no terminal to type into), no capabilities and a minimal
// environment, and it ends when the program that started it ends.
//
// Its work folder is a folder in memory of bounded size, showing read-only the files
// the real work folder holds when the run starts (its input); what the program writes
// there ends with the run, except the files handed over: files of the real work
// folder, made before the run, that the program writes for the caller (its result).
// So a run can fill no disk: the caller bounds what a handed-over file may grow to
// (see ProcessRunner::runConfined), and everything else it can write lives in memory
// of bounded size.
//
// A value: a processor keeps one and adds the places of each run to a copy.
class Confinement {
public:
    using Environment = std::map<std::string, std::string>;

    static inline const std::filesystem::path standardBubblewrap = "/usr/bin/bwrap";

    // Bubblewrap at its usual place, with the program's shared Sandbox.
    Confinement();
    // `sandbox` is asked for its grants at each run, so it must outlive this value and
    // its copies.
    Confinement(std::filesystem::path bubblewrap, const Platform::Sandbox& sandbox);

    const std::filesystem::path& bubblewrap() const { return bubblewrap_; }

    // A file, or a folder with everything in it, the program may read.
    void allowReading(const std::filesystem::path& path);
    // A tool's own files: the folder of the program or archive at `path` (links
    // followed), or the runtime's home for a program in the "bin" folder of one (a
    // folder holding a "release" file). A folder too broad to hand over, the root, a
    // top-level folder, the home folder or one above it, gives the file alone.
    void allowReadingTool(const std::filesystem::path& path);
    // A file or folder the program may change besides its work folder.
    void allowWriting(const std::filesystem::path& path);
    // A file of the work folder the program writes for the caller, which may grow to
    // `limit` bytes; the run starts it empty.
    void handOver(const std::filesystem::path& file, std::uint64_t limit);

    struct HandedOver {
        std::filesystem::path file;
        std::uint64_t limit;
    };
    const std::vector<HandedOver>& handedOver() const { return handedOver_; }

    // Bubblewrap's arguments for running `executable` with `arguments` in `workFolder`,
    // which is the program's current folder, in memory as said above, and whose
    // siblings are hidden (other runs keep their work folders beside it). The program's environment is
    // `baseEnvironment(workFolder)` with `environment` on top. Bubblewrap writes its
    // reports, JSON objects, to `statusDescriptor`: "child-pid" once the sandbox
    // exists, "exit-code" once the program has run and ended.
    std::vector<std::string> arguments(const std::filesystem::path& workFolder, const std::filesystem::path& executable,
                                       const std::vector<std::string>& arguments, const Environment& environment,
                                       int statusDescriptor) const;

    // What every confined program finds set: a standard PATH, HOME at its work folder,
    // TMPDIR at its own /tmp and a UTF-8 locale whose messages are English (the
    // processors' messages are read for the words "error" and "warning").
    static Environment baseEnvironment(const std::filesystem::path& workFolder);

private:
    std::filesystem::path bubblewrap_;
    const Platform::Sandbox* sandbox_;
    std::vector<std::filesystem::path> readable_;
    std::vector<std::filesystem::path> writable_;
    std::vector<HandedOver> handedOver_;
};

} // namespace TransformEngine
