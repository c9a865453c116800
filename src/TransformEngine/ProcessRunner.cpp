#include "TransformEngine/ProcessRunner.h"

#include "TransformEngine/TransformError.h"

#include "Platform/UTF8.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace TransformEngine {

namespace {

using Duration = ProcessRunner::Duration;

// How often a run looks at its cancellation token, which cannot wake it.
constexpr Duration cancellationCheckInterval = std::chrono::milliseconds(50);

// The boot-time clock keeps counting while the computer sleeps, so a limit is a limit
// in the user's time.
Duration bootTimeNow() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Where the program's streams go. `status`, when set, becomes its descriptor 3.
struct Streams {
    int standardOutput;
    int standardError;
    int status = -1;
    bool emptyInput = false;
};

constexpr int statusDescriptor = 3;

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&&) = delete;

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// Both ends close on exec: the program gets only the copy made its output. Both lie
// above the descriptors a program is handed (0 to 3), so that no end is copied onto
// itself, which would leave it marked to close on exec.
struct Pipe {
    Pipe() : Pipe(makePipe()) {}
    FileDescriptor read;
    FileDescriptor write;

private:
    struct Ends {
        int read, write;
    };
    explicit Pipe(Ends ends) : read(ends.read), write(ends.write) {}
    static Ends makePipe() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe2");
        for (int& fd : fds) {
            if (fd > statusDescriptor) continue;
            int moved = fcntl(fd, F_DUPFD_CLOEXEC, statusDescriptor + 1);
            int error = errno;
            ::close(fd);
            fd = moved;
            if (moved < 0) {
                for (int other : fds)
                    if (other >= 0) ::close(other);
                throw std::system_error(error, std::generic_category(), "fcntl");
            }
        }
        return {fds[0], fds[1]};
    }
};

// What the program is started with, kept alive until posix_spawn has read it.
class Launch {
public:
    Launch(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
           const std::optional<ProcessRunner::Environment>& environment,
           const std::optional<std::filesystem::path>& workingDirectory, Streams streams)
        : executable_(executable.string()) {
        argv_.push_back(executable_.data());
        arguments_ = arguments;
        for (auto& argument : arguments_) argv_.push_back(argument.data());
        argv_.push_back(nullptr);

        if (environment) {
            std::map<std::string, std::string> merged;
            for (char** entry = environ; *entry; ++entry) {
                std::string_view text(*entry);
                if (auto equals = text.find('='); equals != std::string_view::npos)
                    merged.emplace(text.substr(0, equals), text.substr(equals + 1));
            }
            for (const auto& [name, value] : *environment) merged[name] = value;
            for (const auto& [name, value] : merged) environment_.push_back(name + "=" + value);
            for (auto& entry : environment_) envp_.push_back(entry.data());
            envp_.push_back(nullptr);
        }

        check(posix_spawn_file_actions_init(&actions_), "posix_spawn_file_actions_init");
        check(posix_spawnattr_init(&attributes_), "posix_spawnattr_init");
        if (streams.emptyInput)
            check(posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0), "addopen");
        check(posix_spawn_file_actions_adddup2(&actions_, streams.standardOutput, STDOUT_FILENO), "adddup2");
        check(posix_spawn_file_actions_adddup2(&actions_, streams.standardError, STDERR_FILENO), "adddup2");
        // Last, so that it cannot overwrite a descriptor the earlier copies read from.
        if (streams.status >= 0)
            check(posix_spawn_file_actions_adddup2(&actions_, streams.status, statusDescriptor), "adddup2");
        if (workingDirectory)
            check(posix_spawn_file_actions_addchdir_np(&actions_, workingDirectory->c_str()), "addchdir");
        // A group of its own, every signal at its default and none blocked, whatever
        // this program has set up for itself.
        check(posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                         POSIX_SPAWN_SETSIGDEF),
              "posix_spawnattr_setflags");
        check(posix_spawnattr_setpgroup(&attributes_, 0), "posix_spawnattr_setpgroup");
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        check(posix_spawnattr_setsigmask(&attributes_, &none), "posix_spawnattr_setsigmask");
        check(posix_spawnattr_setsigdefault(&attributes_, &all), "posix_spawnattr_setsigdefault");
    }
    ~Launch() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;

    pid_t start() {
        pid_t pid = 0;
        int error = posix_spawn(&pid, executable_.c_str(), &actions_, &attributes_, argv_.data(),
                                envp_.empty() ? environ : envp_.data());
        if (error != 0) throw std::system_error(error, std::generic_category(), "Cannot start " + executable_);
        return pid;
    }

private:
    static void check(int error, const char* call) {
        if (error != 0) throw std::system_error(error, std::generic_category(), call);
    }

    std::string executable_;
    std::vector<std::string> arguments_;
    std::vector<char*> argv_;
    std::vector<std::string> environment_;
    std::vector<char*> envp_;
    posix_spawn_file_actions_t actions_{};
    posix_spawnattr_t attributes_{};
};

// The started program until it has been waited for. Should the run end early (an
// exception), the program and its group are killed and reaped, never left behind.
class Child {
public:
    explicit Child(pid_t pid) : pid_(pid), pidfd_(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))) {}
    ~Child() {
        if (status_) return;
        signal(SIGKILL);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Readable once the program has ended; not open where the kernel offers no
    // process descriptors, and then the run looks again at every wake-up.
    const FileDescriptor& endSignal() const { return pidfd_; }
    bool hasEnded() const { return status_.has_value(); }

    void signal(int number) const {
        if (status_) return; // once reaped, the number may belong to another process
        if (kill(-pid_, number) != 0) kill(pid_, number);
    }

    void reapIfEnded() {
        if (status_) return;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = status;
            pidfd_.close();
        }
    }

    // The exit status, or the signal that ended the program.
    std::int32_t exitCode() const {
        if (WIFSIGNALED(*status_)) return WTERMSIG(*status_);
        return WEXITSTATUS(*status_);
    }

private:
    pid_t pid_;
    FileDescriptor pidfd_;
    std::optional<int> status_;
};

// Reads what the pipe holds now; at its end the descriptor is closed. `buffer` keeps
// at most `limit` bytes; what comes past them is read, so that the program never
// blocks on a full pipe, and dropped. The answer is whether anything was dropped.
bool drain(FileDescriptor& pipe, std::string& buffer, std::size_t limit) {
    std::array<char, 65536> chunk;
    bool dropped = false;
    while (pipe.isOpen()) {
        ssize_t count = read(pipe.get(), chunk.data(), chunk.size());
        if (count > 0) {
            auto kept = std::min(static_cast<std::size_t>(count), limit - std::min(limit, buffer.size()));
            buffer.append(chunk.data(), kept);
            dropped = dropped || kept < static_cast<std::size_t>(count);
        } else if (count == 0) {
            pipe.close();
        } else if (errno != EINTR) {
            if (errno != EAGAIN) pipe.close();
            return dropped;
        }
    }
    return dropped;
}

std::string textOrEmpty(std::string bytes) { return Platform::UTF8::isValid(bytes) ? std::move(bytes) : std::string(); }

enum class Stop { none, timeout, cancelled, outputLimit };

// A few short JSON reports.
constexpr std::size_t statusLimit = 65536;

// How a started program's run ended.
struct Ending {
    ProcessResult result;
    Stop stop = Stop::none;
    int lastSignal = 0; // the last signal the run sent, 0 for none
    std::string status; // what came on the status pipe
    // Of Stop::outputLimit: what grew too large ("standard output", "standard error",
    // "result file output") and its bound.
    std::string overflowingStream;
    std::uint64_t overflowLimit = 0;
};

[[noreturn]] void throwOutputLimit(const Ending& ending) {
    throw TransformError::outputLimitExceeded(ending.overflowingStream, ending.overflowLimit);
}

// A handed-over file, watched while the program runs.
struct WatchedFile {
    FileDescriptor descriptor;
    std::string name;
    std::uint64_t limit;
};

// Waits for the started program to end, emptying its pipes meanwhile, and stops it
// at the time limit, on cancellation, or once a stream or a watched file has grown
// past its bound. The write ends of the pipes must be closed.
Ending supervise(pid_t pid, Pipe& outputPipe, Pipe& errorPipe, Pipe* statusPipe,
                 const std::vector<WatchedFile>& files, const ProcessRunner::GracePeriods& gracePeriods,
                 Duration timeout, const Platform::CancellationToken& cancellation) {
    Child child(pid);
    fcntl(outputPipe.read.get(), F_SETFL, O_NONBLOCK);
    fcntl(errorPipe.read.get(), F_SETFL, O_NONBLOCK);

    Ending ending;
    Duration signalledAt{};
    const Duration deadline = bootTimeNow() + timeout;
    std::string output, errors;
    // A program that writes without end is stopped as one that runs without end is:
    // what it wrote can no longer be handed back whole.
    auto gather = [&] {
        bool outputOverflows = drain(outputPipe.read, output, ProcessRunner::outputLimit);
        bool errorsOverflow = drain(errorPipe.read, errors, ProcessRunner::outputLimit);
        if (!ending.overflowingStream.empty()) return;
        if (outputOverflows || errorsOverflow) {
            ending.overflowingStream = outputOverflows ? "standard output" : "standard error";
            ending.overflowLimit = ProcessRunner::outputLimit;
        }
        for (const auto& file : files) {
            struct stat info {};
            if (fstat(file.descriptor.get(), &info) == 0 && static_cast<std::uint64_t>(info.st_size) > file.limit) {
                ending.overflowingStream = "result file " + file.name;
                ending.overflowLimit = file.limit;
                return;
            }
        }
    };

    for (;;) {
        const Duration now = bootTimeNow();
        Duration nextStep = Duration::max();
        if (!child.hasEnded()) {
            if (ending.stop == Stop::none) {
                if (cancellation.isCancelled())
                    ending.stop = Stop::cancelled;
                else if (!ending.overflowingStream.empty())
                    ending.stop = Stop::outputLimit;
                else if (now >= deadline)
                    ending.stop = Stop::timeout;
                if (ending.stop != Stop::none) {
                    child.signal(ending.lastSignal = SIGTERM);
                    signalledAt = now;
                }
            } else if (ending.lastSignal == SIGTERM && now >= signalledAt + gracePeriods.beforeInterrupt) {
                child.signal(ending.lastSignal = SIGINT);
                signalledAt = now;
            } else if (ending.lastSignal == SIGINT && now >= signalledAt + gracePeriods.beforeKill) {
                child.signal(ending.lastSignal = SIGKILL);
            }
            nextStep = ending.stop == Stop::none        ? deadline
                       : ending.lastSignal == SIGTERM ? signalledAt + gracePeriods.beforeInterrupt
                       : ending.lastSignal == SIGINT  ? signalledAt + gracePeriods.beforeKill
                                                      : Duration::max();
        } else if (!outputPipe.read.isOpen() && !errorPipe.read.isOpen()) {
            break;
        } else if (now >= deadline || cancellation.isCancelled() || !ending.overflowingStream.empty()) {
            // The program has ended, but something it started still holds a pipe.
            break;
        } else {
            nextStep = deadline;
        }

        Duration wait = std::min(cancellationCheckInterval, std::max(Duration::zero(), nextStep - now));
        pollfd fds[] = {{outputPipe.read.get(), POLLIN, 0},
                        {errorPipe.read.get(), POLLIN, 0},
                        {child.endSignal().get(), POLLIN, 0}};
        int milliseconds = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
        if (poll(fds, 3, milliseconds) < 0 && errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "poll");
        gather();
        child.reapIfEnded();
    }
    gather();
    if (ending.stop == Stop::none && !ending.overflowingStream.empty()) ending.stop = Stop::outputLimit;
    // A few short reports, written before the program ended: the pipe holds them all.
    if (statusPipe) {
        fcntl(statusPipe->read.get(), F_SETFL, O_NONBLOCK);
        drain(statusPipe->read, ending.status, statusLimit);
    }
    ending.result = ProcessResult{child.exitCode(), textOrEmpty(std::move(output)), textOrEmpty(std::move(errors))};
    return ending;
}

std::string withoutTrailingBlanks(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

} // namespace

ProcessResult ProcessRunner::run(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                                 const std::optional<Environment>& environment,
                                 const std::optional<std::filesystem::path>& workingDirectory, Duration timeout,
                                 const Platform::CancellationToken& cancellation) const {
    Pipe outputPipe, errorPipe;
    Launch launch(executable, arguments, environment, workingDirectory,
                  {outputPipe.write.get(), errorPipe.write.get()});
    pid_t pid = launch.start();
    outputPipe.write.close();
    errorPipe.write.close();
    Ending ending = supervise(pid, outputPipe, errorPipe, nullptr, {}, gracePeriods_, timeout, cancellation);

    if (ending.stop == Stop::cancelled) throw Platform::CancellationError();
    if (ending.stop == Stop::outputLimit) throwOutputLimit(ending);
    if (ending.stop == Stop::timeout && ending.lastSignal != SIGTERM) throw TransformError::timeout();
    return std::move(ending.result);
}

ProcessResult ProcessRunner::runConfined(const Confinement& confinement, const std::filesystem::path& workFolder,
                                         const std::filesystem::path& executable,
                                         const std::vector<std::string>& arguments, const Environment& environment,
                                         Duration timeout, const Platform::CancellationToken& cancellation) const {
    // Each handed-over file is there, empty, before the sandbox is made, and is
    // watched: what the program writes there reaches the disk, so a run that writes
    // past a file's bound is stopped as one that floods its output is.
    std::vector<WatchedFile> files;
    for (const auto& [file, limit] : confinement.handedOver()) {
        int made = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (made < 0) throw TransformError::ioError("Cannot make " + file.string() + ": " + std::strerror(errno));
        ::close(made);
        FileDescriptor watched(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (!watched.isOpen()) throw TransformError::ioError("Cannot open " + file.string() + ": " + std::strerror(errno));
        files.push_back({std::move(watched), file.filename().string(), limit});
    }
    Pipe outputPipe, errorPipe, statusPipe;
    const auto& bubblewrap = confinement.bubblewrap();
    Launch launch(bubblewrap, confinement.arguments(workFolder, executable, arguments, environment, statusDescriptor),
                  std::nullopt, std::nullopt,
                  {outputPipe.write.get(), errorPipe.write.get(), statusPipe.write.get(), true});
    pid_t pid = 0;
    try {
        pid = launch.start();
    } catch (const std::system_error& error) {
        throw TransformError::confinementFailed("bubblewrap cannot be started at " + bubblewrap.string() + " (" +
                                                error.code().message() + ")");
    }
    outputPipe.write.close();
    errorPipe.write.close();
    statusPipe.write.close();
    Ending ending = supervise(pid, outputPipe, errorPipe, &statusPipe, files, gracePeriods_, timeout, cancellation);

    if (ending.stop == Stop::cancelled) throw Platform::CancellationError();
    if (ending.stop == Stop::outputLimit) throwOutputLimit(ending);
    if (ending.stop == Stop::timeout) throw TransformError::timeout();
    // Bubblewrap reports an exit code only for a program it has started in the sandbox
    // it made; without one, what it wrote says what went wrong.
    if (ending.status.find("\"exit-code\"") == std::string::npos) {
        auto reason = withoutTrailingBlanks(std::move(ending.result.standardError));
        if (reason.empty())
            reason = bubblewrap.string() + " ended with status " + std::to_string(ending.result.exitCode) +
                     " without starting the program";
        throw TransformError::confinementFailed(std::move(reason));
    }
    return std::move(ending.result);
}

void removeTemporaryDirectory(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

} // namespace TransformEngine
