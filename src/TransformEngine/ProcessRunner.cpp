#include "TransformEngine/ProcessRunner.h"

#include "TransformEngine/TransformError.h"

#include "Platform/UTF8.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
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

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// Both ends close on exec: the program gets only the copy made its output.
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
        return {fds[0], fds[1]};
    }
};

// What the program is started with, kept alive until posix_spawn has read it.
class Launch {
public:
    Launch(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
           const std::optional<ProcessRunner::Environment>& environment,
           const std::optional<std::filesystem::path>& workingDirectory, int standardOutput, int standardError)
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
        check(posix_spawn_file_actions_adddup2(&actions_, standardOutput, STDOUT_FILENO), "adddup2");
        check(posix_spawn_file_actions_adddup2(&actions_, standardError, STDERR_FILENO), "adddup2");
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

// Reads what the pipe holds now; at its end the descriptor is closed.
void drain(FileDescriptor& pipe, std::string& buffer) {
    std::array<char, 65536> chunk;
    while (pipe.isOpen()) {
        ssize_t count = read(pipe.get(), chunk.data(), chunk.size());
        if (count > 0) {
            buffer.append(chunk.data(), static_cast<std::size_t>(count));
        } else if (count == 0) {
            pipe.close();
        } else if (errno != EINTR) {
            if (errno != EAGAIN) pipe.close();
            return;
        }
    }
}

std::string textOrEmpty(std::string bytes) { return Platform::UTF8::isValid(bytes) ? std::move(bytes) : std::string(); }

} // namespace

ProcessResult ProcessRunner::run(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                                 const std::optional<Environment>& environment,
                                 const std::optional<std::filesystem::path>& workingDirectory, Duration timeout,
                                 const Platform::CancellationToken& cancellation) const {
    Pipe outputPipe, errorPipe;
    Launch launch(executable, arguments, environment, workingDirectory, outputPipe.write.get(),
                  errorPipe.write.get());
    Child child(launch.start());
    outputPipe.write.close();
    errorPipe.write.close();
    fcntl(outputPipe.read.get(), F_SETFL, O_NONBLOCK);
    fcntl(errorPipe.read.get(), F_SETFL, O_NONBLOCK);

    enum class Stop { none, timeout, cancelled };
    Stop stop = Stop::none;
    int lastSignal = 0;
    Duration signalledAt{};
    const Duration deadline = bootTimeNow() + timeout;
    std::string output, errors;

    for (;;) {
        const Duration now = bootTimeNow();
        Duration nextStep = Duration::max();
        if (!child.hasEnded()) {
            if (stop == Stop::none) {
                if (cancellation.isCancelled())
                    stop = Stop::cancelled;
                else if (now >= deadline)
                    stop = Stop::timeout;
                if (stop != Stop::none) {
                    child.signal(lastSignal = SIGTERM);
                    signalledAt = now;
                }
            } else if (lastSignal == SIGTERM && now >= signalledAt + gracePeriods_.beforeInterrupt) {
                child.signal(lastSignal = SIGINT);
                signalledAt = now;
            } else if (lastSignal == SIGINT && now >= signalledAt + gracePeriods_.beforeKill) {
                child.signal(lastSignal = SIGKILL);
            }
            nextStep = stop == Stop::none        ? deadline
                       : lastSignal == SIGTERM ? signalledAt + gracePeriods_.beforeInterrupt
                       : lastSignal == SIGINT  ? signalledAt + gracePeriods_.beforeKill
                                               : Duration::max();
        } else if (!outputPipe.read.isOpen() && !errorPipe.read.isOpen()) {
            break;
        } else if (now >= deadline || cancellation.isCancelled()) {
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
        drain(outputPipe.read, output);
        drain(errorPipe.read, errors);
        child.reapIfEnded();
    }
    drain(outputPipe.read, output);
    drain(errorPipe.read, errors);

    if (stop == Stop::cancelled) throw Platform::CancellationError();
    if (stop == Stop::timeout && lastSignal != SIGTERM) throw TransformError::timeout();
    return ProcessResult{child.exitCode(), textOrEmpty(std::move(output)), textOrEmpty(std::move(errors))};
}

void removeTemporaryDirectory(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

} // namespace TransformEngine
