#pragma once

#include "TransformEngine/Confinement.h"
#include "TransformEngine/ProcessResult.h"

#include "Platform/CancellationToken.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace TransformEngine {

// Runs one external program to its end under a time limit and hands back its exit
// status with everything it wrote to standard output and standard error.
//
// The program is started directly, never through a shell: each argument arrives as
// one argument, exactly as given. It runs in a process group of its own, so that
// stopping it reaches the programs it started too. Both output pipes are emptied
// while it runs, so a program that writes a lot never blocks on a full pipe.
//
// When the time limit passes, or the token is cancelled, the program is asked to end
// (SIGTERM); if it still runs after `beforeInterrupt` it is interrupted (SIGINT), and
// if it still runs `beforeKill` after that it is killed (SIGKILL). A program that
// ends within the first grace period gives its result as usual; otherwise the run
// fails with TransformError::timeout, or with Platform::CancellationError when it
// was cancelled, once the program has ended.
//
// Each stream keeps at most `outputLimit` bytes. A program that writes more is
// stopped as at the time limit, and the run fails with
// TransformError::outputLimitExceeded once the program has ended: a text cut short
// would be handed back as if it were whole (a result, or the messages that say why a
// run failed), and a program that floods its output has as a rule gone astray, so
// waiting for it to end by itself would only cost the user the whole time limit.
//
// run() blocks the calling thread until then, so it is called on a worker, never on
// the main thread. The runner keeps nothing between runs: runs may go on at the same
// time on any threads.
class ProcessRunner {
public:
    using Duration = std::chrono::nanoseconds;
    using Environment = std::map<std::string, std::string>;

    static constexpr Duration defaultTimeout = std::chrono::seconds(60);
    static constexpr std::size_t outputLimit = std::size_t{16} << 20;

    struct GracePeriods {
        Duration beforeInterrupt = std::chrono::seconds(5);
        Duration beforeKill = std::chrono::seconds(5);
    };

    ProcessRunner() = default;
    explicit ProcessRunner(GracePeriods gracePeriods) : gracePeriods_(gracePeriods) {}

    // `environment` is set on top of this program's own environment, each entry
    // replacing a variable of its name; absent, the program inherits the environment
    // unchanged. Absent `workingDirectory`: the program inherits the current folder.
    // The time limit counts on the boot-time clock, which goes on while the computer
    // sleeps. Standard input is inherited.
    //
    // A program that cannot be started (no file, not executable, working folder
    // missing) throws std::system_error with the system's error code. A non-zero exit
    // status is no error: it comes back in the result.
    ProcessResult run(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                      const std::optional<Environment>& environment,
                      const std::optional<std::filesystem::path>& workingDirectory,
                      Duration timeout = defaultTimeout,
                      const Platform::CancellationToken& cancellation = {}) const;

    // Runs the program inside `confinement` (see there) with `workFolder` as its current
    // folder and the one place it can change; it sees the confinement's minimal
    // environment with `environment` on top, and an empty standard input. Otherwise as
    // run(), with two differences:
    //
    // The program is never started unconfined. When bubblewrap is missing, or cannot
    // set the sandbox up (a system that allows no user namespaces, a path it cannot
    // bind), or the program cannot be started inside, the run fails with
    // TransformError::confinementFailed, which says why.
    //
    // The files the confinement hands over are made empty before the run, and watched
    // while the program runs: one that grows past its bound stops the run as a flood
    // on standard output does, with TransformError::outputLimitExceeded naming it.
    //
    // A confined program gets no chance to end by itself once it is stopped: bubblewrap
    // passes no signal on and takes everything in the sandbox down when it ends, so the
    // first signal ends the run, a time limit with TransformError::timeout.
    ProcessResult runConfined(const Confinement& confinement, const std::filesystem::path& workFolder,
                              const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                              const Environment& environment, Duration timeout = defaultTimeout,
                              const Platform::CancellationToken& cancellation = {}) const;

private:
    GracePeriods gracePeriods_;
};

// Removes the file or folder with everything in it; a failure (nothing there, no
// permission) is ignored.
void removeTemporaryDirectory(const std::filesystem::path& path);

} // namespace TransformEngine
