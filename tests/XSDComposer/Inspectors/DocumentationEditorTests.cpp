/*
 * Tests the editor for a node's first xs:documentation text. ShownDocumentation hosts the editor
 * alone, forwards each selection change to setNode and selects a global node by key. Typing
 * changes only the box. The text is written when the box loses focus, as one "Change
 * Documentation" step, and only when it differs from the stored text once trailing blanks are
 * ignored. The tests cover clearing, keeping appinfo and the other documentation, dropping text
 * when the selection moves, compositors, read-only nodes and pasting from the context menu.
 */
#include "InspectorTestSupport.h"

#include "XSDComposer/Inspectors/DocumentationEditorView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextCursor>
#include <QLabel>
#include <QPlainTextEdit>

using namespace XSDComposer;
using namespace vimbo_test;

namespace {

// plain has no annotation and hello has one documentation. rich adds appinfo and a second, French
// documentation. T supplies a sequence compositor.
const std::string documentedSchema = schemaDocument(R"(
<xs:element name="plain" type="xs:string"/>
<xs:element name="hello" type="xs:string"><xs:annotation><xs:documentation>Hello</xs:documentation></xs:annotation></xs:element>
<xs:element name="rich"><xs:annotation><xs:appinfo>tool data</xs:appinfo><xs:documentation>First.</xs:documentation>
  <xs:documentation xml:lang="fr">Second.</xs:documentation></xs:annotation></xs:element>
<xs:complexType name="T"><xs:sequence><xs:element name="a"/></xs:sequence></xs:complexType>)");

// The editor as an inspector holds it: shown for the selected node, handed the
// rebuilt node after each edit.
struct ShownDocumentation {
    LoadedComposer composer;
    DocumentationEditorView* view;
    InspectorHost host;

    explicit ShownDocumentation(std::string_view key)
        : composer(documentedSchema), view(new DocumentationEditorView(composer.state)), host(view, {360, 260}) {
        // Connected before the first select, so the initial selection already reaches the view
        // through setNode.
        QObject::connect(&composer.state, &ComposerState::selectedNodeChanged, view,
                         [this] { view->setNode(composer.state.selectedNode()); });
        select(key);
    }
    void select(std::string_view key) {
        composer.state.setSelectedNode(composer.global(key));
        InspectorHost::settle();
    }
    QPlainTextEdit* box() const { return view->textBox(); }
    // Focusing and selecting all lets typed text replace the stored text. An empty string is sent
    // as one Backspace, because typing nothing would leave the old text in place.
    void type(const QString& text) {
        box()->setFocus(Qt::MouseFocusReason);
        box()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box(), Qt::Key_Backspace);
        else
            typeKeys(box(), text);
    }
};

} // namespace

TEST(DocumentationEditor, WritesTheTypedTextWhenTheBoxLosesTheFocus) {
    ShownDocumentation shown("element:plain");
    EXPECT_TRUE(shown.view->isVisible());
    EXPECT_EQ(shown.view->section()->objectName(), QStringLiteral("composer.properties.section.Documentation"));
    EXPECT_TRUE(shown.box()->toPlainText().isEmpty());
    EditWatch watch(shown.composer);
    shown.type(QStringLiteral("Hello"));
    EXPECT_FALSE(watch.changed()) << "typing writes nothing";
    // The focus loss is what commits the text, and it records exactly one step.
    shown.host.clickElsewhere();
    EXPECT_TRUE(holdsCompact(shown.composer.state.sourceText(),
                      "<xs:element name=\"plain\" type=\"xs:string\"><xs:annotation><xs:documentation>Hello"
                      "</xs:documentation></xs:annotation></xs:element>"));
    EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Change Documentation")));
}

TEST(DocumentationEditor, CommitsOnlyARealChange) {
    struct Case {
        std::string_view title;
        std::string_view key;
        QString typed;
        std::string expected; // empty: nothing changes and no step is recorded
    };
    // Trailing blanks compare equal to the stored "Hello", so nothing is written. Clearing, or
    // leaving only blank lines, removes the whole annotation and leaves a self-closing element.
    // Clearing when nothing is stored writes nothing. An inner line break is kept while the
    // trailing one is dropped.
    const std::vector<Case> cases{
        {"blanks after the stored text", "element:hello", QStringLiteral("Hello  "), {}},
        {"clearing removes the annotation", "element:hello", QString(),
         "<xs:element name=\"hello\" type=\"xs:string\"/>"},
        {"blank lines count as cleared", "element:hello", QStringLiteral("  \n \n"),
         "<xs:element name=\"hello\" type=\"xs:string\"/>"},
        {"clearing with nothing stored", "element:plain", QString(), {}},
        {"an inner line break stays", "element:plain", QStringLiteral("One\nTwo\n"),
         "<xs:documentation>One\nTwo</xs:documentation>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ShownDocumentation shown(c.key);
        EditWatch watch(shown.composer);
        shown.type(c.typed);
        shown.host.clickElsewhere();
        // An empty expected fragment means the text is unchanged and no undo step was recorded.
        if (c.expected.empty()) {
            EXPECT_FALSE(watch.changed());
            EXPECT_EQ(watch.newSteps(), 0);
            continue;
        }
        EXPECT_TRUE(holdsCompact(shown.composer.state.sourceText(), c.expected));
        EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Change Documentation")));
    }
}

TEST(DocumentationEditor, ChangingTheTextKeepsAppinfoAndOtherDocumentation) {
    ShownDocumentation shown("element:rich");
    // Only the first documentation is editable here; the French one is not shown in the box.
    EXPECT_EQ(shown.box()->toPlainText(), QStringLiteral("First.")) << "the first documentation only";
    EditWatch watch(shown.composer);
    shown.type(QStringLiteral("Changed."));
    shown.host.clickElsewhere();
    // Only the first documentation changes: the appinfo and the French documentation keep their
    // text and attributes.
    const std::string& text = shown.composer.state.sourceText();
    EXPECT_TRUE(holdsCompact(text, "<xs:appinfo>tool data</xs:appinfo>"));
    EXPECT_TRUE(holdsCompact(text, "<xs:documentation>Changed.</xs:documentation>"));
    EXPECT_TRUE(holdsCompact(text, "<xs:documentation xml:lang=\"fr\">Second.</xs:documentation>"));
    EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Change Documentation")));
    // The box shows the text read back from the rebuilt node.
    EXPECT_EQ(shown.box()->toPlainText(), QStringLiteral("Changed."));
}

TEST(DocumentationEditor, AnotherNodeDropsTheTextTypedForThePreviousOne) {
    ShownDocumentation shown("element:plain");
    EditWatch watch(shown.composer);
    // setPlainText gives the box no focus, so no focus loss will later commit this text for plain.
    shown.box()->setPlainText(QStringLiteral("typed for plain"));
    // The selection moves without the box losing the focus first.
    shown.select("element:hello");
    EXPECT_EQ(shown.box()->toPlainText(), QStringLiteral("Hello"));
    // Forcing a focus loss now must write nothing, because the box holds hello's stored text and
    // the text typed for plain was discarded.
    shown.box()->setFocus(Qt::MouseFocusReason);
    shown.host.clickElsewhere();
    EXPECT_FALSE(watch.changed());
}

TEST(DocumentationEditor, ShowsNothingForCompositorsAndTextForReadOnlyNodes) {
    ShownDocumentation shown("element:plain");
    auto sequence = shownNode(shown.composer, "complexType:T", {"sequence:sequence"});
    ASSERT_TRUE(sequence);
    // A compositor takes no documentation here, so the whole view hides.
    shown.view->setNode(sequence);
    EXPECT_FALSE(shown.view->isVisible());

    auto hello = shown.composer.global("element:hello");
    ComposerState::markReadOnly(hello);
    shown.view->setNode(hello);
    EXPECT_TRUE(shown.view->isVisible());
    // A read-only node with documentation shows it in a label in place of the box. A read-only
    // node without documentation hides the section entirely.
    EXPECT_FALSE(shown.box()->isVisible());
    EXPECT_TRUE(shown.view->readOnlyText()->isVisible());
    EXPECT_EQ(shown.view->readOnlyText()->text(), QStringLiteral("Hello"));

    auto plain = shown.composer.global("element:plain");
    ComposerState::markReadOnly(plain);
    shown.view->setNode(plain);
    EXPECT_FALSE(shown.view->isVisible()) << "no documentation, no section";
}

TEST(DocumentationEditor, PastingThroughTheContextMenuKeepsTheCaretAndWritesNothingYet) {
    ShownDocumentation shown("element:plain");
    EditWatch watch(shown.composer);
    shown.type(QStringLiteral("Hello world"));
    QTextCursor caret = shown.box()->textCursor();
    // Position 6 lies just after "Hello ", so pasting "big " there gives "Hello big world".
    caret.setPosition(6);
    shown.box()->setTextCursor(caret);
    QGuiApplication::clipboard()->setText(QStringLiteral("big "));
    chooseFromContextMenu(shown.box()->viewport(), QStringLiteral("Paste"));
    EXPECT_EQ(shown.box()->toPlainText(), QStringLiteral("Hello big world"));
    EXPECT_FALSE(watch.changed()) << "a context menu is no focus loss";
    // Opening the context menu did not commit, so the pasted text is written only by this click.
    shown.host.clickElsewhere();
    EXPECT_TRUE(holdsCompact(shown.composer.state.sourceText(), "<xs:documentation>Hello big world</xs:documentation>"));
    EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Change Documentation")));
}
