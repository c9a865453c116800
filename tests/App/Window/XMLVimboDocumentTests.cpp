// The document file object in the running application: files read in their own
// encoding and saved back byte for byte, saves that fail leaving the file and the
// changes alone, what rebinds a document to a file, and the view state kept for the
// next launch.
#include "App/Support/AppHarness.h"

#include "App/Window/DocumentTab.h"
#include "App/Window/XMLVimboDocument.h"
#include "App/Window/XMLVimboWindow.h"

#include "DocumentEngine/DocumentStoreError.h"
#include "DocumentEngine/DocumentTemplate.h"

#include "XMLEditor/XMLTextView.h"

#include "Platform/FileIO.h"

#include <QLabel>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace app_test;
using Path = std::filesystem::path;

namespace {

// Writes each UTF-16 code unit as two bytes, high byte first when bigEndian and low byte first
// otherwise. A surrogate pair such as the one for 𝄞 therefore becomes four bytes. Because the
// callers' text starts with U+FEFF, the output starts with that encoding's byte-order mark.
// Example: the unit for € (0x20AC) becomes 0x20 0xAC big-endian and 0xAC 0x20 little-endian.
std::string utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes;
    for (char16_t unit : text) {
        // The static_cast to char keeps only the low eight bits of each shifted value, so high and
        // low are exactly the two bytes of the unit.
        char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// Writes each Unicode scalar as four bytes, most significant first when bigEndian and in reverse
// order otherwise. Example: U+FEFF becomes 00 00 FE FF big-endian and FF FE 00 00 little-endian.
std::string utf32(std::u32string_view text, bool bigEndian) {
    std::string bytes;
    for (char32_t scalar : text) {
        // b holds the scalar's bytes from most to least significant; the little-endian branch
        // below reads this array backwards.
        char b[4] = {static_cast<char>(scalar >> 24), static_cast<char>((scalar >> 16) & 0xFF),
                     static_cast<char>((scalar >> 8) & 0xFF), static_cast<char>(scalar & 0xFF)};
        bytes += bigEndian ? std::string{b[0], b[1], b[2], b[3]} : std::string{b[3], b[2], b[1], b[0]};
    }
    return bytes;
}

// Dereferences activeTab() without a check, so callers must only use it while a tab is open.
std::shared_ptr<App::XMLVimboDocument> activeFile(AppHarness& app) { return app.state().activeTab()->nsDocument(); }

// Returns an empty QString when no label with that object name is found, so a missing label fails
// the comparison instead of crashing.
QString statusEncoding(AppHarness& app) {
    auto* label = app.find<QLabel>(QStringLiteral("editorStatusEncoding"));
    return label ? label->text() : QString();
}

} // namespace

// Each file opens in its own encoding (the status bar names it) and a save writes the
// same bytes back: the byte-order mark of UTF-16 and UTF-32, and a UTF-8 one the file
// had, included, so the saved file reopens in its encoding.
TEST(XMLVimboDocumentTests, EachEncodingOpensByNameAndSavesBackByteForByte) {
    // One case per file: the name it is written under, the exact bytes on disk, and the encoding
    // name the status bar must show.
    struct Case {
        const char* name;
        std::string bytes;
        const char* label;
    };
    // The text starts with U+FEFF so the encoded files begin with a byte-order mark. 𝄞 needs a
    // surrogate pair in UTF-16, which checks that characters made of several code units survive
    // the round trip.
    const std::u16string text16 = u"\uFEFF<?xml version=\"1.0\"?>\n<a>€ ภาษา 𝄞</a>\n";
    // This is the same text as text16, as scalars for the UTF-32 helper.
    const std::u32string text32 = U"\uFEFF<?xml version=\"1.0\"?>\n<a>€ ภาษา 𝄞</a>\n";
    // The two UTF-8 cases differ only in the leading mark, and both must show the same label. The
    // Latin-1 and windows-1252 files have no mark and name their encoding in the XML declaration
    // instead.
    const Case cases[] = {
        {"utf16le.xml", utf16(text16, false), "UTF-16 LE"},
        {"utf16be.xml", utf16(text16, true), "UTF-16 BE"},
        {"utf32le.xml", utf32(text32, false), "UTF-32 LE"},
        {"utf32be.xml", utf32(text32, true), "UTF-32 BE"},
        {"utf8bom.xml", "\xEF\xBB\xBF<a>\xE2\x82\xAC</a>\n", "UTF-8"},
        {"utf8.xml", "<a>\xE2\x82\xAC</a>\n", "UTF-8"},
        {"latin1.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>caf\xE9</a>\n", "ISO Latin 1"},
        {"cp1252.xml", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a>\x80</a>\n", "Windows 1252"},
    };
    // One launched app is used for every case, so each open adds another tab; setCurrentIndex(0)
    // below depends on that order.
    AppHarness app;
    app.launch();
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // app.write puts the exact bytes into the harness's scratch folder and returns the file's
        // path.
        Path file = app.write(entry.name, entry.bytes);
        app.open({file});
        // The tab title must be the file name, or the checks below would look at some other tab.
        // ASSERT ends the whole test at the first case that fails here.
        ASSERT_EQ(app.tabs().tabText(app.tabs().currentIndex()), QString::fromUtf8(entry.name));
        EXPECT_EQ(statusEncoding(app), QString::fromUtf8(entry.label));
        // An empty alert list shows the open raised no error dialog for this encoding.
        EXPECT_TRUE(app.prompts->alerts.empty());
        // save() writes to the file the document was read from. Comparing raw bytes afterwards
        // proves that the encoding and any byte-order mark were kept.
        ASSERT_TRUE(activeFile(app)->save());
        EXPECT_EQ(Platform::readFile(file), entry.bytes);
    }
    // The text the editor shows for the UTF-16 file is the file's.
    app.tabs().setCurrentIndex(0);
    // contains() checks only this run of characters, which proves the UTF-16 bytes, surrogate pair
    // included, were decoded back into the same characters.
    EXPECT_TRUE(app.editorText().contains(QStringLiteral("€ ภาษา 𝄞")));
}

// € cannot be represented in ISO-8859-1, so typing it into a Latin-1 file makes every save fail.
// The test then checks that the failure touches nothing: the disk bytes, the edited flags, the
// bound URL and the tab's unsaved mark all stay as they were.
TEST(XMLVimboDocumentTests, ACharacterTheEncodingCannotHoldFailsTheSaveAndKeepsFileAndChanges) {
    AppHarness app;
    const std::string latin = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>caf\xE9</a>\n";
    Path file = app.write("latin.xml", latin);
    // Launching with the file opens it in the active tab, which type() then edits.
    app.launch({file});
    app.focusEditor();
    app.type(QStringLiteral("€"));
    auto document = activeFile(app);
    ASSERT_TRUE(document->isDocumentEdited());

    // The failure surfaces in two ways: the lower-level write() throws a DocumentStoreError, and
    // save() returns false.
    EXPECT_THROW(document->write(file), DocumentEngine::DocumentStoreError);
    EXPECT_FALSE(document->save());
    // Exactly one alert after both calls shows that the direct write() raised none and save()
    // raised one.
    ASSERT_EQ(app.prompts->alerts.size(), 1u);
    EXPECT_EQ(app.prompts->alerts[0].messageText, QStringLiteral("The document “latin.xml” could not be saved."));
    // The explanation names the encoding that could not hold the character.
    EXPECT_TRUE(app.prompts->alerts[0].informativeText.contains(QStringLiteral("ISO-8859-1")));
    // The file still holds the original bytes, so a failed encode leaves nothing partly written.
    EXPECT_EQ(Platform::readFile(file), latin);
    EXPECT_TRUE(document->isDocumentEdited());
    // Both the file object and the tab's editor state still count as dirty, so the change is not
    // lost or marked saved.
    EXPECT_TRUE(app.state().activeTab()->editorState().isDirty());
    EXPECT_EQ(document->fileURL(), file);
    // The leading "*" in the tab title is the unsaved-changes marker, as in the untitled test
    // below.
    EXPECT_EQ(app.tabs().tabText(0), QStringLiteral("*latin.xml"));
}

// Only Save and Save As make a file the document's place; a copy written elsewhere
// leaves an untitled document untitled and changed.
TEST(XMLVimboDocumentTests, OnlySaveAndSaveAsRebindTheDocument) {
    AppHarness app;
    app.launch();
    // Makes an untitled document from the first built-in template. settle() runs before the active
    // tab is read, so that the new tab is in place.
    app.state().newDocument(DocumentEngine::DocumentTemplate::builtInTemplates().front());
    AppHarness::settle();
    auto document = activeFile(app);
    ASSERT_TRUE(document);
    // "[*]" is Qt's placeholder where the window shows its modified marker.
    EXPECT_EQ(app.window().windowTitle(), QStringLiteral("Untitled.xml[*]"));
    EXPECT_FALSE(document->isDocumentEdited());
    app.focusEditor();
    app.type(QStringLiteral("<!-- new -->"));
    ASSERT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(app.tabs().tabText(0), QStringLiteral("*Untitled.xml"));

    Path copy = app.scratch / "copy.xml";
    // The saveTo operation writes a copy only. The text reaches the copy, but neither this object
    // nor the engine document takes the path, the document stays edited, and nothing is added to
    // the recent list.
    document->write(copy, App::XMLVimboDocument::SaveOperation::saveTo);
    EXPECT_EQ(Platform::readFile(copy), document->document()->text());
    EXPECT_FALSE(document->fileURL().has_value());
    EXPECT_FALSE(document->document()->fileURL().has_value());
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(app.window().windowTitle(), QStringLiteral("Untitled.xml[*]"));
    EXPECT_TRUE(app.state().documentController().recentDocumentURLs().empty());

    // Saving the untitled document asks where, and then it lives there.
    Path chosen = app.scratch / "chosen.xml";
    // saveAnswers queues the path the save panel will return. save() on an untitled document opens
    // that panel and suggests the untitled name.
    app.prompts->saveAnswers = {chosen};
    ASSERT_TRUE(document->save());
    ASSERT_EQ(app.prompts->savePanels.size(), 1u);
    EXPECT_EQ(app.prompts->savePanels[0].suggestedName, QStringLiteral("Untitled.xml"));
    EXPECT_EQ(document->fileURL(), chosen);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(app.window().windowTitle(), QStringLiteral("chosen.xml[*]"));
    // After a real save the window shows no modified marker, and windowFilePath is the chosen
    // file.
    EXPECT_FALSE(app.window().isWindowModified());
    EXPECT_EQ(app.window().windowFilePath(), QString::fromStdString(chosen.string()));
    EXPECT_EQ(app.tabs().tabText(0), QStringLiteral("chosen.xml"));
    // Only the real save is recorded: the recent list holds just chosen.xml, not copy.xml.
    EXPECT_EQ(app.state().documentController().recentDocumentURLs(), std::vector<Path>{chosen});

    // A cancelled panel saves nothing.
    app.state().newDocument(DocumentEngine::DocumentTemplate::builtInTemplates().front());
    AppHarness::settle();
    // The one queued answer was used by the earlier panel. This panel gets none, so it acts as
    // cancelled: save() returns false and no path is bound.
    EXPECT_FALSE(activeFile(app)->save());
    EXPECT_FALSE(activeFile(app)->fileURL().has_value());
}

// Runs without an app: read() parses bytes straight into a standalone file object. A failed read
// must leave the previous text, encoding and name untouched.
TEST(XMLVimboDocumentTests, ReadingKeepsTheDocumentWhenTheBytesAreNotText) {
    App::XMLVimboDocument file;
    // Valid bytes replace the text and leave the document clean, because reading is not an edit.
    file.read("<a>first</a>");
    EXPECT_EQ(file.document()->text(), "<a>first</a>");
    EXPECT_FALSE(file.document()->isDirty());
    // These bytes are not valid UTF-8, so the read throws instead of replacing the text with
    // something lossy.
    EXPECT_THROW(file.read("<a>\xC3\x28</a>"), DocumentEngine::DocumentStoreError);
    EXPECT_EQ(file.document()->text(), "<a>first</a>");
    // The encoding from the first successful read is kept as well.
    EXPECT_EQ(file.document()->encoding(), Platform::TextEncoding::utf8);
    // A declared encoding outside the ten is refused, not guessed.
    EXPECT_THROW(file.read("<?xml version=\"1.0\" encoding=\"KOI8-R\"?><a>\xC3\xA9</a>"),
                 DocumentEngine::DocumentStoreError);
    // A declared encoding outside the supported set also throws, with the same guarantee that the
    // old text stays.
    EXPECT_EQ(file.document()->text(), "<a>first</a>");
    // No file was ever bound, so the display name is still the untitled default.
    EXPECT_EQ(file.displayName(), "Untitled.xml");
}

// encodeRestorableState writes the tab's view mode, console visibility and console page under
// three keys. restoreState reads them back and accepts only the exact spellings and value kinds it
// writes. Any other value falls back to source mode, hidden console and the Transform page.
TEST(XMLVimboDocumentTests, TheViewStateIsWrittenAndReadBackUnderItsKeys) {
    AppHarness app;
    app.launch({app.write("a.xml", "<a/>")});
    auto tab = app.state().activeTab();
    auto document = tab->nsDocument();
    // The three setters pick values that differ from the fallbacks, so the encoded dictionary
    // proves each was read from the tab.
    tab->setViewMode(App::ViewMode::composer);
    tab->setConsoleVisible(true);
    tab->setConsoleTab(App::ConsoleTab::transform);
    Platform::DefaultsDictionary state;
    document->encodeRestorableState(state);
    // Spellings differ by key: the mode is written as "composer" in lower case, and the page as
    // "Transform" with a capital letter.
    EXPECT_EQ(state, (Platform::DefaultsDictionary{
                         {"viewMode", "composer"}, {"isConsoleVisible", true}, {"consoleTab", "Transform"}}));

    struct Case {
        const char* what;
        Platform::DefaultsDictionary stored;
        App::ViewMode mode;
        bool console;
        App::ConsoleTab page;
    };
    // In "wrong case", "Composer" and "diagnostics" are rejected, and the missing isConsoleVisible
    // key gives false. In "wrong kinds", a number, a string and a bool stand where a string, a
    // bool and a string belong, and all fall back.
    const Case cases[] = {
        {"as written", {{"viewMode", "html"}, {"isConsoleVisible", true}, {"consoleTab", "XPath"}},
         App::ViewMode::html, true, App::ConsoleTab::xpath},
        {"wrong case", {{"viewMode", "Composer"}, {"consoleTab", "diagnostics"}}, App::ViewMode::source, false,
         App::ConsoleTab::transform},
        {"wrong kinds", {{"viewMode", 1}, {"isConsoleVisible", "true"}, {"consoleTab", true}}, App::ViewMode::source,
         false, App::ConsoleTab::transform},
        {"nothing", {}, App::ViewMode::source, false, App::ConsoleTab::transform},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        // Each case first puts the tab into source mode with the console visible on Transform. A
        // console expected false can therefore only come from restoreState, so an absent or
        // mistyped key actively resets the console instead of leaving it as it was.
        tab->setViewMode(App::ViewMode::source);
        tab->setConsoleVisible(true);
        tab->setConsoleTab(App::ConsoleTab::transform);
        document->restoreState(entry.stored);
        EXPECT_EQ(tab->viewMode(), entry.mode);
        EXPECT_EQ(tab->isConsoleVisible(), entry.console);
        EXPECT_EQ(tab->consoleTab(), entry.page);
    }
}
