// The Appearance tab: each preset and each hand-picked colour recolours the open
// editor and the tab's sample at once, and is stored so that the next start has it.
#include "App/Settings/SettingsTestSupport.h"

#include "App/Settings/AppearanceSettingsTab.h"

#include "XMLEditor/XMLSyntaxHighlighter.h"
#include "XMLEditor/XMLTextView.h"

#include "SharedUI/AppTheme.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>

using namespace app_test;
using namespace settings_test;
using SharedUI::Appearance;
using SharedUI::SyntaxColorRole;
using SharedUI::SyntaxColorScheme;
using SharedUI::SyntaxColorTheme;

namespace {

// The file opened in the editor, so the editor has styled text whose colours the tests read; the
// tab's sample has its own text ("root", "raw data", "Sample"), which is why the preview searches
// differ from this one.
const char* const sample = "<?xml version=\"1.0\"?>\n<!-- note -->\n<catalog kind=\"a\">text</catalog>\n";

// The colour the editor draws a role's text in.
QColor editorColor(AppHarness& app, SyntaxColorRole role) {
    // Scintilla returns a style's foreground packed with red in the low byte, green in the next
    // and blue in bits 16–23; for example 0x563412 unpacks to red 0x12, green 0x34, blue 0x56.
    long bgr = app.editor()->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE,
                                           static_cast<unsigned long>(XMLEditor::XMLSyntaxHighlighter::styleFor(role)));
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The colour the sample draws the first occurrence of `text` in.
QColor previewColor(App::AppearanceSettingsTab& tab, const QString& text) {
    // A search that misses gives a null cursor, and the expectation names the missing text so the
    // failure is readable.
    QTextCursor found = tab.preview()->document()->find(text);
    EXPECT_FALSE(found.isNull()) << text.toStdString();
    // For a cursor holding a selection, charFormat is the format of the character just before its
    // position, so this is the colour of the match's last character.
    return found.charFormat().foreground().color();
}

// Converted to RGB so the comparison below does not depend on which colour spec the stored colour
// was made in.
QColor rgb(const SharedUI::CodableColor& color) { return color.qColor().toRgb(); }

// Compares red, green and blue only; QColor::rgb reports alpha as opaque, and QColor's operator==
// would also compare the colour spec.
bool sameRGB(const QColor& a, const QColor& b) { return a.rgb() == b.rgb(); }

// Reads the scheme back from the defaults store, the same way the next start reads it.
SyntaxColorScheme storedScheme(AppHarness& app) { return SyntaxColorScheme::loadFromDefaults(*app.defaults); }

// Picks the colour in the well's dialog and confirms it, as a person does.
void pickColor(App::ColorWell* well, const QColor& color) {
    click(well);
    // A failed ASSERT here only returns from this helper; the calling test carries on and fails on
    // its own checks.
    ASSERT_TRUE(AppHarness::waitFor([&] { return well->dialog() && well->dialog()->isVisible(); }));
    QColorDialog* dialog = well->dialog();
    dialog->setCurrentColor(color);
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(buttons);
    click(buttons->button(QDialogButtonBox::Ok));
    // Waits until the well has dropped its dialog, so callers read the colour after the dialog has
    // closed.
    AppHarness::waitFor([&] { return !well->dialog(); });
}

// Dark for the scope of a test: the window colour below middle grey.
struct DarkPalette {
    // Member initialisers run before the constructor body, so this copy is the palette from before
    // darkening.
    QPalette saved = QApplication::palette();
    DarkPalette() {
        QPalette dark = saved;
        // 0x1E per channel, well under middle grey at 0x80.
        dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
        dark.setColor(QPalette::Base, QColor(0x12, 0x12, 0x12));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::Button, QColor(0x2A, 0x2A, 0x2A));
        dark.setColor(QPalette::ButtonText, Qt::white);
        QApplication::setPalette(dark);
    }
    // Restored so later tests in the same process start from the palette they would have had.
    ~DarkPalette() { QApplication::setPalette(saved); }
};

} // namespace

// The picker starts on Xcode, so the loop ends on Xcode: each choice differs from the one before,
// and the default is what remains.
TEST(AppearanceSettingsTab, EachPresetRecoloursTheEditorAndTheSampleAndIsStored) {
    AppHarness app;
    app.launch({app.write("a.xml", sample)});
    auto& appearance = showTab<App::AppearanceSettingsTab>(openSettings(app), "Appearance");
    auto* picker = child<QComboBox>(appearance, "themePicker");
    QStringList offered;
    for (int index = 0; index < picker->count(); ++index) offered << picker->itemText(index);
    EXPECT_EQ(offered, (QStringList{"Xcode", "Solarized Light", "Solarized Dark", "Monokai", "One Dark", "Custom"}));
    EXPECT_EQ(picker->currentText(), QStringLiteral("Xcode"));

    for (SyntaxColorTheme theme : {SyntaxColorTheme::solarizedLight, SyntaxColorTheme::solarizedDark,
                                   SyntaxColorTheme::monokai, SyntaxColorTheme::oneDark, SyntaxColorTheme::xcode}) {
        const SyntaxColorScheme& preset = SyntaxColorScheme::preset(theme);
        // The raw value serves both as the picker's title and as the stored themeName checked
        // below.
        QString title = QString::fromUtf8(SharedUI::rawValue(theme));
        SCOPED_TRACE(title.toStdString());
        choose(picker, title);
        EXPECT_EQ(picker->currentText(), title);
        EXPECT_EQ(app.theme.syntaxColorScheme(), preset);
        EXPECT_EQ(storedScheme(app), preset);
        EXPECT_EQ(storedScheme(app).themeName, std::string(SharedUI::rawValue(theme)));
        // Only the first editor colour is waited for; once it matches, the comment colour is
        // checked without waiting.
        EXPECT_TRUE(AppHarness::waitFor(
            [&] { return sameRGB(editorColor(app, SyntaxColorRole::element), rgb(preset.elementLight)); }));
        EXPECT_TRUE(sameRGB(editorColor(app, SyntaxColorRole::comment), rgb(preset.commentLight)));
        // The light variants are compared for the editor and the sample, while the well for the
        // dark variant is checked against the dark colour.
        EXPECT_TRUE(sameRGB(previewColor(appearance, "root"), rgb(preset.elementLight)));
        EXPECT_TRUE(sameRGB(previewColor(appearance, "raw data"), rgb(preset.cdataLight)));
        EXPECT_TRUE(sameRGB(previewColor(appearance, "="), rgb(preset.textLight)));
        EXPECT_TRUE(sameRGB(appearance.well(SyntaxColorRole::attributeValue, Appearance::dark)->color(),
                            rgb(preset.attributeValueDark)));
        // A picture is taken for one preset only.
        if (theme == SyntaxColorTheme::monokai) AppHarness::picture(*appearance.window(), "settings-appearance-monokai.png");
    }
}

TEST(AppearanceSettingsTab, AnEditedColourMakesTheSchemeCustomAndComesBackAtTheNextStart) {
    AppHarness app;
    app.launch({app.write("a.xml", sample)});
    App::SettingsView& view = openSettings(app);
    auto& appearance = showTab<App::AppearanceSettingsTab>(view, "Appearance");
    choose(child<QComboBox>(appearance, "themePicker"), "Monokai");
    const QColor picked(0x12, 0x34, 0x56);
    pickColor(appearance.well(SyntaxColorRole::element, Appearance::light), picked);

    SyntaxColorScheme expected = SyntaxColorScheme::monokai();
    // The picked colour as float components with full alpha, the form the scheme stores.
    expected.elementLight = {picked.redF(), picked.greenF(), picked.blueF(), 1.0};
    // With no theme name the scheme counts as hand-made, which the picker shows as "Custom".
    expected.themeName.reset();
    EXPECT_EQ(child<QComboBox>(appearance, "themePicker")->currentText(), QStringLiteral("Custom"));
    EXPECT_EQ(appearance.scheme(), expected); // the other fifteen are Monokai's still
    EXPECT_EQ(storedScheme(app), expected);
    EXPECT_FALSE(storedScheme(app).themeName);
    EXPECT_EQ(app.theme.syntaxColorScheme(), expected);
    EXPECT_TRUE(AppHarness::waitFor([&] { return sameRGB(editorColor(app, SyntaxColorRole::element), picked); }));
    EXPECT_TRUE(sameRGB(previewColor(appearance, "element"), picked));
    EXPECT_TRUE(sameRGB(appearance.well(SyntaxColorRole::element, Appearance::light)->color(), picked));
    AppHarness::picture(view, "settings-appearance-custom.png");

    // The next start: the theme is made from what was stored, as the program makes it.
    ASSERT_TRUE(app.quit());
    // A theme built straight from the stored defaults, as at start-up, must yield the edited
    // scheme.
    SharedUI::AppTheme restarted(std::nullopt, {}, *app.defaults);
    EXPECT_EQ(restarted.syntaxColorScheme(), expected);
    // Setting Xcode first and then loading means the relaunched app's scheme comes from the store
    // rather than being left over from the first run.
    app.theme.setSyntaxColorScheme(SyntaxColorScheme::xcode());
    app.theme.setSyntaxColorScheme(SyntaxColorScheme::loadFromDefaults(*app.defaults));
    app.launch({app.write("a.xml", sample)});
    auto& reopened = showTab<App::AppearanceSettingsTab>(openSettings(app), "Appearance");
    EXPECT_EQ(child<QComboBox>(reopened, "themePicker")->currentText(), QStringLiteral("Custom"));
    EXPECT_TRUE(sameRGB(reopened.well(SyntaxColorRole::element, Appearance::light)->color(), picked));
    EXPECT_TRUE(AppHarness::waitFor([&] { return sameRGB(editorColor(app, SyntaxColorRole::element), picked); }));
}

TEST(AppearanceSettingsTab, CustomChangesNothingAndResetGivesXcode) {
    AppHarness app;
    app.launch({app.write("a.xml", sample)});
    App::SettingsView& view = openSettings(app);
    auto& appearance = showTab<App::AppearanceSettingsTab>(view, "Appearance");
    auto* picker = child<QComboBox>(appearance, "themePicker");
    choose(picker, "Custom");
    // Choosing "Custom" writes nothing under the scheme's key and leaves the Xcode scheme in use.
    EXPECT_FALSE(app.defaults->object(SyntaxColorScheme::defaultsKey));
    EXPECT_EQ(app.theme.syntaxColorScheme(), SyntaxColorScheme::xcode());

    // Reset while "Xcode" is chosen stores the preset; from another theme it also
    // turns the picker back.
    click(child(appearance, "resetToXcodeButton"));
    // Reset stores the preset even when the scheme is already Xcode, so the key now exists.
    EXPECT_EQ(storedScheme(app), SyntaxColorScheme::xcode());
    EXPECT_EQ(picker->currentText(), QStringLiteral("Xcode"));
    choose(picker, "One Dark");
    // From One Dark, reset both stores Xcode and turns the picker back to it.
    click(child(appearance, "resetToXcodeButton"));
    EXPECT_EQ(picker->currentText(), QStringLiteral("Xcode"));
    EXPECT_EQ(storedScheme(app), SyntaxColorScheme::xcode());
    EXPECT_EQ(app.theme.syntaxColorScheme(), SyntaxColorScheme::xcode());

    // Merely choosing "Custom" is not remembered: the tab opens on the scheme's theme.
    choose(picker, "Solarized Dark");
    choose(picker, "Custom");
    // The view is closed so that the tab opened below is the one reporting the picker's starting
    // choice.
    view.close();
    auto& reopened = showTab<App::AppearanceSettingsTab>(openSettings(app), "Appearance");
    EXPECT_EQ(child<QComboBox>(reopened, "themePicker")->currentText(), QStringLiteral("Solarized Dark"));
}

TEST(AppearanceSettingsTab, TheSampleUsesTheDarkColoursInADarkAppearance) {
    // Declared before the harness, so it is destroyed after it and the palette is restored only
    // once the app is gone.
    DarkPalette dark;
    AppHarness app;
    // Set before launch so the sample is built with Monokai from the start.
    app.theme.setSyntaxColorScheme(SyntaxColorScheme::monokai());
    app.launch({app.write("a.xml", sample)});
    auto& appearance = showTab<App::AppearanceSettingsTab>(openSettings(app), "Appearance");
    const SyntaxColorScheme& monokai = SyntaxColorScheme::monokai();
    EXPECT_TRUE(sameRGB(previewColor(appearance, "root"), rgb(monokai.elementDark)));
    EXPECT_TRUE(sameRGB(previewColor(appearance, "\"value\""), rgb(monokai.attributeValueDark)));
    EXPECT_TRUE(sameRGB(previewColor(appearance, "="), rgb(monokai.textDark)));
    // "Sample" lies in the sample's comment, so it shows the comment role's dark colour.
    EXPECT_TRUE(sameRGB(previewColor(appearance, "Sample"), rgb(monokai.commentDark)));
    EXPECT_EQ(appearance.preview()->toPlainText().count(u'\n'), 5); // six lines
    // Each line whole in the window's width, none cut at the right.
    EXPECT_LE(appearance.preview()->document()->idealWidth(), appearance.preview()->viewport()->width());
    // Together with the width check, all six lines fit the viewport without scrolling either way.
    EXPECT_LE(appearance.preview()->document()->size().height(), appearance.preview()->viewport()->height());
    AppHarness::picture(*appearance.window(), "settings-appearance-dark.png");
}
