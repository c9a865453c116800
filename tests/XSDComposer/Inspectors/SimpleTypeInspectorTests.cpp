// The simple type inspector driven as a person drives it, over a real composer: each
// change must reach the schema text as one valid, undoable step.
#include "SimpleTypeTestSupport.h"

#include "XSDComposer/Inspectors/ElementPropertiesView.h"

#include <QLabel>

using namespace XSDComposer;
using namespace vimbo_test;

namespace {

// Looks up the facet's row by name and casts it to a text row. qobject_cast yields null when the
// row is of another kind, such as the whiteSpace picker, so this helper is only called for facets
// typed as text.
TextFieldPropertyRow* facetField(const InspectedSimpleType& shown, std::string_view facet) {
    return qobject_cast<TextFieldPropertyRow*>(shown.view().facetSection()->row(facet));
}

// The facet rows a changeable type shows, in order.
std::vector<std::string> shownFacetRows(const InspectedSimpleType& shown) {
    std::vector<std::string> rows;
    auto* section = shown.view().facetSection();
    if (section->patternRow()->isVisibleTo(&shown.view())) rows.emplace_back("pattern");
    for (auto facet : SimpleTypeFacetSection::facetNames)
        if (facet != "pattern" && section->row(facet)->isVisibleTo(&shown.view())) rows.emplace_back(facet);
    return rows;
}

} // namespace

// Only the local name decides the category: "unsignedByte" with no prefix is numeric, and
// "tns:token" counts as stringLike whatever the prefix. In "a::b:hexBinary" only the text after
// the last colon decides. Matching is case sensitive, so "XS:STRING" and "xs:String" fall to
// other. Built-in names outside the facet groups, user types, no base, an empty name and a bare
// ":" all give other.
TEST(SimpleTypeInspector, FacetCategoryOfABaseType) {
    struct Case {
        std::optional<std::string> base;
        FacetCategory category;
    };
    const Case cases[] = {
        {"xs:decimal", FacetCategory::numeric},  {"unsignedByte", FacetCategory::numeric},
        {"xs:gMonthDay", FacetCategory::dateTime}, {"xs:boolean", FacetCategory::boolean},
        {"tns:token", FacetCategory::stringLike}, {"a::b:hexBinary", FacetCategory::stringLike},
        {"xs:ENTITY", FacetCategory::other},     {"xs:anySimpleType", FacetCategory::other},
        {"tns:MyType", FacetCategory::other},    {std::nullopt, FacetCategory::other},
        {"XS:STRING", FacetCategory::other},     {"xs:String", FacetCategory::other},
        {":", FacetCategory::other},             {"", FacetCategory::other},
    };
    // The streamed base names the failing case; value_or labels the case that has no base at all.
    for (const auto& c : cases)
        EXPECT_EQ(SimpleTypePropertiesView::facetCategory(c.base), c.category) << c.base.value_or("(none)");
}

// Code as loaded: a string restriction, with the facet section open and the enumeration section
// folded by default.
TEST(SimpleTypeInspector, ARestrictionShowsGeneralFacetsAndFoldedEnumerations) {
    InspectedSimpleType shown(simpleTypeSchema);
    auto& view = shown.view();
    EXPECT_TRUE(view.isFacetsExpanded());
    EXPECT_FALSE(view.isEnumerationsExpanded());
    EXPECT_EQ(view.nameRow()->field()->text(), QStringLiteral("Code"));
    EXPECT_EQ(view.variantRow()->selection(), QStringLiteral("Restriction"));
    EXPECT_EQ(view.variantRow()->popup()->options(),
              (QStringList{QStringLiteral("Restriction"), QStringLiteral("List"), QStringLiteral("Union")}));
    ASSERT_TRUE(view.baseTypeRow()->isVisibleTo(&view));
    EXPECT_EQ(view.baseTypeRow()->currentType(), QStringLiteral("xs:string"));

    // A string base offers lengths and whiteSpace, but no digits or bounds; minLength is absent,
    // so it shows an empty field with the "(none)" placeholder.
    EXPECT_EQ(shownFacetRows(shown), (std::vector<std::string>{"pattern", "minLength", "maxLength", "whiteSpace"}));
    EXPECT_EQ(facetField(shown, "maxLength")->field()->text(), QStringLiteral("5"));
    EXPECT_TRUE(facetField(shown, "minLength")->field()->text().isEmpty());
    EXPECT_EQ(facetField(shown, "minLength")->field()->placeholderText(), QStringLiteral("(none)"));
    // The pattern shown is the one an edit rewrites: the first of the two.
    EXPECT_EQ(view.facetSection()->patternRow()->patternField()->text(), QStringLiteral("[A-Z]+"));

    auto* enumerations = view.enumerationSection();
    ASSERT_TRUE(enumerations->isVisibleTo(&view));
    // The object name carries the value count, and both equal "A" values count, so the three
    // values give 3.
    EXPECT_EQ(enumerations->section()->objectName(), QStringLiteral("composer.properties.section.Enumerations (3)"));
    EXPECT_FALSE(enumerations->section()->isExpanded());
    // Union and list sections are hidden while the variant is Restriction.
    EXPECT_FALSE(view.unionSection()->isVisibleTo(&view));
    EXPECT_FALSE(view.listSection()->isVisibleTo(&view));

    // A decimal offers digits and bounds, no lengths.
    shown.select("simpleType:Amount");
    // Amount has no pattern, so the pattern field is empty and the test row beside it stays
    // hidden.
    EXPECT_EQ(shownFacetRows(shown),
              (std::vector<std::string>{"pattern", "totalDigits", "fractionDigits", "minInclusive", "maxInclusive",
                                        "minExclusive", "maxExclusive", "whiteSpace"}));
    EXPECT_EQ(facetField(shown, "totalDigits")->field()->text(), QStringLiteral("8"));
    EXPECT_TRUE(view.facetSection()->patternRow()->patternField()->text().isEmpty());
    EXPECT_FALSE(view.facetSection()->patternRow()->testRow()->isVisibleTo(&view));
}

// Each facet edit is watched on its own and must make exactly one valid undo step named after the
// facet.
TEST(SimpleTypeInspector, FacetEditsAreWrittenAsEnteredAndEmptiedOnesRemoved) {
    InspectedSimpleType shown(simpleTypeSchema);
    {
        EditWatch watch(shown.composer);
        // The typed " 7 " is trimmed, so "7" is written and the field shows "7".
        enter(facetField(shown, "maxLength")->field(), QStringLiteral(" 7 "));
        EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Change maxLength")));
        EXPECT_TRUE(holds(shown.text(), "<xs:maxLength value=\"7\"/>"));
        EXPECT_EQ(facetField(shown, "maxLength")->field()->text(), QStringLiteral("7"));
    }
    {
        EditWatch watch(shown.composer);
        // Committing an empty field removes the whole facet element, not just its value.
        enter(facetField(shown, "maxLength")->field(), QString());
        EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Change maxLength")));
        EXPECT_EQ(shown.text().find("maxLength"), std::string::npos);
    }
    {
        EditWatch watch(shown.composer);
        auto* whiteSpace = qobject_cast<PickerPropertyRow*>(shown.view().facetSection()->row("whiteSpace"));
        chooseItem(whiteSpace->popup()->comboBox(), QStringLiteral("collapse"));
        EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Change whiteSpace")));
        EXPECT_TRUE(holds(shown.text(), "<xs:whiteSpace value=\"collapse\"/>"));
        EXPECT_EQ(whiteSpace->selection(), QStringLiteral("collapse"));
    }
    {
        EditWatch watch(shown.composer);
        auto* whiteSpace = qobject_cast<PickerPropertyRow*>(shown.view().facetSection()->row("whiteSpace"));
        // The blank picker item removes whiteSpace, just as an emptied text field removes its
        // facet.
        chooseItem(whiteSpace->popup()->comboBox(), QStringLiteral(" "));
        EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Change whiteSpace")));
        EXPECT_EQ(shown.text().find("whiteSpace"), std::string::npos);
    }
    // Not validated: a length that is no number is written as typed, and the field
    // shows what the schema now holds instead of going blank.
    {
        EditWatch watch(shown.composer);
        // One step is counted but the schema is invalid, which is why oneValidStep is not used
        // here.
        enter(facetField(shown, "minLength")->field(), QStringLiteral("two"));
        EXPECT_EQ(watch.newSteps(), 1);
        EXPECT_TRUE(holds(shown.text(), "<xs:minLength value=\"two\"/>"));
        EXPECT_FALSE(isValidSchema(shown.text()));
        EXPECT_EQ(facetField(shown, "minLength")->field()->text(), QStringLiteral("two"));
    }
}

// Code holds two patterns; only the first is shown and edited.
TEST(SimpleTypeInspector, EditingTheShownPatternKeepsTheOtherPatterns) {
    InspectedSimpleType shown(simpleTypeSchema);
    auto* row = shown.view().facetSection()->patternRow();
    {
        EditWatch watch(shown.composer);
        // Focus, End and the typed "x " append to "[A-Z]+", and Return commits.
        row->patternField()->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(row->patternField(), Qt::Key_End);
        QTest::keyClicks(row->patternField(), QStringLiteral("x "));
        QTest::keyClick(row->patternField(), Qt::Key_Return);
        EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Change pattern")));
        // The written value is trimmed to "[A-Z]+x", and the second pattern stays right after it.
        EXPECT_TRUE(holds(shown.text(), "<xs:pattern value=\"[A-Z]+x\"/>\n            <xs:pattern value=\"[0-9]+\"/>"));
        // Typed blanks stay while the field has the focus.
        EXPECT_EQ(row->patternField()->text(), QStringLiteral("[A-Z]+x "));
    }
    {
        // Emptied: the shown pattern goes, the other stays and is shown next.
        EditWatch watch(shown.composer);
        // Committing an empty field removes the first pattern only.
        enter(row->patternField(), QString());
        EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Change pattern")));
        EXPECT_EQ(shown.text().find("[A-Z]+x"), std::string::npos);
        EXPECT_TRUE(holds(shown.text(), "<xs:pattern value=\"[0-9]+\"/>"));
        // Leaving the field commits nothing more (the other pattern stays) and shows
        // the pattern now first.
        row->testField()->setFocus(Qt::MouseFocusReason);
        // Moving the focus to the test field adds no step, and the pattern field now shows
        // "[0-9]+".
        EXPECT_EQ(watch.newSteps(), 1);
        EXPECT_TRUE(holds(shown.text(), "<xs:pattern value=\"[0-9]+\"/>"));
        EXPECT_EQ(row->patternField()->text(), QStringLiteral("[0-9]+"));
        // Two undos, one for each block's step, bring back "[A-Z]+" as the shown pattern.
        shown.composer.undoStack.undo();
        shown.composer.undoStack.undo();
        EXPECT_EQ(row->patternField()->text(), QStringLiteral("[A-Z]+"));
    }
    // An invalid pattern is written all the same; the mark shows it; the test value is
    // matched as a whole value.
    {
        // The unclosed bracket is still written into the schema, and the row's mark reports it as
        // invalid.
        enter(row->patternField(), QStringLiteral("[0-9"));
        EXPECT_TRUE(holds(shown.text(), "<xs:pattern value=\"[0-9\"/>"));
        EXPECT_EQ(row->validityShown(), PatternCheck::Validity::invalid);
        enter(row->patternField(), QStringLiteral("[0-9]+"));
        // "12a" does not match "[0-9]+" because the whole value must match, while "12" does.
        typeInto(row->testField(), QStringLiteral("12a"));
        EXPECT_EQ(row->testShown(), PatternCheck::Test::noMatch);
        typeInto(row->testField(), QStringLiteral("12"));
        EXPECT_EQ(row->testShown(), PatternCheck::Test::match);
        // With both patterns now "[0-9]+" the schema is valid again.
        EXPECT_TRUE(isValidSchema(shown.text()));
    }
}

// Switching between Restriction, Union and List must give one undo step each and open no dialog.
TEST(SimpleTypeInspector, SwitchingTheVariantIsOneUndoableStepWithoutAlert) {
    InspectedSimpleType shown(simpleTypeSchema);
    auto& view = shown.view();
    const std::string original = shown.text();
    {
        // Choosing the variant already shown changes nothing.
        EditWatch watch(shown.composer);
        // Choosing the selected variant again records no step and leaves the text unchanged.
        chooseItem(view.variantRow()->popup()->comboBox(), QStringLiteral("Restriction"));
        EXPECT_EQ(watch.newSteps(), 0);
        EXPECT_FALSE(watch.changed());
    }
    {
        EditWatch watch(shown.composer);
        chooseItem(view.variantRow()->popup()->comboBox(), QStringLiteral("Union"));
        // No modal dialog may be open after the switch, even though enumerations are dropped.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Change Variant")));
        // The union takes the old base xs:string as its only member type and sits right after the
        // annotation, which is kept.
        EXPECT_TRUE(holds(shown.text(), "</xs:annotation>\n        <xs:union memberTypes=\"xs:string\"/>"));
        EXPECT_EQ(shown.text().find("enumeration"), std::string::npos);
        EXPECT_EQ(view.variantRow()->selection(), QStringLiteral("Union"));
        EXPECT_FALSE(view.baseTypeRow()->isVisibleTo(&view));
        EXPECT_FALSE(view.facetSection()->isVisibleTo(&view));
        EXPECT_FALSE(view.enumerationSection()->isVisibleTo(&view));
        ASSERT_TRUE(view.unionSection()->isVisibleTo(&view));
        // One named member gives one remove button; index 1 returns null.
        EXPECT_NE(view.removeMemberButton(0), nullptr);
        EXPECT_EQ(view.removeMemberButton(1), nullptr);
    }
    {
        EditWatch watch(shown.composer);
        // The list takes xs:string as its item type, carried over from the union member.
        chooseItem(view.variantRow()->popup()->comboBox(), QStringLiteral("List"));
        EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Change Variant")));
        ASSERT_TRUE(view.listSection()->isVisibleTo(&view));
        EXPECT_EQ(view.itemTypeRow()->currentType(), QStringLiteral("xs:string"));
        EXPECT_FALSE(view.unionSection()->isVisibleTo(&view));
    }
    // One undo per switch gives everything back: facets, enumerations, annotations.
    shown.composer.undoStack.undo();
    shown.composer.undoStack.undo();
    EXPECT_EQ(shown.text(), original);
    EXPECT_TRUE(view.facetSection()->isVisibleTo(&view));
    EXPECT_EQ(view.variantRow()->selection(), QStringLiteral("Restriction"));
}

// Base and item types are changed through their picker combo boxes, each as one named step.
TEST(SimpleTypeInspector, BaseAndItemTypesComeFromTheirPickers) {
    InspectedSimpleType shown(simpleTypeSchema);
    auto& view = shown.view();
    {
        EditWatch watch(shown.composer);
        chooseItem(view.baseTypeRow()->popup()->comboBox(), QStringLiteral("xs:decimal"));
        EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Change Base Type")));
        // Base xs:decimal is written in place of xs:string in the same restriction.
        EXPECT_TRUE(holds(shown.text(), "<xs:restriction base=\"xs:decimal\">"));
        // The rows follow the new base at once; the length stays in the schema unseen.
        EXPECT_EQ(shownFacetRows(shown),
                  (std::vector<std::string>{"pattern", "totalDigits", "fractionDigits", "minInclusive",
                                            "maxInclusive", "minExclusive", "maxExclusive", "whiteSpace"}));
        // maxLength no longer has a row under a decimal base, but it is kept in the text rather
        // than removed.
        EXPECT_TRUE(holds(shown.text(), "<xs:maxLength value=\"5\"/>"));
    }
    // Codes is a list, so the base type row hides and the item type picker shows its tns:Code.
    shown.select("simpleType:Codes");
    EXPECT_FALSE(view.baseTypeRow()->isVisibleTo(&view));
    ASSERT_TRUE(view.listSection()->isVisibleTo(&view));
    EXPECT_EQ(view.itemTypeRow()->currentType(), QStringLiteral("tns:Code"));
    {
        EditWatch watch(shown.composer);
        chooseItem(view.itemTypeRow()->popup()->comboBox(), QStringLiteral("xs:int"));
        EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Change Item Type")));
        // The new item type replaces the old one in the list element, and the picker shows it.
        EXPECT_TRUE(holds(shown.text(), "<xs:list itemType=\"xs:int\"/>"));
        EXPECT_EQ(view.itemTypeRow()->currentType(), QStringLiteral("xs:int"));
    }
}

// Either starts with named members xs:int and xs:date plus one inline member.
TEST(SimpleTypeInspector, UnionMembersAreRemovedAndAdded) {
    InspectedSimpleType shown(simpleTypeSchema, "simpleType:Either");
    auto& view = shown.view();
    ASSERT_TRUE(view.unionSection()->isVisibleTo(&view));
    EXPECT_EQ(view.variantRow()->selection(), QStringLiteral("Union"));
    // Remove buttons exist only for named members: indexes 0 and 1, with none at 2.
    ASSERT_NE(view.removeMemberButton(1), nullptr);
    EXPECT_EQ(view.removeMemberButton(2), nullptr);
    EXPECT_EQ(view.removeMemberButton(0)->toolTip(), QStringLiteral("Remove member type"));
    // The inline member is shown as exactly one visible "(inline type)" label and has no remove
    // button.
    const auto inlineLines = view.unionSection()->findChildren<QLabel*>();
    EXPECT_EQ(std::count_if(inlineLines.begin(), inlineLines.end(),
                            [&](QLabel* l) { return l->isVisibleTo(&view) && l->text() == "(inline type)"; }),
              1);
    {
        EditWatch watch(shown.composer);
        // Removing index 0 drops xs:int and leaves "xs:date".
        clickButton(view.removeMemberButton(0));
        EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Change Member Types")));
        EXPECT_TRUE(holds(shown.text(), "<xs:union memberTypes=\"xs:date\">"));
    }
    {
        EditWatch watch(shown.composer);
        // Adding a name already present is allowed and gives "xs:date xs:date".
        chooseItem(view.addMemberRow()->popup()->comboBox(), QStringLiteral("xs:date"));
        EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Change Member Types")));
        EXPECT_TRUE(holds(shown.text(), "<xs:union memberTypes=\"xs:date xs:date\">"));
    }
    // Removes the second xs:date without watching, leaving one named member.
    clickButton(view.removeMemberButton(1));
    {
        // The last named member goes: no memberTypes, the anonymous member stays.
        EditWatch watch(shown.composer);
        // With the last named member gone the memberTypes attribute is dropped, while the inline
        // simpleType stays. No remove button is left, and the add row stays visible.
        clickButton(view.removeMemberButton(0));
        EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Change Member Types")));
        EXPECT_TRUE(holds(shown.text(), "<xs:union>\n            <xs:simpleType>"));
        EXPECT_EQ(view.removeMemberButton(0), nullptr);
        EXPECT_TRUE(view.addMemberRow()->isVisibleTo(&view));
    }
}

namespace {

// Whether the schema holds the enumeration value with this documentation inside it.
::testing::AssertionResult documented(const InspectedSimpleType& shown, std::string_view value,
                                      std::string_view documentation) {
    // Builds the opening of an enumeration that has this value and documentation and checks for it
    // with holdsCompact. Only the text up to the documentation's end tag is matched.
    return holdsCompact(shown.text(), "<xs:enumeration value=\"" + std::string(value) +
                                          "\"><xs:annotation><xs:documentation>" + std::string(documentation) +
                                          "</xs:documentation>");
}

} // namespace

// Code's values are A (Alpha), B and A (Second A).
TEST(SimpleTypeInspector, RemovingOneOfTwoEqualValuesKeepsTheOthersAnnotation) {
    InspectedSimpleType shown(simpleTypeSchema);
    auto* section = shown.view().enumerationSection();
    clickButton(section->section()->disclosureButton());
    EXPECT_TRUE(shown.view().isEnumerationsExpanded());
    EditWatch watch(shown.composer);
    // Row 0 is the documented "Alpha" value. Removal goes by position, so the later equal "A" and
    // its "Second A" note stay.
    clickButton(section->valueRow(0).remove);
    EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Change Enumerations")));
    EXPECT_EQ(shown.text().find("Alpha"), std::string::npos);
    EXPECT_TRUE(documented(shown, "A", "Second A"));
    EXPECT_EQ(section->enumerations(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(section->section()->objectName(), QStringLiteral("composer.properties.section.Enumerations (2)"));
}

// Moves and edits go by row, so each value's documentation travels with it.
TEST(SimpleTypeInspector, EnumerationEditsKeepEachValuesAnnotation) {
    InspectedSimpleType shown(simpleTypeSchema);
    auto* section = shown.view().enumerationSection();
    clickButton(section->section()->disclosureButton());
    {
        EditWatch watch(shown.composer);
        // Moving row 2 up turns A, B, A into A, A, B, and Alpha still comes before Second A in the
        // text.
        clickButton(section->valueRow(2).moveUp);

        EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Change Enumerations")));
        EXPECT_EQ(section->enumerations(), (std::vector<std::string>{"A", "A", "B"}));
        EXPECT_TRUE(documented(shown, "A", "Alpha"));
        EXPECT_TRUE(documented(shown, "A", "Second A"));
        EXPECT_LT(shown.text().find("Alpha"), shown.text().find("Second A"));
    }
    {
        EditWatch watch(shown.composer);
        // Moving row 0 down swaps the two A's, so Second A now comes first in the text.
        clickButton(section->valueRow(0).moveDown);
        EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Change Enumerations")));
        EXPECT_LT(shown.text().find("Second A"), shown.text().find("Alpha"));
    }
    {
        // An edited value keeps its documentation.
        EditWatch watch(shown.composer);
        // Row 1 is now the A documented "Alpha"; a double click opens its in-place editor.
        const auto& row = section->valueRow(1);
        QTest::mouseDClick(row.value, Qt::LeftButton);
        enter(row.editor, QStringLiteral("Z"));
        EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Change Enumerations")));
        EXPECT_TRUE(documented(shown, "Z", "Alpha"));
    }
    {
        EditWatch watch(shown.composer);
        // The new value is trimmed to "small" and appended last, with no annotation. The field is
        // cleared for the next value.
        enter(section->newValueField(), QStringLiteral("  small  "));
        EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Change Enumerations")));
        EXPECT_TRUE(holds(shown.text(), "<xs:enumeration value=\"small\"/>\n        </xs:restriction>"));
        EXPECT_TRUE(documented(shown, "A", "Second A"));
        EXPECT_TRUE(documented(shown, "Z", "Alpha"));
        EXPECT_TRUE(section->newValueField()->text().isEmpty());
        EXPECT_EQ(section->enumerations(), (std::vector<std::string>{"A", "Z", "B", "small"}));
    }
    shown.save(QStringLiteral("simple-type-enumerations.png"));
}

// Whether facets and enumerations are open is kept by the view, not by each type, so the flags
// hold across a change of selection.
TEST(SimpleTypeInspector, SectionFlagsCarryOverBetweenSimpleTypes) {
    InspectedSimpleType shown(simpleTypeSchema);
    auto& view = shown.view();
    clickButton(view.facetSection()->editableSection()->disclosureButton());
    EXPECT_FALSE(view.isFacetsExpanded());
    clickButton(view.enumerationSection()->section()->disclosureButton());
    shown.select("simpleType:Amount");
    EXPECT_FALSE(view.isFacetsExpanded());
    EXPECT_FALSE(view.facetSection()->editableSection()->isExpanded());
    EXPECT_TRUE(view.enumerationSection()->section()->isExpanded());
    // Amount has no enumerations, so its section title counts 0 while staying expanded.
    EXPECT_EQ(view.enumerationSection()->section()->objectName(),
              QStringLiteral("composer.properties.section.Enumerations (0)"));
}

TEST(SimpleTypeInspector, ReadOnlyTypesShowPlainValuesAndNoEmptySections) {
    InspectedSimpleType shown(simpleTypeSchema);
    auto& view = shown.view();
    // Marks the global node read-only and hands it straight to the view, bypassing the selection.
    auto showReadOnly = [&](std::string_view key) {
        auto node = shown.composer.global(key);
        ComposerState::markReadOnly(node);
        view.setNode(node);
    };
    showReadOnly("simpleType:Code");
    // Name and variant rows and the editable sections hide; a read-only facet section shows plain
    // values instead.
    EXPECT_FALSE(view.nameRow()->isVisibleTo(&view));
    EXPECT_FALSE(view.variantRow()->isVisibleTo(&view));
    EXPECT_FALSE(view.facetSection()->editableSection()->isVisibleTo(&view));
    EXPECT_FALSE(view.enumerationSection()->isVisibleTo(&view));
    auto* facets = view.facetSection();
    ASSERT_TRUE(facets->readOnlySection()->isVisibleTo(&view));
    // Only facets present in the schema get a read-only row: maxLength and pattern show, while
    // absent minLength does not.
    EXPECT_EQ(facets->readOnlyRow("maxLength")->value(), QStringLiteral("5"));
    EXPECT_TRUE(facets->readOnlyRow("pattern")->isVisibleTo(&view));
    EXPECT_FALSE(facets->readOnlyRow("minLength")->isVisibleTo(&view));
    ASSERT_TRUE(view.readOnlyEnumerationSection()->isVisibleTo(&view));
    EXPECT_EQ(view.readOnlyEnumerationSection()->objectName(),
              QStringLiteral("composer.properties.section.Enumerations (3)"));

    showReadOnly("simpleType:Either");
    EXPECT_FALSE(view.unionSection()->isVisibleTo(&view));
    ASSERT_TRUE(view.readOnlyUnionSection()->isVisibleTo(&view));
    // Collects the visible member labels, skipping the section title. Named members come in schema
    // order, then the inline one.
    QStringList lines;
    for (auto* label : view.readOnlyUnionSection()->findChildren<QLabel*>())
        if (label->isVisibleTo(&view) && label != view.readOnlyUnionSection()->titleLabel()) lines << label->text();
    EXPECT_EQ(lines, (QStringList{"xs:int", "xs:date", "(inline type)"}));

    // A read-only list keeps its section but hides the item type picker, and shows no facets.
    showReadOnly("simpleType:Codes");
    EXPECT_TRUE(view.listSection()->isVisibleTo(&view));
    EXPECT_FALSE(view.itemTypeRow()->isVisibleTo(&view));
    EXPECT_FALSE(view.facetSection()->isVisibleTo(&view));
}

// The screenshots show a test value against the valid pattern, then an invalid pattern typed
// without Return.
TEST(SimpleTypeInspector, Screenshot) {
    InspectedSimpleType shown(simpleTypeSchema);
    auto* row = shown.view().facetSection()->patternRow();
    typeInto(row->testField(), QStringLiteral("ABC"));
    clickButton(shown.view().enumerationSection()->section()->disclosureButton());
    shown.save(QStringLiteral("simple-type-inspector.png"));
    typeInto(row->patternField(), QStringLiteral("[A-Z]+("));
    shown.save(QStringLiteral("simple-type-pattern-invalid.png"));
}

// 4000 values are more than the section shows; it lists the first 1000 and says how many exist.
TEST(SimpleTypeInspector, AVeryLongValueListShowsItsFirstValuesAndSaysSo) {
    std::string values;
    for (int i = 0; i < 4000; ++i) values += "<xs:enumeration value=\"v" + std::to_string(i) + "\"/>";
    InspectedSimpleType shown(
        schemaDocument("<xs:simpleType name=\"Code\"><xs:restriction base=\"xs:token\">" + values +
                       "</xs:restriction></xs:simpleType>"));
    auto* section = shown.view().enumerationSection();
    clickButton(section->section()->disclosureButton());
    EXPECT_EQ(section->section()->objectName(), QStringLiteral("composer.properties.section.Enumerations (4000)"));
    ASSERT_TRUE(section->moreValuesLabel()->isVisibleTo(&shown.view()));
    EXPECT_EQ(section->moreValuesLabel()->text(), QStringLiteral("Showing the first 1000 of 4000 values."));
    EXPECT_TRUE(section->valueRow(999).row->isVisibleTo(&shown.view()));
    // The last shown row can still move down because hidden values follow it.
    EXPECT_TRUE(section->valueRow(999).moveDown->isEnabled());

    // The values not shown stay, and a new one still goes at the end.
    EditWatch watch(shown.composer);
    // A new value goes after v3999, the last stored value, not after the last shown row, and the
    // count in the label becomes 4001.
    enter(section->newValueField(), QStringLiteral("last"));
    EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Change Enumerations")));
    EXPECT_TRUE(holdsCompact(shown.text(), "<xs:enumeration value=\"v3999\"/><xs:enumeration value=\"last\"/>"));
    EXPECT_EQ(section->moreValuesLabel()->text(), QStringLiteral("Showing the first 1000 of 4001 values."));
}

// Pattern text typed but not committed must be dropped when another simple type is selected.
TEST(SimpleTypeInspector, APatternTypedForOneTypeNeverReachesAnother) {
    InspectedSimpleType shown(simpleTypeSchema);
    auto* row = shown.view().facetSection()->patternRow();
    const std::string before = shown.text();
    typeInto(row->patternField(), QStringLiteral("[a-z]+"));
    // Another simple type is selected while the field still has the focus.
    shown.select("simpleType:Amount");
    // The field is cleared for Amount, which has no pattern, while still holding the focus.
    EXPECT_TRUE(row->patternField()->text().isEmpty());
    // Losing the focus afterwards writes nothing to either type, and the undo stack stays empty.
    shown.host.clickElsewhere();
    EXPECT_EQ(shown.text(), before);
    EXPECT_EQ(shown.composer.undoStack.count(), 0);
}


// Both types hold the same values, so only the node, not the value, can tell which type an edit
// belongs to.
TEST(SimpleTypeInspector, AValueEditedForOneTypeNeverReachesAnotherWithEqualValues) {
    InspectedSimpleType shown(schemaDocument(R"(
<xs:simpleType name="Code"><xs:restriction base="xs:token">
  <xs:enumeration value="A"/><xs:enumeration value="B"/></xs:restriction></xs:simpleType>
<xs:simpleType name="Other"><xs:restriction base="xs:token">
  <xs:enumeration value="A"/><xs:enumeration value="B"/></xs:restriction></xs:simpleType>)"));
    auto* section = shown.view().enumerationSection();
    clickButton(section->section()->disclosureButton());
    const std::string before = shown.text();
    const auto& row = section->valueRow(1);
    QTest::mouseDClick(row.value, Qt::LeftButton);
    ASSERT_TRUE(row.editor->isVisible());
    QTest::keyClicks(row.editor, QStringLiteral("Z"));
    // Another type with the same values is selected while the value is being edited.
    shown.select("simpleType:Other");
    // Selecting Other hides the open in-place editor, and the typed "Z" is dropped.
    EXPECT_FALSE(row.editor->isVisibleTo(&shown.view()));
    shown.host.clickElsewhere();
    EXPECT_EQ(shown.text(), before);
    EXPECT_EQ(shown.composer.undoStack.count(), 0);

    // Edited and committed on the type shown, the value goes to that type.
    QTest::mouseDClick(row.value, Qt::LeftButton);
    enter(row.editor, QStringLiteral("Z"));
    EXPECT_TRUE(holdsCompact(shown.text(), "name=\"Other\"><xs:restriction base=\"xs:token\"><xs:enumeration value=\"A\"/>"
                                           "<xs:enumeration value=\"Z\"/>"));
    EXPECT_TRUE(holdsCompact(shown.text(), "name=\"Code\"><xs:restriction base=\"xs:token\"><xs:enumeration value=\"A\"/>"
                                           "<xs:enumeration value=\"B\"/>"));
}

TEST(SimpleTypeInspector, TextBeingTypedIsDroppedWhenANodeOfAnotherKindIsSelected) {
    // Written while the panel changed over to the element's inspector, the text
    // selected the type's rebuilt node under it: two inspectors stood in the panel,
    // and the one in use held the element of the tree before, so edits made in it
    // were lost.
    const std::string schema = schemaDocument(R"(
<xs:simpleType name="Code"><xs:restriction base="xs:token">
  <xs:enumeration value="A"/><xs:enumeration value="B"/></xs:restriction></xs:simpleType>
<xs:element name="hello" type="xs:string"/>)");
    // Leaves pattern text typed but not committed.
    auto typeInPattern = [](InspectedSimpleType& shown) {
        typeInto(shown.view().facetSection()->patternRow()->patternField(), QStringLiteral("[a-z]+"));
    };
    // Leaves an in-place enumeration edit open with typed text not committed.
    auto editValueInPlace = [](InspectedSimpleType& shown) {
        auto* section = shown.view().enumerationSection();
        clickButton(section->section()->disclosureButton());
        QTest::mouseDClick(section->valueRow(1).value, Qt::LeftButton);
        ASSERT_TRUE(section->valueRow(1).editor->isVisible());
        QTest::keyClicks(section->valueRow(1).editor, QStringLiteral("Z"));
    };
    // Each way of leaving text pending is run on its own fresh composer.
    for (const auto& type : {std::function<void(InspectedSimpleType&)>(typeInPattern),
                             std::function<void(InspectedSimpleType&)>(editValueInPlace)}) {
        InspectedSimpleType shown(schema);
        type(shown);
        const std::string before = shown.text();
        // Selecting an element swaps the simple type inspector for the element inspector.
        shown.select("element:hello");
        EXPECT_EQ(shown.text(), before);
        EXPECT_EQ(shown.composer.undoStack.count(), 0);
        // Exactly one inspector may be visible in the panel after the swap.
        int shownInspectors = 0;
        for (auto* inspector : shown.panel->findChildren<NodeInspector*>())
            if (inspector->isVisibleTo(shown.panel)) ++shownInspectors;
        EXPECT_EQ(shownInspectors, 1);
        auto* element = qobject_cast<ElementPropertiesView*>(shown.panel->inspector());
        ASSERT_NE(element, nullptr);
        // The element inspector must be bound to the node now selected, so its edits land there.
        EXPECT_EQ(element->node(), shown.composer.state.selectedNode());
        enter(element->defaultField()->field(), QStringLiteral("hi"));
        // The default is written onto the selected element, proving edits in the visible inspector
        // reach the schema.
        EXPECT_TRUE(holds(shown.text(), "<xs:element default=\"hi\" name=\"hello\" type=\"xs:string\"/>"));
    }
}
