/*
 * Checks which folder Confinement exposes read-only when one tool path is allowed. The expected
 * folder is the tool's own folder, or the folder a link leads to. For a Java runtime whose folder
 * holds a release file beside bin, it is the runtime's home. When the folder would be the root, a
 * top-level folder or the home folder, only the tool file itself is exposed. Each case builds a
 * fresh Confinement over an empty Sandbox, so the only extra read-only place comes from
 * allowReadingTool.
 */
#include "TransformEngine/Confinement.h"

#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace TransformEngine;
namespace fs = std::filesystem;

namespace {

// What bubblewrap is told to show read-only, besides the system's places.
std::vector<fs::path> readablePlaces(const Confinement& confinement) {
    // Only the --ro-bind-try pairs are read back, so the work path, program and remaining
    // arguments here are arbitrary.
    auto arguments = confinement.arguments("/tmp/base/work", "/bin/true", {}, {}, 3);
    std::vector<fs::path> places;
    // A --ro-bind-try flag is followed by a source and a destination, so i + 2 must be in range; a
    // flag in the last two slots is skipped.
    for (std::size_t i = 0; i + 2 < arguments.size(); ++i)
        if (arguments[i] == "--ro-bind-try" && !arguments[i + 1].starts_with("/etc/"))
            places.emplace_back(arguments[i + 1]);
    return places;
}

} // namespace

TEST(ConfinementTest, AToolsFolderIsHandedOverOnlyWhenItIsNarrow) {
    vimbo_test::ScratchFolder scratch;
    scratch.write("tools/saxon.jar", "jar");
    scratch.write("jdk/bin/java", "");
    scratch.write("jdk/release", "JAVA_VERSION=\"17\"");
    scratch.write("other/bin/java", "");
    fs::create_directory_symlink(scratch / "tools", scratch / "link");
    // HOME falls back to /root when unset, so the home-folder case still has a path to test.
    const fs::path home = std::getenv("HOME") ? std::getenv("HOME") : "/root";
    struct Case {
        fs::path tool;
        fs::path handedOver;
    };
    const std::vector<Case> cases = {
        {scratch / "tools/saxon.jar", scratch / "tools"},
        {scratch / "link/saxon.jar", scratch / "tools"}, // where the link leads
        {scratch / "jdk/bin/java", scratch / "jdk"},     // a runtime's home
        {scratch / "other/bin/java", scratch / "other/bin"},
        {"/saxon.jar", "/saxon.jar"},                     // never the root
        {"/opt/saxon.jar", "/opt/saxon.jar"},             // nor a top-level folder
        {home / "saxon.jar", home / "saxon.jar"},         // nor the home folder
    };
    Platform::Sandbox nothingGranted;
    for (const auto& [tool, handedOver] : cases) {
        Confinement confinement(Confinement::standardBubblewrap, nothingGranted);
        confinement.allowReadingTool(tool);
        // weakly_canonical resolves links in the expected path, so it matches the resolved folder
        // Confinement hands over, as in the case reached through link.
        EXPECT_EQ(readablePlaces(confinement), std::vector<fs::path>{fs::weakly_canonical(handedOver)}) << tool;
    }
}
