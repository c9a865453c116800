#pragma once

#include "TransformEngine/Confinement.h"
#include "TransformEngine/Outcome.h"
#include "TransformEngine/TransformDiagnostic.h"
#include "TransformEngine/TransformError.h"

#include "Support/ScratchFolder.h"

#include "Platform/MainQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace vimbo_test {

// Installs a main queue that the test drains by hand while it waits for an outcome.
class MainQueueTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::MainQueue::install(main); }
    void TearDown() override { Platform::MainQueue::install(nullptr); }

    // Starts an asynchronous operation and runs the main queue until its completion
    // has run there.
    template <class Value>
    TransformEngine::Outcome<Value> await(
        const std::function<void(std::function<void(TransformEngine::Outcome<Value>)>)>& start) {
        std::optional<TransformEngine::Outcome<Value>> outcome;
        start([&](TransformEngine::Outcome<Value> arrived) { outcome.emplace(std::move(arrived)); });
        EXPECT_TRUE(main->runUntil([&] { return outcome.has_value(); }, std::chrono::seconds(60)));
        if (!outcome) return TransformEngine::Outcome<Value>(std::make_exception_ptr(std::runtime_error("no answer")));
        return std::move(*outcome);
    }

    std::shared_ptr<Platform::ManualMainQueue> main = std::make_shared<Platform::ManualMainQueue>();
};

// The error an outcome ended with, caught as `Error`; fails the test for a value or
// another error.
template <class Error, class Value>
std::optional<Error> errorOf(const TransformEngine::Outcome<Value>& outcome) {
    try {
        outcome.value();
    } catch (const Error& error) {
        return error;
    } catch (const std::exception& other) {
        ADD_FAILURE() << "another error: " << other.what();
        return std::nullopt;
    }
    ADD_FAILURE() << "no error";
    return std::nullopt;
}

inline std::vector<std::string> messagesOf(const std::vector<TransformEngine::TransformDiagnostic>& diagnostics) {
    std::vector<std::string> messages;
    for (const auto& diagnostic : diagnostics) messages.push_back(diagnostic.message);
    return messages;
}

// A shell script with the given body, made executable.
inline std::filesystem::path script(const ScratchFolder& folder, const std::string& name, const std::string& body) {
    auto path = folder.write(name, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

// The usual confinement, with `folder` writable as well: stand-ins for the external
// programs keep their records there.
inline TransformEngine::Confinement confinementWritingTo(const ScratchFolder& folder) {
    TransformEngine::Confinement confinement;
    confinement.allowWriting(folder.path());
    return confinement;
}

inline std::vector<std::string> entriesOf(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    if (std::filesystem::exists(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    return names;
}

} // namespace vimbo_test
