/*
 * Tests Platform::UserDefaults, a key-value store backed by a JSON file or held only in memory.
 * Its values are booleans, 64-bit integers, doubles, strings, byte data, arrays and dictionaries.
 * Values go in through set and remove and come out through typed getters, which give nullopt for a
 * missing key or a value of another kind. The tests cover round trips through the file, registered
 * defaults, and recovery from unreadable files and entries. They also cover refusal of values the
 * file cannot hold, merging of changes written by forked processes, and where the standard file
 * lies.
 */
#include "Platform/FileIO.h"
#include "Platform/UTF8.h"
#include "Platform/UserDefaults.h"

#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

using namespace Platform;
using vimbo_test::ScratchFolder;

namespace {

// Builds one entry of each kind: a 2^40 integer beyond 32 bits, text with quotes and a non-ASCII
// letter, bytes holding NUL and 0xFF, and empty and nested containers. The explicit length 12
// keeps the leading NUL, where a plain C string would end.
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
    ScratchFolder scratch;
    auto file = scratch / "config" / "defaults.json";
    {
        // The inner block ends this store before the file is opened again. Later tests show that
        // set writes to the file before it returns, so the scope only keeps the two instances
        // apart.
        auto defaults = UserDefaults::persistent(file);
        for (const auto& [key, value] : everyKind()) defaults->set(key, value);
    }
    auto reread = UserDefaults::persistent(file);
    for (const auto& [key, value] : everyKind()) EXPECT_EQ(reread->object(key), value) << key;
    // 2.0 stays a double and 2^40 an integer: each kind is kept.
    EXPECT_EQ(reread->number("ratio"), 2.0);
    // A stored double is not converted for integer(); only number() reads it.
    EXPECT_EQ(reread->integer("ratio"), std::nullopt);
    EXPECT_EQ(reread->integer("count"), std::int64_t{1} << 40);
}

TEST(UserDefaults, WrongKindReadsAsNothingSoCallersFallBackToTheirDefault) {
    auto defaults = UserDefaults::inMemory();
    defaults->set("autoCloseTag", "yes");
    EXPECT_EQ(defaults->boolean("autoCloseTag"), std::nullopt);
    // With value_or, a value of the wrong kind falls back to the caller's own default, true here.
    EXPECT_TRUE(defaults->boolean("autoCloseTag").value_or(true));
    EXPECT_EQ(defaults->string("autoCloseTag"), "yes");
    EXPECT_EQ(defaults->data("autoCloseTag"), std::nullopt); // text is not bytes
    EXPECT_EQ(defaults->object("missing"), std::nullopt);
}

TEST(UserDefaults, RegisteredDefaultsApplyUntilAValueIsStoredAndAreNeverWritten) {
    ScratchFolder scratch;
    auto file = scratch / "defaults.json";
    auto defaults = UserDefaults::persistent(file);
    // Registered values answer reads only for keys with no stored value, so removing the stored
    // 15.0 brings 13.0 back. The file ends as an empty dictionary, so registered values are never
    // persisted, and remove writes the file as set does.
    defaults->registerDefaults({{"fontSize", 13.0}, {"showLineNumbers", true}});
    EXPECT_EQ(defaults->number("fontSize"), 13.0);
    defaults->set("fontSize", 15.0);
    EXPECT_EQ(defaults->number("fontSize"), 15.0);
    defaults->remove("fontSize");
    EXPECT_EQ(defaults->number("fontSize"), 13.0);
    EXPECT_EQ(UserDefaults::decode(readFile(file)), DefaultsDictionary{});
}

TEST(UserDefaults, UnreadableFileIsSetAsideBeforeTheFirstWriteAndEarlierCopiesAreKept) {
    ScratchFolder scratch;
    auto file = scratch / "defaults.json";
    // Each round writes a broken file, finds nothing readable in it, and sets a key. That first
    // write moves the broken text aside to .invalid, then .invalid-2, then .invalid-3, so no
    // earlier copy is overwritten. A top-level array counts as unreadable just like bad syntax.
    for (const std::string broken : {"{ not json", "[\"an array\"]", "{ still not json"}) {
        scratch.write("defaults.json", broken);
        auto defaults = UserDefaults::persistent(file);
        EXPECT_EQ(defaults->object("anything"), std::nullopt);
        defaults->set("k", 1);
        EXPECT_EQ(UserDefaults::persistent(file)->integer("k"), 1);
    }
    EXPECT_EQ(readFile(scratch / "defaults.json.invalid"), "{ not json");
    EXPECT_EQ(readFile(scratch / "defaults.json.invalid-2"), "[\"an array\"]");
    EXPECT_EQ(readFile(scratch / "defaults.json.invalid-3"), "{ still not json");
}

TEST(UserDefaults, AnEntryThatCannotBeReadCostsThatEntryAloneAndStaysInTheFile) {
    ScratchFolder scratch;
    // Each entry is an object naming its kind, with data in base64. A null double, a kind the
    // reader does not take, or an array with one bad element drops only that entry, and the others
    // load.
    auto file = scratch.write("defaults.json", R"({
        "bookmarks": {"data": "W10="},
        "fontSize": {"double": null},
        "theme": {"string": "Dark"},
        "later": {"date": "2031-01-01"},
        "recent": {"array": [{"string": "a.xml"}, {"bool": 7}]}
    })");
    auto defaults = UserDefaults::persistent(file);
    EXPECT_EQ(defaults->data("bookmarks"), DefaultsData{"[]"});
    EXPECT_EQ(defaults->string("theme"), "Dark");
    EXPECT_EQ(defaults->object("fontSize"), std::nullopt);
    EXPECT_EQ(defaults->object("later"), std::nullopt);
    EXPECT_EQ(defaults->object("recent"), std::nullopt);

    // A write keeps what it could not read as it was, until that key gets a value.
    defaults->set("fontSize", 14.0);
    auto reread = UserDefaults::persistent(file);
    EXPECT_EQ(reread->number("fontSize"), 14.0);
    EXPECT_EQ(reread->string("theme"), "Dark");
    EXPECT_EQ(reread->data("bookmarks"), DefaultsData{"[]"});
    std::string written = readFile(file);
    // The entries that could not be read are written back with their original text. Once a key is
    // removed, its raw entry leaves the file.
    EXPECT_NE(written.find("\"2031-01-01\""), std::string::npos) << written;
    EXPECT_NE(written.find("\"bool\": 7"), std::string::npos) << written;
    defaults->remove("later");
    EXPECT_EQ(readFile(file).find("2031"), std::string::npos);
}

TEST(UserDefaults, ValuesTheFileCannotHoldAreRefusedAndNothingIsStored) {
    ScratchFolder scratch;
    auto file = scratch / "defaults.json";
    auto defaults = UserDefaults::persistent(file);
    defaults->set("kept", "before");
    // Every case must throw invalid_argument naming the key, repaired for display when it is not
    // UTF-8, and the reason. NaN and infinities are refused anywhere, even nested in arrays, as
    // are non-UTF-8 text, dictionary keys and keys.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::string notFinite = "it holds a number that is not finite.";
    struct Case {
        std::string key;
        DefaultsValue value;
        std::string reason;
    };
    for (const auto& [key, value, reason] : std::vector<Case>{
             {"kept", nan, notFinite},
             {"ratio", -infinity, notFinite},
             {"list", DefaultsArray{1, DefaultsArray{nan}}, notFinite},
             {"lastFolder", "/home/u/caf\xE9", "it holds text that is not UTF-8."},
             {"map", DefaultsDictionary{{"caf\xE9", 1}}, "it holds a dictionary key that is not UTF-8."},
             {"caf\xE9", 1, "its key is not UTF-8."},
         }) {
        try {
            defaults->set(key, value);
            ADD_FAILURE() << key;
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Cannot store the setting \"" + UTF8::repaired(key) + "\": " + reason);
        }
    }
    // A refused set keeps the earlier value of an existing key and adds nothing for a new one.
    EXPECT_EQ(defaults->string("kept"), "before");
    EXPECT_EQ(defaults->object("ratio"), std::nullopt);

    // Later changes are still written, and the file reads back whole.
    defaults->set("after", 2);
    auto reread = UserDefaults::persistent(file);
    EXPECT_EQ(reread->string("kept"), "before");
    EXPECT_EQ(reread->integer("after"), 2);
    // Exactly two entries, kept and after, show that none of the refused values reached the file.
    EXPECT_EQ(UserDefaults::decode(readFile(file)).size(), 2u);
}

TEST(UserDefaults, TwoProcessesChangingDifferentKeysBothKeepTheirChange) {
    ScratchFolder scratch;
    auto file = scratch / "defaults.json";
    auto ours = UserDefaults::persistent(file);
    ours->set("shared", 0);

    // Another running copy, which read the file before we write again.
    pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        UserDefaults::persistent(file)->set("theirs", 1);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Our set must merge with the file rather than replace it from our older copy, and it
    // refreshes our view, so theirs reads 1 here.
    ours->set("ours", 2);
    EXPECT_EQ(ours->integer("theirs"), 1); // seen here after our own write
    auto reread = UserDefaults::persistent(file);
    EXPECT_EQ(reread->integer("theirs"), 1);
    EXPECT_EQ(reread->integer("ours"), 2);
    EXPECT_EQ(reread->integer("shared"), 0);

    // A removal here does not bring back what the other process removed, nor undo
    // its other changes.
    other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        auto theirs = UserDefaults::persistent(file);
        theirs->remove("shared");
        theirs->set("theirs", 3);
        ::_exit(0);
    }
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    // Removing ours must not restore shared, which the child removed, nor put theirs back to 1.
    ours->remove("ours");
    reread = UserDefaults::persistent(file);
    EXPECT_EQ(reread->object("shared"), std::nullopt);
    EXPECT_EQ(reread->object("ours"), std::nullopt);
    EXPECT_EQ(reread->integer("theirs"), 3);
}

// Three forked writers set 25 keys each under separate prefixes at the same time. Finding 75
// entries at the end means no writer's update overwrote another's.
TEST(UserDefaults, TwoProcessesWritingAtOnceLoseNoChange) {
    ScratchFolder scratch;
    auto file = scratch / "defaults.json";
    constexpr int keysEach = 25;
    std::vector<pid_t> writers;
    for (std::string name : {"a", "b", "c"}) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            auto defaults = UserDefaults::persistent(file);
            for (int i = 0; i < keysEach; ++i) defaults->set(name + std::to_string(i), i);
            ::_exit(0);
        }
        writers.push_back(pid);
    }
    for (pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto stored = UserDefaults::decode(readFile(file));
    EXPECT_EQ(stored.size(), 3u * keysEach);
}

TEST(UserDefaults, DecodingRejectsMalformedValuesWhole) {
    // Each text is invalid: a bare value with no kind object, a bool holding a number, data that
    // is not base64, two kinds in one entry, and a top-level array. Unlike loading through
    // persistent, decode throws rather than dropping an entry.
    for (const char* text : {R"({"k": 1})", R"({"k": {"bool": 1}})", R"({"k": {"data": "@@@@"}})",
                             R"({"k": {"string": "a", "bool": true}})", R"([1])"}) {
        EXPECT_THROW(UserDefaults::decode(text), std::runtime_error) << text;
    }
}

TEST(UserDefaults, StandardFileFollowsXDGConfigHome) {
    // setenv changes the whole process, so both variables are saved here and restored at the end.
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    std::string previous = saved ? saved : "";
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_CONFIG_HOME", "/xdg/config", 1); // only named, never written
    EXPECT_EQ(UserDefaults::standardFile(), "/xdg/config/XMLVimbo/defaults.json");
    setenv("XDG_CONFIG_HOME", "relative/path", 1); // not absolute: ignored, as the XDG rules say
    setenv("HOME", "/home/someone", 1);
    // With the relative value ignored, the path falls back to HOME followed by .config.
    EXPECT_EQ(UserDefaults::standardFile(), "/home/someone/.config/XMLVimbo/defaults.json");
    setenv("HOME", home.c_str(), 1);
    if (saved) setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
}
