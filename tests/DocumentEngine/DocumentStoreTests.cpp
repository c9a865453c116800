/*
 * Exercises DocumentStore through a fixture that installs a manually pumped main queue, grants the
 * sandbox one scratch folder and backs bookmarks with an in-memory store, then opens, saves,
 * closes and validates documents kept in that scratch folder. Byte-level round trips are built
 * with local UTF-16 and UTF-32 helpers, and the bytes read back are compared with the bytes
 * written. Asynchronous validation is driven by pumping the main queue until a completion flag is
 * set. Named pipes, folders and sparse oversized files are opened on a side thread or under a
 * timeout, so that a read which blocks fails the test instead of hanging it.
 */
#include "DocumentEngine/DocumentStore.h"
#include "DocumentEngine/SandboxUtilities.h"

#include "Platform/FileIO.h"
#include "Platform/FileURL.h"
#include "Platform/MainQueue.h"

#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace DocumentEngine;
using namespace std::chrono_literals;
using Platform::TextEncoding;

namespace {

// Writes each UTF-16 code unit as two bytes, high byte first when bigEndian. A character outside
// the basic plane is already a surrogate pair in the u16 literal, so it gives four bytes. No byte
// order mark is added; callers put U+FEFF in the text when they want one.
std::string utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes;
    for (char16_t unit : text) {
        // The char casts keep only the low 8 bits, so high is bits 8 to 15; for example, unit
        // 0x00E9 gives high 0x00 and low 0xE9.
        char high = char(unit >> 8), low = char(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// Writes each code point as four bytes. The shift walks 24, 16, 8, 0 for big-endian and 0, 8, 16,
// 24 for little-endian, and the & 0xFF keeps one byte each time; for example, 0x1D11E big-endian
// gives 00 01 D1 1E.
std::string utf32(std::u32string_view text, bool bigEndian) {
    std::string bytes;
    for (char32_t scalar : text)
        for (int i = 0; i < 4; ++i) bytes += char(scalar >> (bigEndian ? 24 - 8 * i : 8 * i) & 0xFF);
    return bytes;
}

// Frees a reader blocked in opening a named pipe, by opening its other end.
void releaseReaders(const std::filesystem::path& fifo) {
    // O_NONBLOCK makes this open return at once. With no reader waiting it returns -1, which is
    // ignored. With a reader blocked, it completes that reader's open, and the immediate close
    // gives the reader end-of-file.
    int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
}

// Members are initialised in declaration order, so store is built last from bookmarks, engine and
// sandbox, and those must stay declared above it.
class DocumentStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manual queue becomes the main queue before the test body runs, so that store
        // callbacks land on it; TearDown removes it again.
        Platform::MainQueue::install(main);
        // Only scratch/granted is readable through the sandbox; the schema tests rely on paths
        // outside it being refused.
        sandbox.grantFolder(scratch.path() / "granted");
    }
    void TearDown() override { Platform::MainQueue::install(nullptr); }

    // Lets a test build a second store over the same bookmarks, engine and sandbox with its own
    // FileWriter, as the failed-write test does.
    DocumentStore makeStore(DocumentStore::FileWriter writer = {}) {
        return DocumentStore(bookmarks, engine, sandbox, std::move(writer));
    }
    // Pumps the main queue until the completion callback sets done, and fails the test if 30
    // seconds pass first.
    void finish(const bool& done) { ASSERT_TRUE(main->runUntil([&] { return done; }, 30s)); }

    std::shared_ptr<Platform::ManualMainQueue> main = std::make_shared<Platform::ManualMainQueue>();
    std::shared_ptr<XMLEngine::DocumentProcessingEngine> engine =
        std::make_shared<XMLEngine::DocumentProcessingEngine>();
    std::shared_ptr<BookmarkManager> bookmarks =
        std::make_shared<BookmarkManager>(std::make_unique<InMemoryBookmarkStore>());
    vimbo_test::ScratchFolder scratch;
    Platform::Sandbox sandbox;
    DocumentStore store = makeStore();
};

} // namespace

// Each case writes raw bytes, opens them, and checks the detected encoding and the text as held.
// It saves unchanged and expects identical bytes back, then saves an edited copy elsewhere and
// decodes it in the same encoding.
TEST_F(DocumentStoreTest, EachOfTheTenEncodingsOpensAndSavesBackByteForByte) {
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        std::string text; // as the document holds it
    };
    // The cases without a byte order mark carry an encoding declaration built on this prefix.
    const std::string declared = "<?xml version=\"1.0\" encoding=\"";
    const Case cases[] = {
        {"utf8.xml", "<p>caf\xC3\xA9 \xE2\x82\xAC</p>", TextEncoding::utf8, "<p>caf\xC3\xA9 \xE2\x82\xAC</p>"},
        {"utf8-bom.xml", "\xEF\xBB\xBF<p>\xE2\x82\xAC</p>", TextEncoding::utf8, "\xEF\xBB\xBF<p>\xE2\x82\xAC</p>"},
        {"utf16be.xml", utf16(u"\uFEFF<p>\u00E9\U0001D11E</p>", true), TextEncoding::utf16BigEndian,
         "\xEF\xBB\xBF<p>\xC3\xA9\xF0\x9D\x84\x9E</p>"},
        {"utf16le.xml", utf16(u"\uFEFF<p>\u00E9\U0001D11E</p>", false), TextEncoding::utf16LittleEndian,
         "\xEF\xBB\xBF<p>\xC3\xA9\xF0\x9D\x84\x9E</p>"},
        {"utf32be.xml", utf32(U"\uFEFF<p>\u00E9\U0001D11E</p>", true), TextEncoding::utf32BigEndian,
         "\xEF\xBB\xBF<p>\xC3\xA9\xF0\x9D\x84\x9E</p>"},
        {"utf32le.xml", utf32(U"\uFEFF<p>\u00E9\U0001D11E</p>", false), TextEncoding::utf32LittleEndian,
         "\xEF\xBB\xBF<p>\xC3\xA9\xF0\x9D\x84\x9E</p>"},
        {"latin1.xml", declared + "ISO-8859-1\"?><p>caf\xE9</p>", TextEncoding::isoLatin1,
         declared + "ISO-8859-1\"?><p>caf\xC3\xA9</p>"},
        {"latin2.xml", declared + "ISO-8859-2\"?><p>\xF5</p>", TextEncoding::isoLatin2,
         declared + "ISO-8859-2\"?><p>\xC5\x91</p>"},
        {"ascii.xml", declared + "US-ASCII\"?><p>plain</p>", TextEncoding::ascii,
         declared + "US-ASCII\"?><p>plain</p>"},
        {"cp1252.xml", declared + "windows-1252\"?><p>\x80</p>", TextEncoding::windowsCP1252,
         declared + "windows-1252\"?><p>\xE2\x82\xAC</p>"},
        {"sjis.xml", declared + "Shift_JIS\"?><p>\x93\xFA\x96\x7B</p>", TextEncoding::shiftJIS,
         declared + "Shift_JIS\"?><p>\xE6\x97\xA5\xE6\x9C\xAC</p>"},
    };
    for (const Case& c : cases) {
        auto file = scratch.write(c.name, c.bytes);
        auto document = store.openDocument(file);
        EXPECT_EQ(document->encoding(), c.encoding) << c.name;
        EXPECT_EQ(document->text(), c.text) << c.name;
        EXPECT_FALSE(document->isDirty());

        // A clean save must reproduce the file exactly, including any byte order mark and the
        // original encoding.
        store.saveDocument(*document);
        EXPECT_EQ(Platform::readFile(file), c.bytes) << c.name;
        // And an edit comes out in the same encoding, next to the untouched bytes.
        document->setText(document->text() + "<!---->");
        store.saveDocument(*document, scratch / "copies" / c.name);
        auto copy = store.openDocument(scratch / "copies" / c.name);
        // Opening the path just saved to returns the existing pointer, so a save under a new name
        // moves the open document rather than adding a second one.
        EXPECT_EQ(copy, document); // saved under the new name: the same open document
        // Compared after decoding, so the check does not depend on how the encoder lays out the
        // appended comment.
        EXPECT_EQ(Platform::decode(Platform::readFile(scratch / "copies" / c.name), c.encoding), c.text + "<!---->");
    }
}

// Each declared encoding has no room for the appended character. The save must throw before the
// file is touched and leave the document dirty. A save-as must keep the old URL and create no
// file.
TEST_F(DocumentStoreTest, ACharacterTheEncodingCannotHoldFailsTheSaveAndChangesNothing) {
    const std::pair<const char*, std::string> cases[] = {
        {"ascii.xml", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><p/>"},
        {"latin1.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><p>\xE9</p>"},
    };
    for (const auto& [name, bytes] : cases) {
        auto file = scratch.write(name, bytes);
        auto document = store.openDocument(file);
        document->setText(document->text() + "<!-- \xE2\x82\xAC -->"); // the euro sign is in neither
        EXPECT_THROW(store.saveDocument(*document), Platform::TextEncodingError) << name;
        EXPECT_EQ(Platform::readFile(file), bytes) << name;
        EXPECT_TRUE(document->isDirty());

        EXPECT_THROW(store.saveDocument(*document, scratch / "elsewhere.xml"), Platform::TextEncodingError);
        EXPECT_EQ(document->fileURL(), file);
        EXPECT_FALSE(std::filesystem::exists(scratch / "elsewhere.xml"));
    }
}

// diskFull takes two paths and throws an ENOSPC FileError naming the second. Passed to
// writeFileAtomically, it makes every write through this store fail.
TEST_F(DocumentStoreTest, AWriteThatFailsAfterTheTemporaryFileLeavesTheOldFileWhole) {
    auto diskFull = [](const std::filesystem::path&, const std::filesystem::path& target) {
        throw Platform::FileError(target, ENOSPC, "No space left on device", Platform::FileError::Access::write);
    };
    auto failing = makeStore([&](const std::filesystem::path& path, std::string_view bytes) {
        Platform::writeFileAtomically(path, bytes, diskFull);
    });
    auto file = scratch.write("report.xml", "<report>old</report>");
    auto document = failing.openDocument(file);
    document->setText("<report>new</report>");

    EXPECT_THROW(failing.saveDocument(*document), Platform::FileError);
    EXPECT_EQ(Platform::readFile(file), "<report>old</report>");
    // Exactly one entry in the folder shows that the temporary file was removed and nothing else
    // was left beside report.xml.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), std::filesystem::directory_iterator()),
              1); // no temporary file left behind
    EXPECT_TRUE(document->isDirty());

    // A failed save-as must change neither the URL nor the file type that the .xsd extension would
    // otherwise give.
    EXPECT_THROW(failing.saveDocument(*document, scratch / "report.xsd"), Platform::FileError);
    EXPECT_EQ(document->fileURL(), file);
    EXPECT_EQ(document->fileType(), FileType::xml);
}

TEST_F(DocumentStoreTest, ASaveRecordsThePlaceFollowsItsTypeAndWritesACleanDocumentToo) {
    auto document = store.newDocument(FileType::xml);
    // An untitled document has no path, so a plain save throws.
    EXPECT_THROW(store.saveDocument(*document), DocumentStoreError);
    document->setText("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>");
    store.saveDocument(*document, scratch / "types.xsd");
    EXPECT_EQ(document->fileURL(), scratch / "types.xsd");
    // The first save-as records the path and takes the type from the .xsd extension.
    EXPECT_EQ(document->fileType(), FileType::xsd);
    EXPECT_FALSE(document->isDirty());

    // Deleting the file and then saving a clean document shows that saveDocument writes even when
    // nothing is dirty.
    std::filesystem::remove(scratch / "types.xsd");
    store.saveDocument(*document); // not dirty, written all the same
    EXPECT_EQ(Platform::readFile(scratch / "types.xsd"), document->text());
}

TEST_F(DocumentStoreTest, AFileOpensOnceHoweverItsPathIsSpelled) {
    auto file = scratch.write("d/f.xml", "<f/>");
    std::filesystem::create_directories(scratch / "d" / "x");
    int changes = 0;
    auto connection = store.documentsChanged().connect([&] { ++changes; });
    auto first = store.openDocument(file);
    // With the file gone, the second open can only succeed by finding the document already held
    // under the normalised path.
    std::filesystem::remove(file); // a second read would fail
    auto second = store.openDocument(scratch / "d" / "." / "x" / ".." / "f.xml");
    EXPECT_EQ(first, second);
    EXPECT_EQ(store.document(scratch / "d" / "x" / ".." / "f.xml"), first);
    EXPECT_EQ(store.documents().size(), 1u);
    // The second open adds nothing, so listeners hear only the first.
    EXPECT_EQ(changes, 1);
    // document() only looks up; it returns null for a path that is not open and does not read it.
    EXPECT_EQ(store.document(scratch / "d" / "g.xml"), nullptr);
}

TEST_F(DocumentStoreTest, TheFileTypeComesFromTheExtensionAndIsXMLOtherwise) {
    const std::pair<const char*, FileType> cases[] = {
        {"Upper.XML", FileType::xml}, {"page.xht", FileType::xhtml}, {"notes.txt", FileType::xml},
        {"Makefile", FileType::xml},  {"book.dbk", FileType::docbook},
    };
    // Matching ignores case, as Upper.XML shows. It recognises xht and dbk, and unknown or missing
    // extensions fall back to xml.
    for (const auto& [name, type] : cases) EXPECT_EQ(store.openDocument(scratch.write(name, "<a/>"))->fileType(), type);
}

TEST_F(DocumentStoreTest, UnreadableFilesAndUndecodableBytesOpenNothing) {
    EXPECT_THROW(store.openDocument(scratch / "missing.xml"), Platform::FileError);

    // With no declaration and no mark, the bytes are read as UTF-8, which this byte makes invalid;
    // the error names UTF-8.
    auto invalid = scratch.write("invalid.xml", "<a>\xC1</a>");
    try {
        store.openDocument(invalid);
        FAIL();
    } catch (const DocumentStoreError& error) {
        EXPECT_EQ(error.kind(), DocumentStoreError::Kind::encodingError);
        EXPECT_EQ(error.encoding(), TextEncoding::utf8);
    }
    // A declared encoding that is none of the ten is refused, even where its bytes
    // happen to be valid UTF-8: read as UTF-8 they would be other characters.
    for (std::string name : {"ISO-2022-JP", "EBCDIC-XY"}) {
        // Both names get the same body, so the refusal comes from the declared name and not from
        // the bytes.
        auto unknown = scratch.write(name + ".xml", "<?xml version=\"1.0\" encoding=\"" + name +
                                                        "\"?><a>\x1B$B$3$s$K$A$O\x1B(B</a>");
        try {
            store.openDocument(unknown);
            FAIL() << name;
        } catch (const DocumentStoreError& error) {
            EXPECT_EQ(error.kind(), DocumentStoreError::Kind::encodingError);
            // A name outside the ten has no TextEncoding, so the error keeps the declared name
            // instead and quotes it in its description.
            EXPECT_EQ(error.encoding(), std::nullopt);
            EXPECT_EQ(error.encodingName(), name);
            EXPECT_NE(error.description().find("\"" + name + "\""), std::string::npos) << error.description();
        }
    }
    auto shiftJIS = scratch.write("bad-sjis.xml", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>\x81</a>");
    try {
        store.openDocument(shiftJIS);
        FAIL();
    } catch (const DocumentStoreError& error) {
        // The error reports the declared encoding that failed to decode.
        EXPECT_EQ(error.encoding(), TextEncoding::shiftJIS);
    }
    // None of the failed opens may leave a document registered.
    EXPECT_TRUE(store.documents().empty());
}

TEST_F(DocumentStoreTest, AFileWithoutAByteOrderMarkIsSavedWithoutOne) {
    // text and text16 hold the same characters, one for each helper's string type; asUTF8 is what
    // the document must hold after opening.
    const std::u32string text = U"<?xml version=\"1.0\" encoding=\"UTF-16\"?><p>\u00E9\U0001D11E</p>";
    const std::string asUTF8 = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><p>\xC3\xA9\xF0\x9D\x84\x9E</p>";
    const std::u16string text16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><p>\u00E9\U0001D11E</p>");
    const struct {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
    } cases[] = {
        {"utf16le.xml", utf16(text16, false), TextEncoding::utf16LittleEndian},
        {"utf16be.xml", utf16(text16, true), TextEncoding::utf16BigEndian},
        {"utf32le.xml", utf32(text, false), TextEncoding::utf32LittleEndian},
        {"utf32be.xml", utf32(text, true), TextEncoding::utf32BigEndian},
    };
    for (const auto& c : cases) {
        auto file = scratch.write(c.name, c.bytes);
        auto document = store.openDocument(file);
        EXPECT_EQ(document->encoding(), c.encoding) << c.name;
        EXPECT_EQ(document->text(), asUTF8) << c.name;
        store.saveDocument(*document);
        // Each file starts with "<" and has no mark, and the save must not add one.
        EXPECT_EQ(Platform::readFile(file), c.bytes) << c.name;
    }
}

TEST_F(DocumentStoreTest, ATextSavedInUTF16ReadsBackAsItWas) {
    // A text beginning with "<" shows its form without a mark; any other gets one, so
    // that it is recognised when read again (with the mark as its first character).
    const struct {
        // text is what is saved, firstBytes is the expected start of the file, and reopened is the
        // text read back.
        std::string text;
        std::string firstBytes;
        std::string reopened;
    } cases[] = {
        {"<a>\xC3\xA9</a>", std::string("<\0a\0", 4), "<a>\xC3\xA9</a>"},
        {"\xEF\xBB\xBF<a/>", "\xFF\xFE<\0", "\xEF\xBB\xBF<a/>"},
        {"\n<a/>", "\xFF\xFE\n\0", "\xEF\xBB\xBF\n<a/>"},
        {"", "\xFF\xFE", "\xEF\xBB\xBF"},
    };
    // Gives each case its own file name.
    int index = 0;
    for (const auto& c : cases) {
        auto document = store.newDocument(FileType::xml);
        document->setText(c.text);
        document->setEncoding(TextEncoding::utf16LittleEndian);
        auto file = scratch / ("saved" + std::to_string(index++) + ".xml");
        store.saveDocument(*document, file);
        EXPECT_TRUE(Platform::readFile(file).starts_with(c.firstBytes)) << c.text;
        // Closing first is needed; otherwise openDocument would return the open document and never
        // read the file back.
        store.closeDocument(document->id());
        auto reopened = store.openDocument(file);
        EXPECT_EQ(reopened->encoding(), TextEncoding::utf16LittleEndian) << c.text;
        EXPECT_EQ(reopened->text(), c.reopened);
    }
}

TEST_F(DocumentStoreTest, AddingAndClosingChangeTheListOnlyWhenThereIsSomethingToChange) {
    auto document = Document::create(Platform::UUID::random(), std::nullopt, FileType::svg, "<svg/>");
    int changes = 0;
    auto connection = store.documentsChanged().connect([&] { ++changes; });
    store.addDocument(document);
    // A second document with an existing id is ignored: the list keeps the first one and no change
    // is signalled.
    store.addDocument(Document::create(document->id(), std::nullopt, FileType::xml, "")); // same id
    EXPECT_EQ(store.documents(), std::vector<std::shared_ptr<Document>>{document});
    EXPECT_EQ(changes, 1);

    // Closing an unknown id returns false and signals nothing.
    EXPECT_FALSE(store.closeDocument(Platform::UUID::random()));
    EXPECT_EQ(changes, 1);
    auto untitled = store.newDocument(FileType::xsd);
    // The untitled name takes its extension from the file type.
    EXPECT_EQ(untitled->displayName(), "Untitled.xsd");
    EXPECT_TRUE(untitled->text().empty());
    EXPECT_TRUE(store.closeDocument(document->id()));
    EXPECT_EQ(store.documents(), std::vector<std::shared_ptr<Document>>{untitled});
    // newDocument and the successful close each signal once, taking the count from 1 to 3.
    EXPECT_EQ(changes, 3);
}

TEST_F(DocumentStoreTest, WellFormednessRunsAfreshEachTime) {
    auto document = store.openDocument(scratch.write("a.xml", "<a></b>"));
    // Two runs on one ill-formed document show that each run replaces the previous result;
    // otherwise the second run would find two results.
    for (int run = 0; run < 2; ++run) {
        bool done = false;
        store.validateWellFormedness(document, [&] { done = true; });
        finish(done);
        ASSERT_TRUE(document->validationState().isReady());
        ASSERT_EQ(document->validationState().value()->size(), 1u);
        EXPECT_FALSE(document->validationState().value()->at(0).isValid());
    }
}

TEST_F(DocumentStoreTest, SchemaValidationGivesOneResultWithoutASchemaAndTwoWithOne) {
    // count is typed xs:int, so "many" fails and "3" passes.
    const std::string schema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="count" type="xs:int"/>
</xs:schema>)";
    // Placed under granted, so the sandbox lets validation read it.
    auto schemaFile = scratch.write("granted/count.xsd", schema);
    auto document = store.openDocument(scratch.write("count.xml", "<count>many</count>"));
    // Passes an empty second argument and returns a copy of the results, which stays unchanged by
    // later runs.
    auto validate = [&] {
        bool done = false;
        store.validateAgainstSchema(document, {}, [&] { done = true; });
        finish(done);
        return *document->validationState().value();
    };

    // With no assigned schema, only the well-formedness result is produced.
    auto wellFormedOnly = validate();
    ASSERT_EQ(wellFormedOnly.size(), 1u);
    EXPECT_TRUE(wellFormedOnly[0].isValid());

    document->setAssignedSchemaURL(schemaFile);
    auto withSchema = validate();
    // The first result is well-formedness, which passes; the second is the schema check, which
    // fails on "many".
    ASSERT_EQ(withSchema.size(), 2u);
    EXPECT_TRUE(withSchema[0].isValid());
    EXPECT_FALSE(withSchema[1].isValid());

    document->setText("<count>3</count>");
    auto valid = validate();
    ASSERT_EQ(valid.size(), 2u);
    EXPECT_TRUE(valid[1].isValid());
}

TEST_F(DocumentStoreTest, AnAssignedSchemaThatCannotBeReadIsReportedByName) {
    // The document's own hint names a schema it satisfies; it must not stand in.
    scratch.write("granted/any.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="count" type="xs:string"/></xs:schema>)");
    // The document lies next to any.xsd and names it through xsi:noNamespaceSchemaLocation. That
    // schema accepts "many", so a fallback to the hint would pass, and the expected failure shows
    // the hint is not used.
    auto document = store.openDocument(scratch.write(
        "granted/count.xml", "<count xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                             "xsi:noNamespaceSchemaLocation=\"any.xsd\">many</count>"));
    // One schema is missing inside the granted folder; the other exists but lies outside it, so
    // the sandbox refuses it.
    const std::pair<std::filesystem::path, const char*> unreadable[] = {
        {scratch / "granted" / "gone.xsd", "No such file or directory"},
        {scratch.write("outside/count.xsd", "<xs:schema/>"), "the sandbox does not allow reading it"},
    };
    for (const auto& [schema, reason] : unreadable) {
        document->setAssignedSchemaURL(schema);
        bool done = false;
        store.validateAgainstSchema(document, {}, [&] { done = true; });
        finish(done);
        const auto& results = *document->validationState().value();
        ASSERT_EQ(results.size(), 2u);
        EXPECT_TRUE(results[0].isValid());
        ASSERT_EQ(results[1].diagnostics.size(), 1u);
        EXPECT_FALSE(results[1].isValid());
        // The message quotes the assigned path and then gives the reason.
        EXPECT_EQ(results[1].diagnostics[0].message,
                  "The assigned schema \"" + schema.string() + "\" could not be read: " + reason);
        // The refused schema is reported once, as a file URL.
        EXPECT_EQ(results[1].failedAccesses, std::vector<std::string>{Platform::fileURL(schema)});
    }
}

TEST_F(DocumentStoreTest, AFileLargerThanTheEditorHoldsIsRefusedBeforeItIsRead) {
    // Sparse: costs no disk, and a reader that reads it whole takes minutes.
    const auto huge = scratch.write("huge.xml", "<a/>");
    // Sets the size one byte past the store's bound.
    std::filesystem::resize_file(huge, DocumentStore::maximumDocumentSize + 1);
    try {
        store.openDocument(huge);
        FAIL() << "a file past the bound was opened";
    } catch (const Platform::FileError& error) {
        EXPECT_EQ(error.reason(), "it is larger than 256 MB");
    }
    EXPECT_TRUE(store.documents().empty());
}

TEST_F(DocumentStoreTest, ANamedPipeOrAFolderIsRefusedAtOnceAsADocumentAndAsAnAssignedSchema) {
    auto fifo = scratch / "granted" / "pipe.xml";
    std::filesystem::create_directories(fifo.parent_path());
    // A named pipe inside the granted folder blocks any reader that opens it until a writer
    // appears.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A folder with a schema extension, so that only its kind can refuse it.
    std::filesystem::create_directory(scratch / "granted" / "folder.xsd");

    // Opened on the side, so that a read that blocks fails the test instead of hanging it.
    auto opening = std::async(std::launch::async, [&]() -> std::string {
        try {
            store.openDocument(fifo);
            return "opened";
        } catch (const Platform::FileError& error) {
            return error.reason();
        }
    });
    // If the open has not returned in ten seconds, opening the write end frees the blocked reader,
    // so get() returns and the expectation fails instead of the test hanging.
    if (opening.wait_for(10s) != std::future_status::ready) releaseReaders(fifo);
    EXPECT_EQ(opening.get(), "it is a named pipe, not a regular file");
    EXPECT_TRUE(store.documents().empty());

    auto document = store.openDocument(scratch.write("count.xml", "<count/>"));
    const std::pair<std::filesystem::path, const char*> unreadable[] = {
        {fifo, "it is a named pipe, not a regular file"},
        {scratch / "granted" / "folder.xsd", "it is a folder, not a file"},
    };
    for (const auto& [schema, reason] : unreadable) {
        document->setAssignedSchemaURL(schema);
        bool done = false;
        store.validateAgainstSchema(document, {}, [&] { done = true; });
        // If validation blocks on the pipe, the reader is freed and the queue pumped again, so
        // that results exist before the failure is recorded.
        if (!main->runUntil([&] { return done; }, 10s)) {
            releaseReaders(fifo);
            finish(done);
            ADD_FAILURE() << "reading " << schema << " blocked";
        }
        const auto& results = *document->validationState().value();
        ASSERT_EQ(results.size(), 2u);
        ASSERT_EQ(results[1].diagnostics.size(), 1u);
        EXPECT_EQ(results[1].diagnostics[0].message,
                  "The assigned schema \"" + schema.string() + "\" could not be read: " + reason);
    }
}

TEST_F(DocumentStoreTest, ASaveThroughASymbolicLinkUpdatesTheLinkedFileAndKeepsTheLink) {
    auto target = scratch.write("real/report.xml", "<report>old</report>");
    // The target's mode is narrowed to owner read and write, so the check below can tell whether
    // the save replaced the file with one of default permissions.
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    auto link = scratch / "report-link.xml";
    // The link is relative and resolves against its own folder.
    std::filesystem::create_symlink("real/report.xml", link);

    auto document = store.openDocument(link);
    document->setText("<report>new</report>");
    store.saveDocument(*document);

    // The save must write through the link: the link stays a link with the same target, and the
    // target keeps its mode.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "real/report.xml");
    EXPECT_EQ(Platform::readFile(target), "<report>new</report>");
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The document keeps the link path as its URL, not the resolved one.
    EXPECT_EQ(document->fileURL(), link);
    EXPECT_FALSE(document->isDirty());
}

TEST(SandboxUtilities, ATemporaryFileNameStaysInTheTemporaryFolder) {
    auto folder = SandboxUtilities::temporaryDirectory();
    // Valid extensions, including a multi-part one and an empty one (a name ending in a dot), must
    // give a file directly inside the temporary folder.
    for (std::string_view extension : {"xml", "tar.gz", "", "x-y_z"}) {
        auto file = SandboxUtilities::temporaryFileURL(extension);
        EXPECT_EQ(file.parent_path(), folder) << extension;
        EXPECT_TRUE(file.filename().string().ends_with("." + std::string(extension))) << extension;
    }
    // Any extension with a slash, a double dot or an embedded NUL is refused. The length of 7
    // keeps the NUL inside the view.
    for (std::string_view extension : {std::string_view("/../../../../tmp/x"), std::string_view("x/y"),
                                       std::string_view(".."), std::string_view("a..b"),
                                       std::string_view("xml\0.sh", 7)}) {
        EXPECT_THROW(SandboxUtilities::temporaryFileURL(extension), std::invalid_argument) << extension;
    }
}
