/*
 * Tests ProcessRunner, which starts a program directly with given arguments, an environment
 * overlay and a working directory, and gathers both output streams as text. It also enforces an
 * output limit, a time limit that escalates from TERM to INT to kill, and cancellation. The second
 * half runs programs through runConfined inside a bubblewrap Confinement built over a Sandbox.
 * Those tests check what the program can read and change, its minimal environment, how floods and
 * processes that refuse to end are stopped, and that a failed sandbox setup runs nothing.
 * quickRunner shortens the waits between signals so time-out tests finish in seconds.
 */
#include "TransformEngine/ProcessRunner.h"
#include "TransformEngine/TransformError.h"

#include "TransformTestSupport.h"

#include "Support/LoopbackHTTPServer.h"

#include "Platform/FileIO.h"
#include "Platform/Sandbox.h"
#include "Platform/UUID.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <future>
#include <thread>

using namespace TransformEngine;
using namespace std::chrono_literals;

namespace {

const std::filesystem::path shell = "/bin/sh";

// Runs the command through /bin/sh -c with the default runner and no time limit argument.
ProcessResult sh(const std::string& command, const std::optional<ProcessRunner::Environment>& environment = {},
                 const std::optional<std::filesystem::path>& workingDirectory = {}) {
    return ProcessRunner().run(shell, {"-c", command}, environment, workingDirectory);
}

// A runner whose grace periods after SIGTERM and SIGINT are short.
ProcessRunner quickRunner() { return ProcessRunner({.beforeInterrupt = 300ms, .beforeKill = 300ms}); }

// Signal 0 only checks whether the pid exists; any error other than ESRCH, such as EPERM, still
// means a process holds it.
bool isRunning(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

} // namespace

TEST(ProcessRunnerTest, HandsBackTheExitStatusAndBothTexts) {
    // The exit status and both streams come back exactly as written; the space in "out put" shows
    // the output is not split or trimmed.
    auto result = sh("printf 'out put'; printf 'err' >&2; exit 3");
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.standardOutput, "out put");
    EXPECT_EQ(result.standardError, "err");

    EXPECT_EQ(sh("exit 0").exitCode, 0);
}

TEST(ProcessRunnerTest, PassesEachArgumentWholeWithoutAShell) {
    vimbo_test::ScratchFolder folder;
    auto printer = vimbo_test::script(folder, "args", R"(for a in "$@"; do printf '[%s]' "$a"; done)");
    // A space, $HOME, ";", "*" and an empty argument arrive unchanged, so no shell expands or
    // drops them.
    auto result = ProcessRunner().run(printer, {"title=A B", "-x", "$HOME", "a;b", "*", ""}, {}, {});
    EXPECT_EQ(result.standardOutput, "[title=A B][-x][$HOME][a;b][*][]");
}

TEST(ProcessRunnerTest, GathersLargeOutputOnBothStreamsWithoutBlocking) {
    // 5 MB on one stream, then 3 MB on each: a runner that drained one pipe at a time would stall
    // once the other pipe's buffer filled.
    auto result = sh("head -c 5000000 /dev/zero | tr '\\0' e >&2");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError.size(), 5000000u);
    EXPECT_EQ(result.standardError.find_first_not_of('e'), std::string::npos);

    auto both = sh("head -c 3000000 /dev/zero | tr '\\0' o; head -c 3000000 /dev/zero | tr '\\0' r >&2");
    EXPECT_EQ(both.standardOutput.size(), 3000000u);
    EXPECT_EQ(both.standardError.size(), 3000000u);
}

TEST(ProcessRunnerTest, AProgramThatWritesPastTheOutputLimitIsStopped) {
    // One byte past outputLimit must stop the run on either stream, and an endless writer must be
    // stopped just the same; the closing check shows exactly outputLimit bytes is still accepted.
    const auto pastTheLimit = std::to_string(ProcessRunner::outputLimit + 1);
    struct Case {
        std::string command;
        std::string stream;
    };
    const std::vector<Case> cases = {
        {"head -c " + pastTheLimit + " /dev/zero | tr '\\0' o; exit 0", "standard output"},
        {"head -c " + pastTheLimit + " /dev/zero | tr '\\0' e >&2; exit 0", "standard error"},
        // Without end, it would fill memory until the time limit.
        {"yes >&2", "standard error"},
    };
    for (const auto& [command, stream] : cases) {
        auto started = std::chrono::steady_clock::now();
        try {
            // The 600s time limit is far away, so ending within 60s shows the output limit, not
            // the time limit, stopped the run.
            quickRunner().run(shell, {"-c", command}, {}, {}, 600s);
            ADD_FAILURE() << command << ": no error";
        } catch (const TransformError& error) {
            EXPECT_EQ(error.kind(), TransformError::Kind::outputLimitExceeded) << command;
            EXPECT_EQ(error.text(), stream) << command;
            EXPECT_EQ(error.description(), "The external program was stopped: it wrote more than 16 MB to its " + stream);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - started, 60s) << command;
    }
    auto exactly = sh("head -c " + std::to_string(ProcessRunner::outputLimit) + " /dev/zero | tr '\\0' o");
    EXPECT_EQ(exactly.standardOutput.size(), ProcessRunner::outputLimit);
}

TEST(ProcessRunnerTest, GivesAnEmptyTextForOutputThatIsNotUTF8) {
    // \351 leaves a lone byte 0xE9 with no continuation bytes, which is not valid UTF-8, so
    // standard output comes back empty while the valid standard error is kept.
    auto result = sh("printf 'caf\\351'; printf 'fine' >&2");
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, "fine");
}

TEST(ProcessRunnerTest, SetsTheEnvironmentOverlayOnTopOfItsOwn) {
    const char* path = std::getenv("PATH");
    ASSERT_NE(path, nullptr);
    // The overlay is added on top of the runner's inherited environment, so PATH is still the
    // test's own.
    auto overlaid = sh("printf '%s|%s' \"$VIMBO_PROBE\" \"$PATH\"", ProcessRunner::Environment{{"VIMBO_PROBE", "seen it"}});
    EXPECT_EQ(overlaid.standardOutput, std::string("seen it|") + path);

    // An overlay entry replaces an inherited variable of the same name.
    auto replaced = sh("printf '%s' \"$PATH\"", ProcessRunner::Environment{{"PATH", "/nowhere"}});
    EXPECT_EQ(replaced.standardOutput, "/nowhere");

    // Nothing from an earlier overlay carries over into a later run.
    auto inherited = sh("printf '%s' \"${VIMBO_PROBE-unset}\"");
    EXPECT_EQ(inherited.standardOutput, "unset");
}

TEST(ProcessRunnerTest, StartsInTheWorkingDirectory) {
    vimbo_test::ScratchFolder folder;
    // pwd -P resolves links, so the result is compared with the canonical folder path.
    EXPECT_EQ(sh("pwd -P", {}, folder.path()).standardOutput, std::filesystem::canonical(folder.path()).string() + "\n");
}

TEST(ProcessRunnerTest, ThrowsTheSystemErrorWhenTheProgramCannotStart) {
    vimbo_test::ScratchFolder folder;
    auto notExecutable = folder.write("plain", "#!/bin/sh\n");
    struct Case {
        std::filesystem::path executable;
        std::optional<std::filesystem::path> workingDirectory;
        int code;
    };
    // Each start failure surfaces as std::system_error carrying its errno: a missing file, a
    // script without execute permission, and a missing working directory.
    const std::vector<Case> cases = {
        {folder / "missing", std::nullopt, ENOENT},
        {notExecutable, std::nullopt, EACCES},
        {shell, folder / "no-such-folder", ENOENT},
    };
    for (const auto& [executable, workingDirectory, code] : cases) {
        try {
            ProcessRunner().run(executable, {"-c", "exit 0"}, {}, workingDirectory);
            ADD_FAILURE() << executable << " started";
        } catch (const std::system_error& error) {
            EXPECT_EQ(error.code().value(), code) << executable;
        }
    }
}

TEST(ProcessRunnerTest, AProgramThatEndsAtOnceDoesNotWaitForTheLimit) {
    auto started = std::chrono::steady_clock::now();
    // A distant 600s limit must not hold up a program that exits at once.
    EXPECT_EQ(ProcessRunner().run(shell, {"-c", "exit 7"}, {}, {}, 600s).exitCode, 7);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 60s);
}

TEST(ProcessRunnerTest, AfterTheLimitAProgramThatIgnoresTermAndIntIsKilled) {
    vimbo_test::ScratchFolder folder;
    auto log = folder / "signals";
    auto stubborn = vimbo_test::script(folder, "stubborn",
                                       "trap 'echo TERM >> \"$1\"' TERM\n"
                                       "trap 'echo INT >> \"$1\"' INT\n"
                                       "echo $$ > \"$1.pid\"\n"
                                       "while :; do sleep 0.05; done");
    try {
        // The script traps both TERM and INT. After the 1s limit the runner sends TERM, waits,
        // sends INT, waits, and then kills it, and it reports a timeout rather than a result.
        quickRunner().run(stubborn, {log.string()}, {}, {}, 1s);
        ADD_FAILURE() << "no time-out";
    } catch (const TransformError& error) {
        EXPECT_EQ(error.kind(), TransformError::Kind::timeout);
        EXPECT_EQ(error.description(), "Process timed out");
    }
    // The log shows both polite signals arrived, in this order, and the recorded pid no longer
    // exists.
    EXPECT_EQ(Platform::readTextFile(log), "TERM\nINT\n");
    pid_t pid = std::stoi(Platform::readTextFile(folder / "signals.pid"));
    EXPECT_FALSE(isRunning(pid));
}

TEST(ProcessRunnerTest, AProgramThatEndsOnTermAfterTheLimitGivesItsResult) {
    // The TERM handler prints and exits 5 after the 300ms limit, and that result is returned
    // instead of a timeout error.
    auto result = quickRunner().run(shell, {"-c", "trap 'printf late; exit 5' TERM; while :; do sleep 0.05; done"}, {},
                                    {}, 300ms);
    EXPECT_EQ(result.exitCode, 5);
    EXPECT_EQ(result.standardOutput, "late");

    auto killed = quickRunner().run(shell, {"-c", "exec sleep 30"}, {}, {}, 300ms);
    // exec leaves sleep with no handler, so it dies of TERM, and exitCode then reports the signal
    // number.
    EXPECT_EQ(killed.exitCode, SIGTERM);
}

TEST(ProcessRunnerTest, OutputHeldOpenByWhatTheProgramLeftBehindEndsAtTheLimit) {
    // The backgrounded sleep keeps the output pipes open for 3s after the shell exits with 4; at
    // the 500ms limit the runner stops waiting and returns the result gathered so far.
    auto result = ProcessRunner().run(shell, {"-c", "sleep 3 & printf done; exit 4"}, {}, {}, 500ms);
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_EQ(result.standardOutput, "done");
}

TEST(ProcessRunnerTest, CancellationEndsTheProgramAndTheRun) {
    vimbo_test::ScratchFolder folder;
    auto log = folder / "signals";
    auto program = vimbo_test::script(folder, "waits",
                                      "trap 'echo TERM >> \"$1\"; exit 0' TERM\n"
                                      "touch \"$1.started\"\n"
                                      "while :; do sleep 0.05; done");
    Platform::CancellationSource source;
    // The run is on another thread so the test can cancel it, but only after the script shows it
    // has started by creating its .started file.
    auto run = std::async(std::launch::async,
                          [&] { return quickRunner().run(program, {log.string()}, {}, {}, 600s, source.token()); });
    while (!std::filesystem::exists(folder / "signals.started")) std::this_thread::sleep_for(10ms);
    source.cancel();
    // Cancellation throws CancellationError, and the log shows the program received TERM first.
    EXPECT_THROW(run.get(), Platform::CancellationError);
    EXPECT_EQ(Platform::readTextFile(log), "TERM\n");
}

TEST(ProcessRunnerTest, RemovingATemporaryDirectoryIgnoresFailures) {
    vimbo_test::ScratchFolder folder;
    folder.write("work/a/b.txt", "x");
    // The second call finds nothing to remove, and the third targets a folder the test cannot
    // change; neither may throw.
    removeTemporaryDirectory(folder / "work");
    EXPECT_FALSE(std::filesystem::exists(folder / "work"));
    removeTemporaryDirectory(folder / "work"); // nothing there
    removeTemporaryDirectory("/proc/1/not-ours");
}

namespace {

// A confined run's surroundings: the folder it works in, beside another run's, and a
// Sandbox that grants one folder.
class ConfinedRunTest : public ::testing::Test {
protected:
    // work starts empty beside another run's folder in temporary. Only granted is granted to the
    // sandbox, and outside holds a file that no grant covers.
    void SetUp() override {
        std::filesystem::create_directory(work);
        temporary.write("other-run/input.xml", "another run's document");
        granted.write("shared.txt", "granted text");
        outside.write("secret.txt", "secret text");
        sandbox.grantFolder(granted.path());
    }

    ProcessResult sh(const std::string& command, const ProcessRunner::Environment& environment = {}) const {
        // Each confined command runs through /bin/sh in work, under the fixture's confinement.
        return ProcessRunner().runConfined(confinement, work, shell, {"-c", command}, environment);
    }

    // Whether a process whose command line holds `marker` still runs anywhere.
    static bool anyProcessHolds(const std::string& marker) {
        // Reads every /proc/<pid>/cmdline; processes that vanish or cannot be read mid-scan are
        // skipped, and an error opening /proc is ignored.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
            std::string commandLine;
            try {
                commandLine = Platform::readFile(entry.path() / "cmdline");
            } catch (const Platform::FileError&) {
                continue;
            }
            if (commandLine.find(marker) != std::string::npos) return true;
        }
        return false;
    }

    vimbo_test::ScratchFolder temporary, granted, outside;
    const std::filesystem::path work = temporary / "run";
    Platform::Sandbox sandbox;
    Confinement confinement{Confinement::standardBubblewrap, sandbox};
};

} // namespace

TEST_F(ConfinedRunTest, TheProgramSeesTheRuntimeWhatIsGrantedAndChangesOnlyItsWorkFolder) {
    TestSupport::LoopbackHTTPServer server(
        [](const std::string&) { return TestSupport::LoopbackHTTPServer::Answer{}; });
    // The port is what follows the loopback prefix in the server's URL; it is used for a raw TCP
    // connection from inside the sandbox.
    const std::string port = server.url("").substr(std::string("http://127.0.0.1:").size());
    struct Case {
        std::string what;
        std::string command;
        bool succeeds;
    };
    // Each case runs on its own; succeeds false means the command must exit nonzero. No case may
    // print the secret text.
    const std::vector<Case> cases = {
        {"reads a granted folder", "cat '" + (granted / "shared.txt").string() + "'", true},
        {"runs the system's programs", "/usr/bin/env true", true},
        {"writes its work folder", "echo x > '" + (work / "made.txt").string() + "'", true},
        {"changes its input", "echo x > '" + (work / "input.xml").string() + "'", false},
        {"fills its work folder without end", "head -c 100000000 /dev/zero > '" + (work / "big").string() + "'",
         false},
        {"reads outside the grants", "cat '" + (outside / "secret.txt").string() + "'", false},
        {"reads the accounts", "cat /etc/passwd", false},
        {"finds the users' folders", "test -d /root -o -d /home", false},
        {"sees another run's work folder", "cat '" + (temporary / "other-run/input.xml").string() + "'", false},
        {"writes a granted folder", "echo x > '" + (granted / "made.txt").string() + "'", false},
        {"writes outside the grants", "echo x > '" + (outside / "made.txt").string() + "'", false},
        {"writes the sandbox's root", "echo x > /made.txt", false},
        {"fills its /tmp without end", "head -c 100000000 /dev/zero > /tmp/big", false},
        {"connects to a loopback server", "exec bash -c 'echo > /dev/tcp/127.0.0.1/" + port + "'", false},
    };
    // The input is written before any run; the "changes its input" case must fail, so existing
    // files in work are read-only to the program.
    temporary.write("run/input.xml", "<input/>");
    // Only result is handed over, with a 1000-byte bound; everything else written into work must
    // be gone after the run.
    confinement.handOver(work / "result", 1000);
    for (const auto& [what, command, succeeds] : cases) {
        auto result = sh(command);
        EXPECT_EQ(result.exitCode == 0, succeeds) << what << ": " << result.standardError;
        EXPECT_EQ(result.standardOutput.find("secret"), std::string::npos) << what;
    }
    // Of the work folder only what was handed over outlives the run.
    EXPECT_EQ(sh("echo y > '" + (work / "result").string() + "'").exitCode, 0);
    EXPECT_EQ(Platform::readFile(work / "result"), "y\n");
    EXPECT_EQ(Platform::readFile(work / "input.xml"), "<input/>");
    EXPECT_FALSE(std::filesystem::exists(work / "made.txt"));
    EXPECT_FALSE(std::filesystem::exists(work / "big"));
    EXPECT_FALSE(std::filesystem::exists(granted / "made.txt"));
    EXPECT_FALSE(std::filesystem::exists(outside / "made.txt"));
    EXPECT_TRUE(server.requests().empty());
}

// A flood on standard output, or into a file handed over (which is on disk), stops
// the run; so does a file that ends up past its bound.
TEST_F(ConfinedRunTest, AProgramThatFloodsItsOutputIsStopped) {
    // result may hold at most 1000000 bytes. Standard output keeps the runner's general limit.
    confinement.handOver(work / "result", 1000000);
    struct Case {
        std::string command;
        std::string stream;
        std::string description;
    };
    const std::vector<Case> cases = {
        {"exec yes", "standard output", "it wrote more than 16 MB to its standard output"},
        {"exec yes > result", "result file result", "it wrote more than 1000000 bytes to its result file result"},
        {"head -c 1000001 /dev/zero > result", "result file result",
         "it wrote more than 1000000 bytes to its result file result"},
    };
    for (const auto& [command, stream, description] : cases) {
        auto started = std::chrono::steady_clock::now();
        try {
            sh(command);
            ADD_FAILURE() << command << ": no error";
        } catch (const TransformError& error) {
            EXPECT_EQ(error.kind(), TransformError::Kind::outputLimitExceeded) << command;
            EXPECT_EQ(error.text(), stream) << command;
            EXPECT_EQ(error.description(), "The external program was stopped: " + description) << command;
        }
        // Each flood must be stopped well inside 30s.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 30s) << command;
    }
    // A file of exactly its bound is accepted.
    EXPECT_EQ(sh("head -c 1000000 /dev/zero > result").exitCode, 0);
}

TEST_F(ConfinedRunTest, TheProgramGetsAMinimalEnvironmentAndNoInput) {
    // The environment holds only these variables: HOME and PWD are the work folder, LANG, PATH and
    // TMPDIR are fixed, and JAVA_HOME comes from the overlay.
    auto result = ProcessRunner().runConfined(confinement, work, "/usr/bin/env", {}, {{"JAVA_HOME", "/opt/jre"}});
    EXPECT_EQ(result.standardOutput, "HOME=" + work.string() + "\nJAVA_HOME=/opt/jre\nLANG=C.UTF-8\n"
                                     "PATH=/usr/local/bin:/usr/bin:/bin\nTMPDIR=/tmp\nPWD=" + work.string() + "\n");
    // cat reads nothing and ends at once, so the program has no standard input to wait on.
    EXPECT_EQ(sh("cat").standardOutput, "");
    EXPECT_EQ(sh("pwd").standardOutput, work.string() + "\n");
}

TEST_F(ConfinedRunTest, AStoppedRunEndsEverythingInTheSandbox) {
    // A random marker gives the script a unique name, so the /proc scan finds only its own
    // processes.
    const std::string marker = "stubborn-" + Platform::UUID::random().string();
    // Ignores the polite signals and leaves a second copy of itself behind; each copy
    // says it has started in the file handed over.
    auto program = vimbo_test::script(granted, marker,
                                      "trap '' TERM INT\n"
                                      "if [ \"$1\" != copy ]; then /bin/sh \"$0\" copy & fi\n"
                                      "echo \"started $1\" >> \"$PWD/log\"\n"
                                      "while :; do sleep 0.05; done");
    // log is handed over so lines from both copies outlive each run and can be read afterwards.
    confinement.handOver(work / "log", 1000);
    auto logged = [&](const std::string& line) { return Platform::readFile(work / "log").find(line) != std::string::npos; };
    auto runner = quickRunner();
    try {
        // The first run times out at 500ms, but its left-behind copy must already have logged that
        // it started.
        runner.runConfined(confinement, work, program, {"first"}, {}, 500ms);
        ADD_FAILURE() << "no time-out";
    } catch (const TransformError& error) {
        EXPECT_EQ(error.kind(), TransformError::Kind::timeout);
    }
    EXPECT_TRUE(logged("started copy"));

    Platform::CancellationSource source;
    auto run = std::async(std::launch::async, [&] {
        return runner.runConfined(confinement, work, program, {"again"}, {}, 600s, source.token());
    });
    while (!std::filesystem::exists(work / "log") || !logged("started again")) std::this_thread::sleep_for(10ms);
    source.cancel();
    EXPECT_THROW(run.get(), Platform::CancellationError);

    // The sandbox goes down with bubblewrap, at the kernel's pace.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (anyProcessHolds(marker) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(anyProcessHolds(marker));
}

TEST_F(ConfinedRunTest, WithoutConfinementNothingRunsAndTheErrorSaysWhy) {
    vimbo_test::ScratchFolder tools;
    struct Case {
        std::string what;
        std::filesystem::path bubblewrap;
        std::filesystem::path program;
        std::string reason;
    };
    // Four ways setup can fail: bwrap is missing, bwrap refuses with its own message, a bubblewrap
    // that exits 0 without starting the program, and a program the sandbox cannot see. Each must
    // give confinementFailed with that reason as its text.
    const std::vector<Case> cases = {
        {"no bubblewrap", tools / "bwrap", shell,
         "bubblewrap cannot be started at " + (tools / "bwrap").string() + " (No such file or directory)"},
        {"bubblewrap refuses",
         vimbo_test::script(tools, "refuses", "echo 'bwrap: No permissions to create a new namespace' >&2; exit 1"),
         shell, "bwrap: No permissions to create a new namespace"},
        {"bubblewrap does nothing", "/bin/true", shell, "/bin/true ended with status 0 without starting the program"},
        {"a program the sandbox cannot see", Confinement::standardBubblewrap,
         vimbo_test::script(tools, "hidden", "exit 0"),
         "bwrap: execvp " + (tools / "hidden").string() + ": No such file or directory"},
    };
    for (const auto& [what, bubblewrap, program, reason] : cases) {
        try {
            ProcessRunner().runConfined(Confinement(bubblewrap, sandbox), work, program,
                                        {"-c", "touch '" + (work / "ran").string() + "'"}, {});
            ADD_FAILURE() << what << ": the program ran";
        } catch (const TransformError& error) {
            EXPECT_EQ(error.kind(), TransformError::Kind::confinementFailed) << what;
            EXPECT_EQ(error.text(), reason) << what;
            EXPECT_EQ(error.description(),
                      "The external program was not run: its confinement could not be set up: " + reason);
        }
        // The command would have touched ran; its absence shows the program never started.
        EXPECT_FALSE(std::filesystem::exists(work / "ran")) << what;
    }
}
