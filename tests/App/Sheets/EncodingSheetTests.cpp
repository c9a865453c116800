// The encoding sheet as a person uses it: documents in each of the ten encodings show
// theirs, a conversion is one undoable edit whose saved bytes read back to the same
// text, and a character the chosen encoding cannot hold is refused with nothing
// changed.
#include "App/Support/AppHarness.h"

#include "App/Sheets/EncodingSheet.h"
#include "App/State/AppState.h"
#include "App/Window/DocumentSheets.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/DocumentWindowView.h"

#include "XMLEditor/EditorState.h"

#include "DocumentEngine/Document.h"
#include "DocumentEngine/DocumentFileCoding.h"

#include "Platform/FileIO.h"
#include "Platform/TextEncoding.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <libxml/parser.h>

#include <gtest/gtest.h>

using namespace app_test;
using DetectedEncoding = App::EncodingSheet::DetectedEncoding;
using Kind = DetectedEncoding::Kind;
using Sheet = App::DocumentSheets::Sheet;

namespace {

// Sets the state flag, lets the window present the sheet, and returns the encoding sheet the
// current window shows; null when there is no window or the presented sheet is not an
// EncodingSheet.
App::EncodingSheet* openSheet(AppHarness& app) {
    app.state().setEncodingSheetPresented(true);
    AppHarness::settle();
    App::DocumentWindowView* window = app.currentWindow();
    return window ? qobject_cast<App::EncodingSheet*>(window->sheets().presented(Sheet::encoding)) : nullptr;
}

// Finds a descendant of the given type by object name; null when there is none.
template <typename T> T* part(QWidget* root, const QString& objectName) { return root->findChild<T*>(objectName); }

// Each radio button is named by its encoding's IANA name, so the button is found by that name; an
// encoding that has no button gives null.
QAbstractButton* radio(App::EncodingSheet* sheet, const DetectedEncoding& encoding) {
    return part<QRadioButton>(sheet, QString::fromStdString(encoding.ianaName()));
}

// Returns the first checked radio button among the sheet's descendants, or null when none is
// checked.
QAbstractButton* checkedRadio(App::EncodingSheet* sheet) {
    for (QRadioButton* button : sheet->findChildren<QRadioButton*>())
        if (button->isChecked()) return button;
    return nullptr;
}

// Puts an XML declaration naming the encoding before the body; for example, "UTF-8" with "<a/>"
// gives the declaration line, a newline, then "<a/>".
std::string declared(std::string_view encodingName, std::string_view body) {
    return "<?xml version=\"1.0\" encoding=\"" + std::string(encodingName) + "\"?>\n" + std::string(body);
}

// The launch opens one file per entry in this order, so tabs()[index] is the document for
// allTen[index].
const std::vector<Kind> allTen{Kind::utf8,      Kind::utf16BE, Kind::utf16LE,       Kind::utf32BE,  Kind::utf32LE,
                               Kind::latin1,    Kind::isoLatin2, Kind::ascii, Kind::windowsCP1252, Kind::shiftJIS};

} // namespace

TEST(EncodingSheetTests, ADocumentInEachOfTheTenEncodingsShowsItsOwn) {
    AppHarness app;
    std::vector<std::filesystem::path> files;
    for (Kind kind : allTen) {
        DetectedEncoding encoding(kind);
        // Each file both declares its encoding and is encoded in it, so the bytes written match
        // the name the document declares.
        std::string text = declared(encoding.ianaName(), "<doc>plain</doc>\n");
        files.push_back(app.write("doc-" + encoding.ianaName() + ".xml",
                                  DocumentEngine::DocumentFileCoding::encode(text, *encoding.stringEncoding())));
    }
    app.launch(files);
    // One tab per encoding is needed for the index-by-index walk below.
    ASSERT_EQ(app.state().tabs().size(), allTen.size());
    for (std::size_t index = 0; index < allTen.size(); ++index) {
        DetectedEncoding encoding(allTen[index]);
        SCOPED_TRACE(encoding.displayName());
        app.state().setActiveTabID(app.state().tabs()[index]->id());
        AppHarness::settle();
        // The document must have been read in its own encoding before the sheet's label and
        // buttons are checked.
        ASSERT_EQ(app.state().activeTab()->document()->encoding(), *encoding.stringEncoding());
        App::EncodingSheet* sheet = openSheet(app);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(part<QLabel>(sheet, "currentEncoding")->text(),
                  QStringLiteral("Current: ") + QString::fromStdString(encoding.displayName()));
        // The two UTF-32 forms are not offered: no radio button is chosen for them.
        bool offered = allTen[index] != Kind::utf32BE && allTen[index] != Kind::utf32LE;
        EXPECT_EQ(checkedRadio(sheet), offered ? radio(sheet, encoding) : nullptr);
        // With no other encoding chosen, Convert stays disabled.
        EXPECT_FALSE(part<QPushButton>(sheet, "convertButton")->isEnabled());
        if (index == 0) AppHarness::picture(*sheet, "encoding-sheet.png");
        AppHarness::click(part<QPushButton>(sheet, "cancelButton"));
        // Cancel dismisses the sheet by clearing the state flag, which the next openSheet sets
        // again.
        EXPECT_FALSE(app.state().isEncodingSheetPresented());
    }
}

TEST(EncodingSheetTests, ConvertingThroughEveryOfferedEncodingSavesBytesThatReadBackToTheSameText) {
    AppHarness app;
    // No declaration at first: the first conversion adds one.
    std::filesystem::path file = app.write("plain.xml", "<doc a=\"1\">plain text &amp; more</doc>\n");
    app.launch({file});
    auto tab = app.state().activeTab();
    ASSERT_NE(tab, nullptr);
    // Rotating by one moves the first entry to the end, so {A, B, C} becomes {B, C, A}.
    std::vector<DetectedEncoding> order = DetectedEncoding::commonEncodings();
    // UTF-8 last, so that each step changes the encoding.
    std::rotate(order.begin(), order.begin() + 1, order.end());
    // before holds the text as it was before each step; every conversion must change it, since the
    // declaration gains or changes its encoding name.
    QString before = app.editorText();
    for (const DetectedEncoding& target : order) {
        SCOPED_TRACE(target.displayName());
        App::EncodingSheet* sheet = openSheet(app);
        ASSERT_NE(sheet, nullptr);
        AppHarness::click(radio(sheet, target));
        auto* convert = part<QPushButton>(sheet, "convertButton");
        ASSERT_TRUE(convert->isEnabled());
        AppHarness::click(convert);
        EXPECT_FALSE(app.state().isEncodingSheetPresented());
        // A conversion may reach the editor after the click returns, so waitFor polls until the
        // text differs from before.
        EXPECT_TRUE(AppHarness::waitFor([&] { return app.editorText() != before; }));
        QString text = app.editorText();
        EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>")
                                        .arg(QString::fromStdString(target.ianaName()))))
            << text.toStdString();
        EXPECT_EQ(tab->editorState().encoding(), QString::fromStdString(target.displayName()));
        EXPECT_TRUE(tab->editorState().isDirty());

        // Saving writes the text in the target encoding; decode reads the bytes back, and both the
        // encoding it finds and the text it yields must match.
        app.state().saveActiveDocument(file);
        AppHarness::settle();
        std::string bytes = Platform::readFile(file);
        auto decoded = DocumentEngine::DocumentFileCoding::decode(bytes);
        EXPECT_EQ(decoded.encoding, *target.stringEncoding());
        EXPECT_EQ(QString::fromStdString(decoded.text), text);
        // libxml2 reads the saved file too, in the encoding it declares.
        xmlDocPtr parsed = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "plain.xml", nullptr,
                                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        EXPECT_NE(parsed, nullptr);
        xmlFreeDoc(parsed);
        // Carries this step's text forward as the baseline the next conversion must change.
        before = text;
    }

    // One undo takes back the last conversion's text as a whole.
    App::EncodingSheet* sheet = openSheet(app);
    ASSERT_NE(sheet, nullptr);
    // The last step above ended on UTF-8, so converting to Latin-1 changes the declaration and
    // gives an edit that undo can be seen to take back.
    AppHarness::click(radio(sheet, DetectedEncoding(Kind::latin1)));
    AppHarness::click(part<QPushButton>(sheet, "convertButton"));
    ASSERT_TRUE(AppHarness::waitFor([&] { return app.editorText() != before; }));
    app.focusEditor();
    // A single Ctrl+Z restores the text from before the conversion, so the conversion is one undo
    // step, not several edits.
    app.press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(app.editorText(), before);
}

TEST(EncodingSheetTests, ACharacterTheEncodingCannotHoldIsRefusedAndNothingChanges) {
    struct Case {
        const char* body;
        Kind target;
        const char* named; // the character the message names, with its place
    };
    const std::vector<Case> cases{
        {"<doc>\n  <t>Thai: ภาษาไทย</t>\n</doc>\n", Kind::latin1, "\u201C\u0E20\u201D (U+0E20) on line 3, column 12"},
        {"<doc>caf\u00E9</doc>\n", Kind::ascii, "\u201C\u00E9\u201D (U+00E9) on line 2, column 9"},
        {"<doc>\u20AC 5</doc>\n", Kind::latin1, "\u201C\u20AC\u201D (U+20AC) on line 2, column 6"},
        {"<doc>\u0141\u00F3d\u017A</doc>\n", Kind::windowsCP1252, "\u201C\u0141\u201D (U+0141) on line 2, column 6"},
        {"<doc>\U0001F600</doc>\n", Kind::shiftJIS, "\u201C\U0001F600\u201D (U+1F600) on line 2, column 6"},
    };
    AppHarness app;
    std::vector<std::filesystem::path> files;
    for (std::size_t index = 0; index < cases.size(); ++index)
        files.push_back(app.write("refused-" + std::to_string(index) + ".xml", declared("UTF-8", cases[index].body)));
    app.launch(files);
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case& row = cases[index];
        DetectedEncoding target(row.target);
        SCOPED_TRACE(target.displayName());
        app.state().setActiveTabID(app.state().tabs()[index]->id());
        AppHarness::settle();
        auto tab = app.state().activeTab();
        QString text = app.editorText();
        // The encoding the editor state reports before the attempt, to compare after the refusal.
        QString statusEncoding = tab->editorState().encoding();
        App::EncodingSheet* sheet = openSheet(app);
        ASSERT_NE(sheet, nullptr);
        AppHarness::click(radio(sheet, target));
        AppHarness::click(part<QPushButton>(sheet, "convertButton"));
        auto* refusal = part<QLabel>(sheet, "encodingRefusal");
        // The refusal appears on the sheet itself after Convert, naming the character, its place
        // and the target encoding.
        ASSERT_TRUE(refusal->isVisible());
        EXPECT_TRUE(refusal->text().contains(QString::fromUtf8(row.named))) << refusal->text().toStdString();
        EXPECT_TRUE(refusal->text().contains(QString::fromStdString(target.displayName())));
        EXPECT_TRUE(refusal->text().endsWith(QStringLiteral("Nothing was changed.")));
        if (index == 0) AppHarness::picture(*sheet, "encoding-sheet-refused.png");
        // The sheet stays; the document, its encoding and the editor are as they were.
        EXPECT_TRUE(app.state().isEncodingSheetPresented());
        EXPECT_EQ(tab->document()->encoding(), Platform::TextEncoding::utf8);
        EXPECT_EQ(tab->editorState().encoding(), statusEncoding);
        // No replacement is queued for the editor, so nothing is left to apply later.
        EXPECT_EQ(tab->editorState().pendingReplacement(), std::nullopt);
        // settle runs pending events before the text is read, so a late edit would show here.
        AppHarness::settle();
        EXPECT_EQ(app.editorText(), text);
        EXPECT_FALSE(tab->editorState().isDirty());
        // Choosing another encoding clears the refusal.
        AppHarness::click(radio(sheet, DetectedEncoding(Kind::utf16LE)));
        EXPECT_FALSE(refusal->isVisible());
        AppHarness::click(part<QPushButton>(sheet, "cancelButton"));
        // Cancelling after a refusal still leaves the text unchanged.
        EXPECT_EQ(app.editorText(), text);
    }
}

TEST(EncodingSheetTests, ConvertedTextRewritesTheDeclarationAndDropsAMarkSingleByteEncodingsLack) {
    struct Case {
        std::string text;
        Kind target;
        std::string expected;
    };
    // The cases cover the declaration: one missing is added with a trailing newline, one without
    // an encoding gains it with no newline added, and other attributes such as standalone stay as
    // they were.
    const std::vector<Case> cases{
        {"<a/>", Kind::latin1, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a/>"},
        {"<?xml version=\"1.0\"?><a/>", Kind::utf16BE, "<?xml version=\"1.0\" encoding=\"UTF-16BE\"?><a/>"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><a/>", Kind::shiftJIS,
         "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\"?><a/>"},
        // A byte-order mark is no character: a Latin text goes without it, UTF-16 keeps it.
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?><a/>", Kind::latin1, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>"},
        {"\xEF\xBB\xBF<a/>", Kind::utf16LE, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-16LE\"?>\n<a/>"},
    };
    for (const Case& row : cases) {
        // convertedText works on the text alone, with no window; holding a std::string is the
        // outcome every row here expects.
        auto converted = App::EncodingSheet::convertedText(row.text, DetectedEncoding(row.target));
        ASSERT_TRUE(std::holds_alternative<std::string>(converted)) << row.text;
        EXPECT_EQ(std::get<std::string>(converted), row.expected);
    }
}
