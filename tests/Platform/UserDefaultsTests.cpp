#include "Platform/FileIO.h"
#include "Platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace Platform;

namespace {
std::filesystem::path freshFolder(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() / ("vimbo-defaults-" + name);
    std::filesystem::remove_all(folder);
    return folder;
}

DefaultsDictionary everyKind() {
    return {
        {"flag", true},
        {"count", std::int64_t{1} << 40},
        {"ratio", 2.0},
        {"name", "Solarized \"Dark\" \xC3\xA9"},
        {"blob", DefaultsData{std::string("\0\xFF{\"json\":1}", 12)}},
        {"list", DefaultsArray{1, "two", DefaultsArray{}}},
        {"nested", DefaultsDictionary{{"inner", DefaultsDictionary{{"x", false}}}}},
    };
}
} // namespace

TEST(UserDefaults, EveryKindSurvivesAWriteAndARead) {
    auto file = freshFolder("kinds") / "defaults.json";
    {
        auto defaults = UserDefaults::persistent(file);
        for (const auto& [key, value] : everyKind()) defaults->set(key, value);
    }
    auto reread = UserDefaults::persistent(file);
    for (const auto& [key, value] : everyKind()) EXPECT_EQ(reread->object(key), value) << key;
    // 2.0 stays a double and 2^40 an integer: each kind is kept.
    EXPECT_EQ(reread->number("ratio"), 2.0);
    EXPECT_EQ(reread->integer("ratio"), std::nullopt);
    EXPECT_EQ(reread->integer("count"), std::int64_t{1} << 40);
    std::filesystem::remove_all(file.parent_path());
}

TEST(UserDefaults, WrongKindReadsAsNothingSoCallersFallBackToTheirDefault) {
    auto defaults = UserDefaults::inMemory();
    defaults->set("autoCloseTag", "yes");
    EXPECT_EQ(defaults->boolean("autoCloseTag"), std::nullopt);
    EXPECT_TRUE(defaults->boolean("autoCloseTag").value_or(true));
    EXPECT_EQ(defaults->string("autoCloseTag"), "yes");
    EXPECT_EQ(defaults->data("autoCloseTag"), std::nullopt); // text is not bytes
    EXPECT_EQ(defaults->object("missing"), std::nullopt);
}

TEST(UserDefaults, RegisteredDefaultsApplyUntilAValueIsStoredAndAreNeverWritten) {
    auto file = freshFolder("registered") / "defaults.json";
    auto defaults = UserDefaults::persistent(file);
    defaults->registerDefaults({{"fontSize", 13.0}, {"showLineNumbers", true}});
    EXPECT_EQ(defaults->number("fontSize"), 13.0);
    defaults->set("fontSize", 15.0);
    EXPECT_EQ(defaults->number("fontSize"), 15.0);
    defaults->remove("fontSize");
    EXPECT_EQ(defaults->number("fontSize"), 13.0);
    EXPECT_EQ(UserDefaults::decode(readFile(file)), DefaultsDictionary{});
    std::filesystem::remove_all(file.parent_path());
}

TEST(UserDefaults, UnreadableFileIsSetAsideBeforeTheFirstWrite) {
    auto folder = freshFolder("malformed");
    std::filesystem::create_directories(folder);
    auto file = folder / "defaults.json";
    std::ofstream(file) << "{ not json";
    auto defaults = UserDefaults::persistent(file);
    EXPECT_EQ(defaults->object("anything"), std::nullopt);
    defaults->set("k", 1);
    EXPECT_EQ(readFile(folder / "defaults.json.invalid"), "{ not json");
    EXPECT_EQ(UserDefaults::persistent(file)->integer("k"), 1);
    std::filesystem::remove_all(folder);
}

TEST(UserDefaults, MalformedValuesAreRejectedWhole) {
    for (const char* text : {R"({"k": 1})", R"({"k": {"bool": 1}})", R"({"k": {"data": "@@@@"}})",
                             R"({"k": {"string": "a", "bool": true}})", R"([1])"}) {
        EXPECT_THROW(UserDefaults::decode(text), std::runtime_error) << text;
    }
}

TEST(UserDefaults, StandardFileFollowsXDGConfigHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    std::string previous = saved ? saved : "";
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_CONFIG_HOME", "/tmp/vimbo-xdg", 1);
    EXPECT_EQ(UserDefaults::standardFile(), "/tmp/vimbo-xdg/XMLVimbo/defaults.json");
    setenv("XDG_CONFIG_HOME", "relative/path", 1); // not absolute: ignored, as the XDG rules say
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(UserDefaults::standardFile(), "/home/someone/.config/XMLVimbo/defaults.json");
    setenv("HOME", home.c_str(), 1);
    if (saved) setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
}
