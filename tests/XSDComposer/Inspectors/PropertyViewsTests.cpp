/*
 * Tests for the individual inspector widgets: text-field rows, plain and preset pickers, the popup
 * picker button, plain and collapsible sections, and the type picker. Each widget sits in an
 * InspectorHost and is driven with simulated keys, clicks and menu choices. Its commit callback
 * appends to a CommitLog, so every test checks the exact sequence of values handed on. Several
 * handlers feed the committed value back through setValue, as an inspector does. Whether a second
 * event commits again depends on that feedback.
 */
#include "InspectorTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

using namespace XSDComposer;
using namespace vimbo_test;

namespace {

// How a typed edit is finished. The third case sends Return and then a focus loss, to check
// whether the second event commits again.
enum class Ending { returnKey, clickElsewhere, returnThenClickElsewhere };

struct TextRowCase {
    std::string_view title;
    QString value;
    std::optional<QString> typed; // none: the field is only focused
    Ending ending;
    // The values expected in the log, in order.
    std::vector<QString> commits;
    bool modelTakesValue = true; // the handler hands the committed value back, as an inspector does
};

} // namespace

TEST(InspectorTextFieldRow, CommitsTrimmedChangesOnReturnAndOnLeavingTheField) {
    const std::vector<TextRowCase> cases{
        {"the same text between blanks commits nothing", "abc", QStringLiteral(" abc "), Ending::returnKey, {}},
        {"a changed text is committed without its blanks", "abc", QStringLiteral(" abd"), Ending::returnKey, {"abd"}},
        {"tabs count as blanks", "abc", QStringLiteral("\tabd\t"), Ending::clickElsewhere, {"abd"}},
        {"a cleared field commits the empty text", "abc", QStringLiteral(""), Ending::clickElsewhere, {""}},
        {"only blanks commit the empty text", "abc", QStringLiteral("   "), Ending::returnKey, {""}},
        {"an empty field left empty commits nothing", "", std::nullopt, Ending::clickElsewhere, {}},
        {"focusing and leaving commits nothing", "abc", std::nullopt, Ending::clickElsewhere, {}},
        {"Return and the focus loss commit once when the model takes the value", "abc", QStringLiteral("xyz"),
         Ending::returnThenClickElsewhere, {"xyz"}},
        {"each event commits on its own while the model refuses", "abc", QStringLiteral("xyz"),
         Ending::returnThenClickElsewhere, {"xyz", "xyz"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        CommitLog log;
        auto* row = new TextFieldPropertyRow(QStringLiteral("Name"), c.value, QStringLiteral("elementName"), {});
        // The handler captures the row and the case. When modelTakesValue is false the row keeps
        // its old value, so the focus loss after Return still sees a change: {"xyz", "xyz"}.
        row->setOnCommit([&log, row, &c](const QString& value) {
            log.values.push_back(value);
            if (c.modelTakesValue) row->setValue(value);
        });
        InspectorHost host(row);
        EXPECT_EQ(row->field()->text(), c.value);
        EXPECT_EQ(row->field()->placeholderText(), QStringLiteral("elementName"));
        // With no typed text the field only gets the focus, so leaving it tests a focus cycle with
        // no change.
        if (c.typed)
            typeInto(row->field(), *c.typed);
        else
            row->field()->setFocus(Qt::MouseFocusReason);
        // Lets pending events run before the ending, so the focus is settled when Return or the
        // outside click arrives.
        InspectorHost::settle();
        // Return is sent for the returnKey and returnThenClickElsewhere endings; the outside click
        // for clickElsewhere and returnThenClickElsewhere.
        if (c.ending != Ending::clickElsewhere) QTest::keyClick(row->field(), Qt::Key_Return);
        if (c.ending != Ending::returnKey) host.clickElsewhere();
        EXPECT_EQ(log.values, c.commits);
    }
}

TEST(InspectorTextFieldRow, KeepsLineBreaksAndTakesNewValuesWhileTyping) {
    CommitLog log;
    auto* row = new TextFieldPropertyRow(QStringLiteral("Default"), QStringLiteral("a"), QStringLiteral("(none)"),
                                         log.handler());
    InspectorHost host(row);
    // A pasted text may hold line breaks; only spaces and tabs are trimmed.
    row->field()->setFocus(Qt::MouseFocusReason);
    // The trim removes the leading space and tab and the trailing space and tab. It stops at each
    // newline, so " \t\nab\n \t" commits "\nab\n".
    row->field()->setText(QStringLiteral(" \t\nab\n \t"));
    QTest::keyClick(row->field(), Qt::Key_Return);
    EXPECT_EQ(log.values, std::vector<QString>{QStringLiteral("\nab\n")});

    // A change of the value from outside replaces the text being typed.
    typeInto(row->field(), QStringLiteral("half-typed"));
    // A different value from outside wins over the text being typed, even while the field has the
    // focus.
    row->setValue(QStringLiteral("from the model"));
    EXPECT_EQ(row->field()->text(), QStringLiteral("from the model"));
    // The same value again leaves the text alone.
    QTest::keyClicks(row->field(), QStringLiteral("!"));
    row->setValue(QStringLiteral("from the model"));
    EXPECT_EQ(row->field()->text(), QStringLiteral("from the model!"));
}

// A plain picker commits on every choice, including one of the item already selected.
TEST(InspectorPickerRow, ReportsEveryChoiceAtOnceUnfiltered) {
    CommitLog log;
    auto* row = new PickerPropertyRow(QStringLiteral("Process Contents"), QStringLiteral("lax"),
                                      {QStringLiteral("strict"), QStringLiteral("lax"), QStringLiteral("skip")},
                                      log.handler());
    InspectorHost host(row);
    QComboBox* combo = row->popup()->comboBox();
    EXPECT_EQ(itemTitles(combo), (QStringList{"strict", "lax", "skip"}));
    EXPECT_EQ(selectedTitle(combo), QStringLiteral("lax"));
    chooseItem(combo, QStringLiteral("skip"));
    EXPECT_EQ(log.values, std::vector<QString>{QStringLiteral("skip")});
    // The row passes on a choice of the item already shown, too.
    row->setSelection(QStringLiteral("skip"));
    chooseItem(combo, QStringLiteral("skip"));
    EXPECT_EQ(log.values, (std::vector<QString>{QStringLiteral("skip"), QStringLiteral("skip")}));
}

TEST(InspectorPopupPicker, ShowsTitlesAndDeliversOptionValues) {
    CommitLog log;
    // The title "5" is not among the options. "unbounded" is shown as "*" through the title map,
    // and the empty option is shown as a single blank.
    auto* popup = new PopupPickerButton(QStringLiteral("5"), {QStringLiteral("1"), QStringLiteral("unbounded"), ""},
                                        {{QStringLiteral("unbounded"), QStringLiteral("*")}}, log.handler());
    InspectorHost host(popup);
    QComboBox* combo = popup->comboBox();
    EXPECT_EQ(itemTitles(combo), (QStringList{"1", "*", " "}));
    EXPECT_EQ(combo->currentIndex(), -1) << "a title among no options selects nothing";
    EXPECT_EQ(popup->height(), 22);
    chooseItem(combo, QStringLiteral("*"));
    chooseItem(combo, QStringLiteral(" "));
    // A choice hands on the option, not its title: "*" gives "unbounded" and the blank gives an
    // empty string.
    EXPECT_EQ(log.values, (std::vector<QString>{QStringLiteral("unbounded"), QString()}));
    // The items are rebuilt from scratch by every update.
    popup->setItems(QStringLiteral("b"), {QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(itemTitles(combo), (QStringList{"a", "b"}));
    EXPECT_EQ(selectedTitle(combo), QStringLiteral("b"));
}

TEST(InspectorSections, CarryTheirIdentifiersAndLineUpTheirLabels) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    auto* section = new PropertySection(QStringLiteral("Constraints"));
    auto* shortRow = new PropertyRow(QStringLiteral("ab"), QStringLiteral("x"));
    auto* otherRow = new PropertyRow(QStringLiteral("c"), QStringLiteral("y"));
    auto* occurs = new TextFieldPropertyRow(QStringLiteral("minOccurs"), QStringLiteral("0"), {}, {});
    section->addRow(shortRow);
    section->addRow(otherRow);
    section->addRow(occurs);
    // Holds the last value sent by expandedChanged. It starts true, so the first click on the
    // disclosure button sends false and hides the rows.
    bool folded = true;
    auto* collapsible = new CollapsiblePropertySection(QStringLiteral("Facets"), folded);
    QObject::connect(collapsible, &CollapsiblePropertySection::expandedChanged, [&](bool value) { folded = value; });
    auto* facetRow = new PropertyRow(QStringLiteral("Pattern"), QStringLiteral("[a-z]+"));
    collapsible->addRow(facetRow);
    column->addWidget(section);
    column->addWidget(collapsible);
    InspectorHost host(box);

    // Sections are named by appending their title to "composer.properties.section.", and rows by
    // appending their label to "composer.properties.row.".
    EXPECT_EQ(section->objectName(), QStringLiteral("composer.properties.section.Constraints"));
    EXPECT_EQ(occurs->objectName(), QStringLiteral("composer.properties.row.minOccurs"));
    EXPECT_EQ(facetRow->objectName(), QStringLiteral("composer.properties.row.Pattern"));
    EXPECT_EQ(collapsible->objectName(), QStringLiteral("composer.properties.section.Facets"));
    // Labels are held to a minimum width, so the short labels "ab" and "c" start their values at
    // the same x.
    EXPECT_GE(shortRow->labelView()->width(), PropertyLabel::minimumLabelWidth);
    EXPECT_EQ(shortRow->valueLabel()->x(), otherRow->valueLabel()->x()) << "the value columns line up";

    EXPECT_TRUE(facetRow->isVisible());
    clickButton(collapsible->disclosureButton());
    EXPECT_FALSE(folded);
    EXPECT_FALSE(facetRow->isVisible());
    clickButton(collapsible->disclosureButton());
    EXPECT_TRUE(folded);
    EXPECT_TRUE(facetRow->isVisible());
}

// The current type comes first in the menu, followed by the offered types. The edit button
// switches between a pencil, which opens a text field, and a confirm mark, which closes it.
TEST(InspectorTypePicker, OffersTheCurrentTypeFirstAndCommitsTypedNames) {
    CommitLog log;
    auto* row = new TypePickerRow(QStringLiteral("Type"), QStringLiteral("xs:string"), {QStringLiteral("xs:int")},
                                  log.handler());
    InspectorHost host(row);
    QComboBox* combo = row->popup()->comboBox();
    EXPECT_EQ(itemTitles(combo), (QStringList{"xs:string", "xs:int"}));
    EXPECT_EQ(selectedTitle(combo), QStringLiteral("xs:string"));
    EXPECT_EQ(row->editButton()->toolTip(), QStringLiteral("Edit type name manually"));
    EXPECT_EQ(row->objectName(), QStringLiteral("composer.properties.row.Type"));

    // Pencil, then the checkmark with the text unchanged: no call.
    clickButton(row->editButton());
    EXPECT_TRUE(row->isEditing());
    EXPECT_TRUE(row->field()->hasFocus());
    EXPECT_EQ(row->field()->text(), QStringLiteral("xs:string"));
    EXPECT_EQ(row->field()->placeholderText(), QStringLiteral("Type name"));
    EXPECT_EQ(row->editButton()->toolTip(), QStringLiteral("Confirm type name"));
    clickButton(row->editButton());
    EXPECT_FALSE(row->isEditing());
    EXPECT_TRUE(log.values.empty());

    // Pencil, clear, Return: dropped, the menu is back.
    clickButton(row->editButton());
    // An emptied name on Return leaves editing with no commit, and the menu shows again.
    typeInto(row->field(), QString());
    QTest::keyClick(row->field(), Qt::Key_Return);
    EXPECT_FALSE(row->isEditing());
    EXPECT_TRUE(combo->isVisible());
    EXPECT_TRUE(log.values.empty());

    // Pencil, a name between blanks, Return: committed once, trimmed.
    clickButton(row->editButton());
    typeInto(row->field(), QStringLiteral("  tns:Money "));
    QTest::keyClick(row->field(), Qt::Key_Return);
    // The outside click after Return adds no second commit, so the log holds the trimmed name
    // once.
    host.clickElsewhere();
    EXPECT_EQ(log.values, std::vector<QString>{QStringLiteral("tns:Money")});

    // A menu choice goes through at once, untrimmed and unfiltered.
    chooseItem(combo, QStringLiteral("xs:string"));
    EXPECT_EQ(log.values.back(), QStringLiteral("xs:string"));
}

TEST(InspectorTypePicker, AnEmptyTypeIsNotOffered) {
    // An empty current type is left out of the menu, so nothing is selected (index -1).
    auto* row = new TypePickerRow(QStringLiteral("Type"), QString(), {QStringLiteral("xs:int")}, {});
    InspectorHost host(row);
    EXPECT_EQ(itemTitles(row->popup()->comboBox()), QStringList{"xs:int"});
    EXPECT_EQ(row->popup()->comboBox()->currentIndex(), -1);
}

TEST(InspectorPresetPicker, AppendsOtherValuesAndCommitsCustomOnes) {
    CommitLog log;
    const QMap<QString, QString> star{{QStringLiteral("unbounded"), QStringLiteral("*")}};
    auto* row = new PresetPickerRow(QStringLiteral("maxOccurs"), QStringLiteral("5"),
                                    {QStringLiteral("1"), QStringLiteral("unbounded")}, star, log.handler());
    InspectorHost host(row);
    QComboBox* combo = row->popup()->comboBox();
    // A current value that is not a preset ("5") is appended after the presets. After
    // setValue("1") it is gone again, since "1" is itself a preset.
    EXPECT_EQ(itemTitles(combo), (QStringList{"1", "*", "5"}));
    EXPECT_EQ(selectedTitle(combo), QStringLiteral("5"));
    EXPECT_EQ(row->editButton()->toolTip(), QStringLiteral("Enter custom value"));
    chooseItem(combo, QStringLiteral("*"));
    EXPECT_EQ(log.values, std::vector<QString>{QStringLiteral("unbounded")});

    row->setValue(QStringLiteral("1"));
    EXPECT_EQ(itemTitles(combo), (QStringList{"1", "*"}));
    EXPECT_EQ(selectedTitle(combo), QStringLiteral("1"));

    // Pencil, "3", click elsewhere: one call, and the menu returns.
    clickButton(row->editButton());
    EXPECT_TRUE(row->isCustom());
    EXPECT_EQ(row->field()->placeholderText(), QStringLiteral("value"));
    EXPECT_EQ(row->editButton()->toolTip(), QStringLiteral("Confirm value"));
    typeInto(row->field(), QStringLiteral("3"));
    host.clickElsewhere();
    EXPECT_FALSE(row->isCustom());
    EXPECT_TRUE(combo->isVisible());
    EXPECT_EQ(log.values, (std::vector<QString>{QStringLiteral("unbounded"), QStringLiteral("3")}));
}

TEST(InspectorPresetPicker, AnEmptyValueIsOfferedLastAsABlankItem) {
    // Here the empty value is itself a preset with the title "(none)", so it keeps its place first
    // among the items.
    const QMap<QString, QString> none{{QString(), QStringLiteral("(none)")}};
    auto* block = new PresetPickerRow(QStringLiteral("Block"), QString(), {QString(), QStringLiteral("#all")}, none, {});
    // With no preset for the empty value, it is appended last and shown as a single blank, which
    // is then selected.
    auto* odd = new PresetPickerRow(QStringLiteral("minOccurs"), QString(), {QStringLiteral("0"), QStringLiteral("1")},
                                    {}, {});
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->addWidget(block);
    column->addWidget(odd);
    InspectorHost host(box);
    EXPECT_EQ(itemTitles(block->popup()->comboBox()), (QStringList{"(none)", "#all"}));
    EXPECT_EQ(selectedTitle(block->popup()->comboBox()), QStringLiteral("(none)"));
    EXPECT_EQ(itemTitles(odd->popup()->comboBox()), (QStringList{"0", "1", " "}));
    EXPECT_EQ(selectedTitle(odd->popup()->comboBox()), QStringLiteral(" "));
}

TEST(InspectorTextFields, AContextMenuIsNoFocusLoss) {
    // Pasting through the field's context menu: the menu takes the keyboard for a
    // moment, which must neither commit the half-typed text nor move the caret.
    QGuiApplication::clipboard()->setText(QStringLiteral("X"));
    {
        SCOPED_TRACE("text field row");
        CommitLog log;
        auto* row = new TextFieldPropertyRow(QStringLiteral("Default"), {}, QStringLiteral("(none)"), {});
        row->setOnCommit([&log, row](const QString& value) {
            log.values.push_back(value);
            row->setValue(value);
        });
        InspectorHost host(row);
        typeInto(row->field(), QStringLiteral("ab"));
        row->field()->setCursorPosition(1);
        chooseFromContextMenu(row->field(), QStringLiteral("Paste"));
        EXPECT_EQ(row->field()->text(), QStringLiteral("aXb"));
        EXPECT_TRUE(log.values.empty());
        host.clickElsewhere();
        EXPECT_EQ(log.values, std::vector<QString>{QStringLiteral("aXb")});
    }
    {
        // In the type picker, the context menu's brief hold on the keyboard must not end editing
        // mode. The pasted name is committed only on Return.
        SCOPED_TRACE("type picker");
        CommitLog log;
        auto* row = new TypePickerRow(QStringLiteral("Type"), QStringLiteral("xs:string"), {}, log.handler());
        InspectorHost host(row);
        clickButton(row->editButton());
        typeInto(row->field(), QStringLiteral("xs:in"));
        chooseFromContextMenu(row->field(), QStringLiteral("Paste"));
        EXPECT_TRUE(row->isEditing()) << "the menu came back while pasting";
        EXPECT_EQ(row->field()->text(), QStringLiteral("xs:inX"));
        EXPECT_TRUE(log.values.empty());
        QTest::keyClick(row->field(), Qt::Key_Return);
        EXPECT_EQ(log.values, std::vector<QString>{QStringLiteral("xs:inX")});
    }
}
