#include "TransformEngine/ProcessRunner.h"
#include "TransformEngine/TransformError.h"

#include "TransformTestSupport.h"

#include "Platform/FileIO.h"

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

ProcessResult sh(const std::string& command, const std::optional<ProcessRunner::Environment>& environment = {},
                 const std::optional<std::filesystem::path>& workingDirectory = {}) {
    return ProcessRunner().run(shell, {"-c", command}, environment, workingDirectory);
}

// A runner whose grace periods after SIGTERM and SIGINT are short.
ProcessRunner quickRunner() { return ProcessRunner({.beforeInterrupt = 300ms, .beforeKill = 300ms}); }

bool isRunning(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

} // namespace

TEST(ProcessRunnerTest, HandsBackTheExitStatusAndBothTexts) {
    auto result = sh("printf 'out put'; printf 'err' >&2; exit 3");
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.standardOutput, "out put");
    EXPECT_EQ(result.standardError, "err");

    EXPECT_EQ(sh("exit 0").exitCode, 0);
}

TEST(ProcessRunnerTest, PassesEachArgumentWholeWithoutAShell) {
    vimbo_test::ScratchFolder folder;
    auto printer = vimbo_test::script(folder, "args", R"(for a in "$@"; do printf '[%s]' "$a"; done)");
    auto result = ProcessRunner().run(printer, {"title=A B", "-x", "$HOME", "a;b", "*", ""}, {}, {});
    EXPECT_EQ(result.standardOutput, "[title=A B][-x][$HOME][a;b][*][]");
}

TEST(ProcessRunnerTest, GathersLargeOutputOnBothStreamsWithoutBlocking) {
    auto result = sh("head -c 5000000 /dev/zero | tr '\\0' e >&2");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError.size(), 5000000u);
    EXPECT_EQ(result.standardError.find_first_not_of('e'), std::string::npos);

    auto both = sh("head -c 3000000 /dev/zero | tr '\\0' o; head -c 3000000 /dev/zero | tr '\\0' r >&2");
    EXPECT_EQ(both.standardOutput.size(), 3000000u);
    EXPECT_EQ(both.standardError.size(), 3000000u);
}

TEST(ProcessRunnerTest, GivesAnEmptyTextForOutputThatIsNotUTF8) {
    auto result = sh("printf 'caf\\351'; printf 'fine' >&2");
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, "fine");
}

TEST(ProcessRunnerTest, SetsTheEnvironmentOverlayOnTopOfItsOwn) {
    const char* path = std::getenv("PATH");
    ASSERT_NE(path, nullptr);
    auto overlaid = sh("printf '%s|%s' \"$VIMBO_PROBE\" \"$PATH\"", ProcessRunner::Environment{{"VIMBO_PROBE", "seen it"}});
    EXPECT_EQ(overlaid.standardOutput, std::string("seen it|") + path);

    auto replaced = sh("printf '%s' \"$PATH\"", ProcessRunner::Environment{{"PATH", "/nowhere"}});
    EXPECT_EQ(replaced.standardOutput, "/nowhere");

    auto inherited = sh("printf '%s' \"${VIMBO_PROBE-unset}\"");
    EXPECT_EQ(inherited.standardOutput, "unset");
}

TEST(ProcessRunnerTest, StartsInTheWorkingDirectory) {
    vimbo_test::ScratchFolder folder;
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
        quickRunner().run(stubborn, {log.string()}, {}, {}, 1s);
        ADD_FAILURE() << "no time-out";
    } catch (const TransformError& error) {
        EXPECT_EQ(error.kind(), TransformError::Kind::timeout);
        EXPECT_EQ(error.description(), "Process timed out");
    }
    EXPECT_EQ(Platform::readTextFile(log), "TERM\nINT\n");
    pid_t pid = std::stoi(Platform::readTextFile(folder / "signals.pid"));
    EXPECT_FALSE(isRunning(pid));
}

TEST(ProcessRunnerTest, AProgramThatEndsOnTermAfterTheLimitGivesItsResult) {
    auto result = quickRunner().run(shell, {"-c", "trap 'printf late; exit 5' TERM; while :; do sleep 0.05; done"}, {},
                                    {}, 300ms);
    EXPECT_EQ(result.exitCode, 5);
    EXPECT_EQ(result.standardOutput, "late");

    auto killed = quickRunner().run(shell, {"-c", "exec sleep 30"}, {}, {}, 300ms);
    EXPECT_EQ(killed.exitCode, SIGTERM);
}

TEST(ProcessRunnerTest, OutputHeldOpenByWhatTheProgramLeftBehindEndsAtTheLimit) {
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
    auto run = std::async(std::launch::async,
                          [&] { return quickRunner().run(program, {log.string()}, {}, {}, 600s, source.token()); });
    while (!std::filesystem::exists(folder / "signals.started")) std::this_thread::sleep_for(10ms);
    source.cancel();
    EXPECT_THROW(run.get(), Platform::CancellationError);
    EXPECT_EQ(Platform::readTextFile(log), "TERM\n");
}

TEST(ProcessRunnerTest, RemovingATemporaryDirectoryIgnoresFailures) {
    vimbo_test::ScratchFolder folder;
    folder.write("work/a/b.txt", "x");
    removeTemporaryDirectory(folder / "work");
    EXPECT_FALSE(std::filesystem::exists(folder / "work"));
    removeTemporaryDirectory(folder / "work"); // nothing there
    removeTemporaryDirectory("/proc/1/not-ours");
}
