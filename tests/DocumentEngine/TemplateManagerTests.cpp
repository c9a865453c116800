/*
 * Tests the template manager and its stores: name clashes with built-in and custom templates, and
 * how adding, updating, deleting and duplicating change the custom list, notify observers and save
 * the whole list. The user-defaults store writes the list as JSON under one key. Stored data that
 * fails to decode is logged, left as it is on load, and copied to a backup key on the next save. A
 * list that fails to encode is logged while the manager keeps its change. Log lines are checked by
 * capturing stderr.
 */
#include "DocumentEngine/TemplateManager.h"

#include <gtest/gtest.h>

#include <regex>

using namespace DocumentEngine;
using Platform::DefaultsData;
using Platform::UserDefaults;

namespace {

// The defaults key the store reads and writes; backups use the same key with a suffix.
const std::string key = "com.tarvik.xmlvimbo.customTemplates";

// Remembers every list written to it.
class RecordingTemplateStore final : public TemplateStore {
public:
    // Loads nothing, so the manager starts with no custom templates, and appends each saved list
    // to the caller's vector, which must outlive the store because only a reference is kept.
    explicit RecordingTemplateStore(std::vector<std::vector<DocumentTemplate>>& saves) : saves_(saves) {}
    std::vector<DocumentTemplate> load() const override { return {}; }
    void save(const std::vector<DocumentTemplate>& templates) override { saves_.push_back(templates); }

private:
    std::vector<std::vector<DocumentTemplate>>& saves_;
};

// The boilerplate is an empty element named after the template, and the extension defaults to xml.
DocumentTemplate custom(const std::string& name, const std::string& extension = "xml") {
    return DocumentTemplate::custom(
        {.displayName = name, .boilerplate = "<" + name + "/>", .fileExtension = extension});
}

// Returns everything written to stderr while work runs.
std::string consoleOutputOf(const std::function<void()>& work) {
    testing::internal::CaptureStderr();
    work();
    return testing::internal::GetCapturedStderr();
}

// The stored template with its extension replaced by the JSON text given.
std::string withExtension(const std::string& stored, const std::string& extension) {
    // Matches the literal compact text, so only a fileExtension entry whose value is exactly xml
    // changes; the replacement goes in without JSON escaping, so callers pass text already in JSON
    // form.
    return std::regex_replace(stored, std::regex(R"("fileExtension":"xml")"),
                              "\"fileExtension\":\"" + extension + "\"");
}

} // namespace

// Built-in names count as taken. The check ignores letter case and trims spaces, tabs and the
// listed Unicode blanks, but a trailing line break, an inner space, an extra word or an empty name
// match nothing.
TEST(TemplateManager, ANameIsTakenIgnoringCaseAndBlanksAroundItButNotLineBreaks) {
    TemplateManager manager(std::make_unique<InMemoryTemplateStore>());
    const std::pair<const char*, bool> cases[] = {
        {"XSD", true},
        {"xsd", true},
        {" xsd\t", true},
        {"\xC2\xA0xsl-fo\xE3\x80\x80", true}, // no-break and ideographic spaces are blanks
        {"Plist", true},
        {"cml", true},
        {"xsd\n", false},
        {"x sd", false},
        {"XSD Copy", false},
        {"", false},
    };
    for (const auto& [name, taken] : cases) EXPECT_EQ(manager.isTemplateNameTaken(name), taken) << name;
}

// The second argument leaves one template out by id, so a template may keep its own name in
// another case, but other custom names and built-in names still clash.
TEST(TemplateManager, AnEditedTemplateDoesNotTakeItsOwnNameButAnotherOneDoes) {
    TemplateManager manager(std::make_unique<InMemoryTemplateStore>());
    DocumentTemplate invoice = custom("Invoice");
    DocumentTemplate order = custom("Order");
    manager.addTemplate(invoice);
    manager.addTemplate(order);
    EXPECT_TRUE(manager.isTemplateNameTaken(" invoice "));
    EXPECT_FALSE(manager.isTemplateNameTaken("INVOICE", invoice.id));
    EXPECT_TRUE(manager.isTemplateNameTaken("order", invoice.id));
    EXPECT_TRUE(manager.isTemplateNameTaken("xml", invoice.id));
}

// Each add or update that finds its template calls the observer once and saves the full current
// list, so three changes give three saves, the last equal to customTemplates.
TEST(TemplateManager, EveryChangeIsObservedAndWritesTheWholeList) {
    std::vector<std::vector<DocumentTemplate>> saves;
    TemplateManager manager(std::make_unique<RecordingTemplateStore>(saves));
    int changes = 0;
    auto connection = manager.customTemplatesChanged().connect([&] { ++changes; });

    DocumentTemplate a = custom("A");
    DocumentTemplate b = custom("B");
    manager.addTemplate(a);
    manager.addTemplate(b);
    DocumentTemplate editedA = a;
    editedA.boilerplate = "<edited/>";
    manager.updateTemplate(editedA);
    EXPECT_EQ(manager.customTemplates(), (std::vector<DocumentTemplate>{editedA, b})); // edited in place
    EXPECT_EQ(changes, 3);
    ASSERT_EQ(saves.size(), 3u);
    EXPECT_EQ(saves.back(), manager.customTemplates());

    manager.updateTemplate(custom("Unknown")); // not a custom template: nothing happens
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(saves.size(), 3u);

    manager.deleteTemplate("unknown"); // nothing removed, still observed and written
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(saves.size(), 4u);
    manager.deleteTemplate(a.id);
    EXPECT_EQ(manager.customTemplates(), std::vector<DocumentTemplate>{b});
    EXPECT_EQ(saves.back(), std::vector<DocumentTemplate>{b});

    // allTemplates puts the built-ins first, starting with xml, then the custom ones; 12 built-ins
    // plus B alone gives 13.
    std::vector<DocumentTemplate> all = manager.allTemplates();
    ASSERT_EQ(all.size(), 13u);
    EXPECT_EQ(all.front().id, "xml");
    EXPECT_EQ(all.back(), b);
}

// builtInTemplates()[1] is the xsd template. The copy takes its type, extension and text fields,
// gets a new id, is marked custom and goes to the end of both lists.
TEST(TemplateManager, ADuplicateIsACustomCopyNamedAfterItsSourceWithItsExtension) {
    TemplateManager manager(std::make_unique<InMemoryTemplateStore>());
    const DocumentTemplate& xsd = DocumentTemplate::builtInTemplates()[1];
    DocumentTemplate copy = manager.duplicateTemplate(xsd);
    EXPECT_EQ(copy.displayName, "XSD Copy");
    EXPECT_FALSE(copy.isBuiltIn);
    EXPECT_EQ(copy.fileType, FileType::xsd);
    EXPECT_EQ(copy.fileExtension, "xsd");
    EXPECT_EQ(copy.description, xsd.description);
    EXPECT_EQ(copy.symbolName, xsd.symbolName);
    EXPECT_EQ(copy.boilerplate, xsd.boilerplate);
    EXPECT_NE(copy.id, xsd.id);
    EXPECT_EQ(manager.customTemplates().back(), copy);
    EXPECT_EQ(manager.allTemplates().back(), copy);

    DocumentTemplate again = manager.duplicateTemplate(xsd); // names are not made unique
    EXPECT_EQ(again.displayName, "XSD Copy");
    EXPECT_NE(again.id, copy.id);
    // The suffix is added to whatever name the source has, so duplicating a copy doubles it.
    EXPECT_EQ(manager.duplicateTemplate(again).displayName, "XSD Copy Copy");
}

// The manager is scoped so it is gone before the bytes are read. The expected JSON has the eight
// keys in declaration order, quotes, newlines and tabs escaped, and the description's other bytes
// copied unchanged.
TEST(UserDefaultsTemplateStore, WritesTheEightKeysInOrderAndReadsThemBack) {
    auto defaults = UserDefaults::inMemory();
    {
        TemplateManager manager(std::make_unique<UserDefaultsTemplateStore>(*defaults, key));
        EXPECT_FALSE(defaults->object(key)); // nothing is written before the first change
        DocumentTemplate record("ID-1", FileType::docbook, "Book \"1\"", "d\xC3\xA9sc", "doc.text",
                                "<book>\n\t<title/>\n</book>", false, "dbk");
        manager.addTemplate(record);
    }
    EXPECT_EQ(defaults->data(key)->bytes,
              R"([{"id":"ID-1","fileType":"docbook","displayName":"Book \"1\"","description":"d)"
              "\xC3\xA9"
              R"(sc","symbolName":"doc.text","boilerplate":"<book>\n\t<title/>\n</book>",)"
              R"("isBuiltIn":false,"fileExtension":"dbk"}])");
    // A fresh manager over the same defaults reads the list back, restoring the escaped line
    // breaks and the docbook type.
    TemplateManager reread(std::make_unique<UserDefaultsTemplateStore>(*defaults, key));
    ASSERT_EQ(reread.customTemplates().size(), 1u);
    EXPECT_EQ(reread.customTemplates()[0].boilerplate, "<book>\n\t<title/>\n</book>");
    EXPECT_EQ(reread.customTemplates()[0].fileType, FileType::docbook);
}

// Each stored value fails in a different way: not JSON, a type given as an extension, a string for
// the boolean, a missing key, and extensions with path separators, dots or an embedded NUL. Each
// must be logged, load as empty and leave the key as it was.
TEST(UserDefaultsTemplateStore, AListThatDoesNotDecodeIsLoggedAndKeptAsideBeforeAnythingIsWritten) {
    const std::string valid = R"({"id":"A","fileType":"xml","displayName":"A","description":"",)"
                              R"("symbolName":"doc.text","boilerplate":"","isBuiltIn":false,"fileExtension":"xml"})";
    const std::string unreadable[] = {
        "not json",
        "[" + std::string(valid).replace(valid.find("\"xml\""), 5, "\"dbk\"") + "]", // an extension, not a raw value
        "[" + std::string(valid).replace(valid.find("false"), 5, "\"no\"") + "]",
        "[" + std::regex_replace(valid, std::regex(R"(,"boilerplate":"")"), "") + "]", // a key missing
        // Extensions that would lead a file name out of its folder or cut it short.
        "[" + withExtension(valid, "/../../../../tmp/x") + "]",
        "[" + withExtension(valid, "..") + "]",
        "[" + withExtension(valid, R"(xml\u0000.sh)") + "]",
    };
    for (const std::string& stored : unreadable) {
        auto defaults = UserDefaults::inMemory();
        defaults->set(key, DefaultsData{stored});
        std::unique_ptr<TemplateManager> manager;
        std::string console = consoleOutputOf([&] {
            manager = std::make_unique<TemplateManager>(std::make_unique<UserDefaultsTemplateStore>(*defaults, key));
        });
        EXPECT_TRUE(console.starts_with("[XMLVimbo] Failed to decode custom templates: ")) << console;
        EXPECT_TRUE(manager->customTemplates().empty());
        EXPECT_EQ(defaults->data(key)->bytes, stored); // loading changes nothing

        // The first save after a failed load copies the old bytes to the backup key, logs that
        // key's name, then writes the new list, which reads back as just the added template.
        DocumentTemplate added = custom("New");
        console = consoleOutputOf([&] { manager->addTemplate(added); });
        EXPECT_NE(console.find("com.tarvik.xmlvimbo.customTemplates.unreadable"), std::string::npos) << console;
        EXPECT_EQ(defaults->data(key + ".unreadable")->bytes, stored) << stored;
        EXPECT_EQ(UserDefaultsTemplateStore(*defaults, key).load(), std::vector<DocumentTemplate>{added});

        // Once the list reads again, later changes keep nothing aside.
        manager->deleteTemplate(added.id);
        // The earlier load succeeded, so this save must not make another backup.
        EXPECT_FALSE(defaults->object(key + ".unreadable-2"));
    }
}

// When the backup key is taken, the next save uses the -2 suffix instead. The old value is a
// string rather than data, and it is kept as a string while the main key becomes an empty list.
TEST(UserDefaultsTemplateStore, AnEarlierBackupIsNeverOverwritten) {
    auto defaults = UserDefaults::inMemory();
    defaults->set(key + ".unreadable", DefaultsData{"first"});
    defaults->set(key, "a text where bytes belong");
    UserDefaultsTemplateStore store(*defaults, key);
    EXPECT_TRUE(store.load().empty());
    store.save({});
    EXPECT_EQ(defaults->data(key + ".unreadable")->bytes, "first");
    EXPECT_EQ(defaults->string(key + ".unreadable-2"), "a text where bytes belong");
    EXPECT_EQ(defaults->data(key)->bytes, "[]");
}

// The second name's trailing byte makes encoding fail: the error is logged, the stored bytes stay
// as they were after the first add, and the in-memory list still holds both templates.
TEST(UserDefaultsTemplateStore, AListThatCannotBeEncodedIsLoggedAndNothingIsWritten) {
    auto defaults = UserDefaults::inMemory();
    TemplateManager manager(std::make_unique<UserDefaultsTemplateStore>(*defaults, key));
    manager.addTemplate(custom("Good"));
    std::string before = defaults->data(key)->bytes;
    std::string console = consoleOutputOf([&] { manager.addTemplate(custom("Bad\xFF")); });
    EXPECT_TRUE(console.starts_with("[XMLVimbo] Failed to encode custom templates: ")) << console;
    EXPECT_EQ(defaults->data(key)->bytes, before);
    EXPECT_EQ(manager.customTemplates().size(), 2u); // the manager keeps the change
}
