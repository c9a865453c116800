// Project files anybody may have written: thousands of files, groups as deep as the
// reader takes, names with "/" and "..", paths that climb out of the folder or name
// a device or hold a NUL. The tree shows what can be shown and nothing hangs, and
// saving writes the project file and nothing else.
#include "App/Project/ProjectTestSupport.h"

#include "App/State/AppState.h"
#include "App/Window/DocumentTab.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <functional>
#include <set>

using namespace app_test;
using App::ProjectNavigatorView;
using Path = std::filesystem::path;

namespace {

const char* const sample = "<catalog>\n  <item/>\n</catalog>\n";

// Every entry under `folder`, with its size, so that a change anywhere shows.
std::set<std::pair<std::string, std::uintmax_t>> contents(const Path& folder) {
    std::set<std::pair<std::string, std::uintmax_t>> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::error_code error;
        auto size = entry.is_regular_file(error) ? entry.file_size(error) : 0;
        found.emplace(entry.path().lexically_relative(folder).string(), size);
    }
    return found;
}

// Groups `depth` deep, each named "level N", with `leaf` in the deepest.
std::string nestedGroups(int depth, const std::string& leaf) {
    std::string text;
    for (int level = 1; level <= depth; ++level) text += "<group name=\"level " + std::to_string(level) + "\">";
    text += leaf;
    for (int level = 1; level <= depth; ++level) text += "</group>";
    return text;
}

// Each folder of the chain below: a name as long as names go, so that a few of them
// make a path longer than the longest the system takes.
const std::string deepName(250, 'd');

// A chain of folders so deep that its path is longer than any path the system takes,
// made one step at a time below `folder`; `leaf` is written at the bottom. Returns the
// chain as a path relative to `folder`.
std::string makeDeepFolders(const Path& folder, int depth, const std::string& leaf) {
    int current = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string relative;
    for (int level = 0; level < depth && current >= 0; ++level) {
        ::mkdirat(current, deepName.c_str(), 0700);
        int next = ::openat(current, deepName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(current);
        current = next;
        relative += deepName + "/";
    }
    if (current >= 0) {
        int file = ::openat(current, leaf.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (file >= 0) ::write(file, "<a/>", 4), ::close(file);
        ::close(current);
    }
    return relative + leaf;
}

// Takes the chain down again from the bottom, a folder at a time through "..": the
// scratch folder's own removal goes by whole paths, which the system refuses past its
// limit.
void removeDeepFolders(const Path& folder, const std::string& leaf) {
    int current = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int depth = 0;
    for (int next; current >= 0 && (next = ::openat(current, deepName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) >= 0;
         ++depth) {
        ::close(current);
        current = next;
    }
    if (current < 0) return;
    ::unlinkat(current, leaf.c_str(), 0);
    for (; depth > 0; --depth) {
        int parent = ::openat(current, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(current);
        current = parent;
        if (current < 0) return;
        ::unlinkat(current, deepName.c_str(), AT_REMOVEDIR);
    }
    ::close(current);
}

struct DeepFolders {
    Path folder;
    std::string leaf;
    std::string relative = makeDeepFolders(folder, PATH_MAX / int(deepName.size() + 1) + 1, leaf);
    ~DeepFolders() { removeDeepFolders(folder, leaf); }
};

} // namespace

TEST(HostileProjectTests, AHostileProjectIsShownAndNothingEscapesTheFolder) {
    AppHarness app;
    app.launch({app.write("outside.xml", sample)});
    Path folder = app.scratch / "Hostile";
    app.write("Hostile/deep.xml", sample);
    app.write("Hostile/bulk/f0.xml", sample);
    std::string bulk;
    for (int index = 0; index < 5000; ++index) bulk += "<file url=\"bulk/f" + std::to_string(index) + ".xml\"/>";
    // Climbing far enough from the scratch folder reaches the root.
    std::string up;
    for (const auto& part : folder) (void)part, up += "../";
    std::string zvp = "<xml-vimbo-project name=\"Hostile\"><entries>"
                       "<group name=\"a/b/../../c\">" + bulk + "</group>" +
                       nestedGroups(int(ProjectEngine::ProjectSerializer::maximumGroupDepth), "<file url=\"deep.xml\"/>") +
                       "<file url=\"" + up + "dev/zero\"/>"
                       "<file url=\"../outside.xml\"/>"
                       "<file url=\"/etc/passwd\"/>"
                       "<file url=\"../../../../../../../../\"/>"
                       "</entries></xml-vimbo-project>";
    app.write("Hostile/Hostile.zvp", zvp);

    openProject(app, folder);
    ASSERT_TRUE(app.state().currentProject().has_value());
    ProjectNavigatorView* navigator = projectNavigator(app);
    ASSERT_NE(navigator, nullptr);
    // The first file, bulk/f0.xml, is open and selected inside its group.
    EXPECT_EQ(navigator->selection(), navigator->itemID(rowNamed(*navigator, QStringLiteral("f0.xml"))));
    QStringList rows = visibleRows(*navigator);
    EXPECT_EQ(rows.size(), 1 + 5000 + 1 + 4);
    EXPECT_EQ(rows.front(), QStringLiteral("a/b/../../c/"));
    EXPECT_EQ(rows.mid(rows.size() - 4), (QStringList{"zero", "outside.xml", "passwd", ".."}));
    AppHarness::picture(*navigator, "hostile-project.png");

    // The deepest file: a hundred groups open on its way.
    app.open({folder / "deep.xml"});
    navigator = projectNavigator(app);
    QModelIndex deep = rowNamed(*navigator, QStringLiteral("deep.xml"));
    ASSERT_TRUE(deep.isValid());
    EXPECT_EQ(navigator->selection(), navigator->itemID(deep));
    EXPECT_EQ(visibleRows(*navigator).filter(QStringLiteral("deep.xml")).value(0),
              QString(2 * int(ProjectEngine::ProjectSerializer::maximumGroupDepth), u' ') + QStringLiteral("deep.xml"));

    // A device is no document: nothing is read from it, and the tree goes on.
    auto tabs = app.tabs().count();
    for (const char* name : {"zero", "passwd", ".."}) {
        clickRow(*navigator, rowNamed(*navigator, QString::fromLatin1(name)));
        navigator = projectNavigator(app);
    }
    EXPECT_EQ(app.tabs().count(), tabs);
    // The file beside the folder is the user's to open.
    clickRow(*navigator, rowNamed(*navigator, QStringLiteral("outside.xml")));
    EXPECT_EQ(app.state().activeTab()->document()->fileURL(), app.scratch / "outside.xml");
    navigator = projectNavigator(app);

    // Names that look like paths stay names; saving writes the project file alone.
    // The long groups are closed first, so that the tree has room below its rows.
    auto scratchBefore = contents(app.scratch.path());
    navigator->tree()->collapse(rowNamed(*navigator, QStringLiteral("level 1")));
    navigator->tree()->collapse(rowNamed(*navigator, QStringLiteral("a/b/../../c")));
    chooseMenuItem(contextMenuOn(*navigator, rowNamed(*navigator, QStringLiteral("a/b/../../c"))),
                   QStringLiteral("Rename…"));
    ASSERT_TRUE(AppHarness::waitFor([&] { return navigator->renameField() && navigator->renameField()->hasFocus(); }));
    app.press(Qt::Key_A, Qt::ControlModifier);
    app.type(QStringLiteral("../../escape/x"));
    app.press(Qt::Key_Return);
    app.prompts->textFieldAnswers.push_back({0, QStringLiteral("../../../new")});
    chooseMenuItem(contextMenuOnEmptySpace(*navigator), QStringLiteral("New Group…"));
    app.press(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(app.state().isProjectDirty());
    auto scratchAfter = contents(app.scratch.path());
    std::set<std::pair<std::string, std::uintmax_t>> changed;
    std::set_symmetric_difference(scratchBefore.begin(), scratchBefore.end(), scratchAfter.begin(), scratchAfter.end(),
                                  std::inserter(changed, changed.end()));
    for (const auto& [name, size] : changed) EXPECT_EQ(name, "Hostile/Hostile.zvp");
    auto stored = ProjectEngine::ProjectSerializer::deserialize(Platform::readFile(folder / "Hostile.zvp"));
    ASSERT_TRUE(stored.rootItems.front().group() && stored.rootItems.back().group());
    EXPECT_EQ(stored.rootItems.front().group()->name, "../../escape/x");
    EXPECT_EQ(stored.rootItems.back().group()->name, "../../../new");
    EXPECT_EQ(stored.allFileRefs().size(), 5005u);
}

// A group added below the deepest one the reader takes would make a file that does
// not read back: saving refuses with a message, and the file on disk stays as it was.
TEST(HostileProjectTests, AGroupBeyondTheDepthLimitIsRefusedWhenSaving) {
    AppHarness app;
    app.launch({app.write("outside.xml", sample)});
    Path folder = app.scratch / "Deep";
    app.write("Deep/deep.xml", sample);
    std::string zvp = "<xml-vimbo-project name=\"Deep\"><entries>" +
                       nestedGroups(int(ProjectEngine::ProjectSerializer::maximumGroupDepth), "<file url=\"deep.xml\"/>") +
                       "</entries></xml-vimbo-project>";
    app.write("Deep/Deep.zvp", zvp);
    openProject(app, folder);
    ProjectNavigatorView* navigator = projectNavigator(app);
    ASSERT_NE(navigator, nullptr);
    std::string name = "level " + std::to_string(ProjectEngine::ProjectSerializer::maximumGroupDepth);
    app.prompts->textFieldAnswers.push_back({0, QStringLiteral("one too many")});
    // A hundred levels of indentation put the row beyond the sidebar's right edge, out
    // of the pointer's reach: its menu's command is given directly.
    auto deepest = navigator->itemID(rowNamed(*navigator, QString::fromStdString(name)));
    ASSERT_TRUE(deepest.has_value());
    navigator->newGroup(deepest);
    ASSERT_EQ(app.state().currentProject()->ancestorGroups(*deepest).size(),
              ProjectEngine::ProjectSerializer::maximumGroupDepth - 1);
    EXPECT_EQ(app.state().currentProject()->item(*deepest)->group()->children.back().displayName(), "one too many");
    EXPECT_TRUE(app.state().isProjectDirty());
    auto before = Platform::readFile(folder / "Deep.zvp");
    app.press(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_FALSE(app.prompts->alerts.empty());
    EXPECT_EQ(app.prompts->alerts.back().messageText, QStringLiteral("Cannot Save Project"));
    EXPECT_TRUE(app.prompts->alerts.back().informativeText.contains(QStringLiteral("100")))
        << text(app.prompts->alerts.back().informativeText);
    EXPECT_TRUE(app.state().isProjectDirty());
    EXPECT_EQ(Platform::readFile(folder / "Deep.zvp"), before);
}

// A NUL in a path, deeper groups than the reader takes, bytes that are no project, a file
// past the size the reader takes, or a project file that is a pipe or a link that
// leads round in a circle: the project does not open, the user is told, nothing
// waits on the pipe, and the tree stays as it was.
TEST(HostileProjectTests, AProjectThatCannotBeReadIsRefusedWithAMessage) {
    auto written = [](std::string text) {
        return [text](const Path& folder) { std::ofstream(folder / "p.zvp", std::ios::binary) << text; };
    };
    struct Case {
        const char* name;
        std::function<void(const Path&)> make;
    };
    std::string huge = "<xml-vimbo-project name=\"H\"><entries><!--" +
                       std::string(ProjectEngine::ProjectSerializer::maximumFileSize, 'x') +
                       "--></entries></xml-vimbo-project>";
    const Case cases[] = {
        {"raw-nul", written(std::string("<xml-vimbo-project name=\"N\"><entries><file url=\"a") + '\0' +
                            "b.xml\"/></entries></xml-vimbo-project>")},
        {"too-deep", written("<xml-vimbo-project name=\"D\"><entries>" + nestedGroups(101, "") +
                             "</entries></xml-vimbo-project>")},
        {"not-xml", written("\x01\x02 not a project")},
        {"huge", written(huge)},
        {"pipe", [](const Path& folder) { ASSERT_EQ(::mkfifo((folder / "p.zvp").c_str(), 0600), 0); }},
        {"loop", [](const Path& folder) { std::filesystem::create_symlink("p.zvp", folder / "p.zvp"); }},
    };
    AppHarness app;
    app.launch({app.write("outside.xml", sample)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Path folder = app.scratch / c.name;
        std::filesystem::create_directories(folder);
        c.make(folder);
        auto alerts = app.prompts->alerts.size();
        openProject(app, folder);
        EXPECT_FALSE(app.state().currentProject().has_value());
        ASSERT_EQ(app.prompts->alerts.size(), alerts + 1);
        EXPECT_EQ(app.prompts->alerts.back().messageText, QStringLiteral("Cannot Open Project"));
    }
}

// The project file beside a pipe of the same kind is the one that opens.
TEST(HostileProjectTests, APipeBesideTheProjectFileIsPassedOver) {
    AppHarness app;
    app.launch({app.write("outside.xml", sample)});
    Path folder = app.scratch / "Beside";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(::mkfifo((folder / "a.zvp").c_str(), 0600), 0);
    app.write("Beside/a.xml", sample);
    app.write("Beside/b.zvp", "<xml-vimbo-project name=\"B\"><entries><file url=\"a.xml\"/></entries></xml-vimbo-project>");
    openProject(app, folder);
    ASSERT_TRUE(app.state().currentProject().has_value());
    EXPECT_EQ(app.state().projectFileURL(), folder / "b.zvp");
    ProjectNavigatorView* navigator = projectNavigator(app);
    ASSERT_NE(navigator, nullptr);
    EXPECT_EQ(visibleRows(*navigator), QStringList{"a.xml"});
}

// References to what is no document: a pipe (reading it would wait for a writer that
// never comes), a link to itself, a path through a folder link that circles back on
// itself, and a file in folders nested past the longest path the system takes. The
// rows are shown; choosing one opens nothing and waits on nothing, revealing still
// hands over the place, and saving leaves every one of them as it was.
TEST(HostileProjectTests, ReferencesToWhatIsNoDocumentOpenNothingAndWaitOnNothing) {
    AppHarness app;
    app.launch({app.write("outside.xml", sample)});
    Path folder = app.scratch / "Odd";
    app.write("Odd/first.xml", sample);
    app.write("Odd/circled.xml", sample);
    ASSERT_EQ(::mkfifo((folder / "pipe.xml").c_str(), 0600), 0);
    std::filesystem::create_symlink("self.xml", folder / "self.xml");
    std::filesystem::create_directory_symlink(".", folder / "round");
    std::string circled;
    for (int step = 0; step < 50; ++step) circled += "round/";
    circled += "circled.xml";
    DeepFolders deepFolders{folder, "deep.xml"};
    const std::string& deep = deepFolders.relative;
    ASSERT_GT((folder / deep).native().size(), std::size_t(PATH_MAX));
    std::string zvp = "<xml-vimbo-project name=\"Odd\"><entries><file url=\"first.xml\"/>"
                      "<group name=\"Odd\"><file url=\"pipe.xml\"/><file url=\"self.xml\"/>"
                      "<file url=\"" + circled + "\"/><file url=\"" + deep + "\"/></group>"
                      "</entries></xml-vimbo-project>";
    app.write("Odd/Odd.zvp", zvp);

    openProject(app, folder);
    ASSERT_TRUE(app.state().currentProject().has_value());
    ProjectNavigatorView* navigator = projectNavigator(app);
    ASSERT_NE(navigator, nullptr);
    navigator->tree()->expandAll();
    EXPECT_EQ(visibleRows(*navigator),
              (QStringList{"first.xml", "Odd/", "  pipe.xml", "  self.xml", "  circled.xml", "  deep.xml"}));

    auto tabs = app.tabs().count();
    for (const char* name : {"pipe.xml", "self.xml", "circled.xml", "deep.xml"}) {
        SCOPED_TRACE(name);
        auto alerts = app.prompts->alerts.size();
        auto logged = app.logLines.size();
        clickRow(*navigator, rowNamed(*navigator, QString::fromLatin1(name)));
        navigator = projectNavigator(app);
        EXPECT_EQ(app.tabs().count(), tabs);
        // Either told as a file that is not there, or noted as one that would not open.
        bool told = app.prompts->alerts.size() == alerts + 1 &&
                    app.prompts->alerts.back().messageText == QStringLiteral("File Not Found");
        bool noted = app.logLines.size() > logged &&
                     app.logLines.back().starts_with("[XMLVimbo] Failed to open project file ");
        EXPECT_TRUE(told || noted);
    }
    EXPECT_EQ(app.state().activeTab()->document()->fileURL(), folder / "first.xml");

    chooseMenuItem(contextMenuOn(*navigator, rowNamed(*navigator, QStringLiteral("pipe.xml"))),
                   QStringLiteral("Reveal in File Manager"));
    EXPECT_EQ(app.fileManager->revealed, std::vector<std::vector<Path>>{{folder / "pipe.xml"}});

    app.prompts->textFieldAnswers.push_back({0, QStringLiteral("More")});
    chooseMenuItem(contextMenuOnEmptySpace(*navigator), QStringLiteral("New Group…"));
    app.press(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(app.state().isProjectDirty());
    auto stored = ProjectEngine::ProjectSerializer::deserialize(Platform::readFile(folder / "Odd.zvp"));
    EXPECT_EQ(stored.allFileRefs().size(), 5u);
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "pipe.xml"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "self.xml"));
}
