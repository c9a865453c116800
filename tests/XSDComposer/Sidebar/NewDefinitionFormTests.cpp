// The new-definition sheet's decisions, without its widgets: the proposed name, the
// checks while typing, the manual base type and the config "Create" hands back; and
// every kind of definition it can configure, added to a schema, keeps the schema valid.
#include "../Operations/OperationsTestSupport.h"

#include "XSDComposer/Sidebar/NewDefinitionForm.h"

#include <gtest/gtest.h>

using namespace XSDComposer;
using namespace vimbo_test;
using Names = std::unordered_set<std::string>;

namespace {

// Builds the form the way the sheet does before it appears: taken names and available complex type
// names go in, then prepareForShowing runs. The tests rely on the shown form already carrying the
// proposed name and, when types are available, the first of them as base type.
NewDefinitionForm shownForm(SchemaNodeKind kind, Names existing = {}, std::vector<std::string> available = {}) {
    NewDefinitionForm form(kind, std::move(existing), std::move(available));
    form.prepareForShowing();
    return form;
}

} // namespace

// The proposed name is the kind's stem if it is free, otherwise the stem followed by the smallest
// number from 2 up that is not taken. For example, with newElement and newElement3 taken, 2 is the
// first free number, so the result is newElement2. A sequence has no definition stem of its own
// and falls back to newItem.
TEST(NewDefinitionForm, DefaultNamesTakeTheFirstFreeNumberedStem) {
    struct Case {
        SchemaNodeKind kind;
        Names existing;
        std::string expected;
    };
    // Each row gives a kind, the names already in the schema, and the name expected for that kind.
    const Case cases[] = {
        {SchemaNodeKind::complexType, {}, "NewComplexType"},
        {SchemaNodeKind::complexType, {"NewComplexType", "NewComplexType2"}, "NewComplexType3"},
        // Exact comparison: another case does not take the name.
        {SchemaNodeKind::complexType, {"newcomplextype"}, "NewComplexType"},
        // A gap is filled; names of other kinds count as taken.
        {SchemaNodeKind::element, {"newElement", "newElement3"}, "newElement2"},
        {SchemaNodeKind::simpleType, {"other"}, "NewSimpleType"},
        {SchemaNodeKind::group, {"NewGroup"}, "NewGroup2"},
        {SchemaNodeKind::attributeGroup, {}, "NewAttributeGroup"},
        {SchemaNodeKind::attribute, {"newAttribute"}, "newAttribute2"},
        {SchemaNodeKind::sequence, {}, "newItem"},
    };
    // Checks the static defaultName and a freshly shown form against each other. It also checks
    // that the proposed name always passes validation, so "Create" is enabled from the start.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(NewDefinitionForm::defaultName(row.kind, row.existing), row.expected);
        auto form = shownForm(row.kind, row.existing);
        EXPECT_EQ(form.name, row.expected);
        EXPECT_TRUE(form.isValid());
    }
}

// Empty and blank-only names are invalid but show no message. A taken name has its own message,
// and anything else that is not a plain, unprefixed XML name gets the generic one.
TEST(NewDefinitionForm, NamesAreCheckedAsTyped) {
    struct Case {
        std::string name;
        std::string message;
        bool valid;
    };
    const Case cases[] = {
        {"", "", false},
        {" \t ", "", false}, // blanks only: no message, yet nothing to create
        {"taken", "A definition named \"taken\" already exists.", false},
        {" free", "Invalid XML name.", false}, // untrimmed, so the blank fails
        {"free ", "Invalid XML name.", false},
        {"tns:free", "Invalid XML name.", false},
        {"1st", "Invalid XML name.", false},
        {"a b", "Invalid XML name.", false},
        {"Taken", "", true}, // case-sensitive
        {"_x-1.y", "", true},
        {"\xE0\xB8\x81\xE0\xB8\xB2\xE0\xB8\xA3", "", true}, // a Thai word
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh form per row, with "taken" as the only existing name, so no row depends on what
        // an earlier row typed.
        auto form = shownForm(SchemaNodeKind::element, {"taken"});
        form.name = row.name;
        EXPECT_EQ(form.validationMessage(), row.message);
        EXPECT_EQ(form.isValid(), row.valid);
    }
}

// A complex type derived by extension or restriction needs a base type. The row shows a picker
// when there are types to pick from, and a text field otherwise.
TEST(NewDefinitionForm, DerivedComplexTypesNeedABaseType) {
    // With types to choose from, a derived type starts valid on the first of them.
    auto withTypes = shownForm(SchemaNodeKind::complexType, {}, {"Base", "imp:Other"});
    EXPECT_EQ(withTypes.baseTypeName, "Base");
    withTypes.complexTypeCategory = ComplexTypeCategory::complexContentRestriction;
    EXPECT_TRUE(withTypes.showsBaseTypeRow());
    EXPECT_TRUE(withTypes.baseTypeIsPicker());
    EXPECT_TRUE(withTypes.isValid());
    // The options come back in the order they were given, an imported prefixed name included, with
    // nothing sorted or dropped.
    EXPECT_EQ(withTypes.baseTypeOptions(), (std::vector<std::string>{"Base", "imp:Other"}));

    // Without, the field starts empty and says so until something is typed.
    auto without = shownForm(SchemaNodeKind::complexType);
    without.complexTypeCategory = ComplexTypeCategory::complexContentExtension;
    // With no available types the base row is a text field, so nothing preselects a base.
    EXPECT_FALSE(without.baseTypeIsPicker());
    EXPECT_EQ(without.validationMessage(), "Base type is required.");
    EXPECT_FALSE(without.isValid());
    // A built-in type name is accepted even though it is not among the available names.
    without.baseTypeName = "xs:anyType";
    EXPECT_TRUE(without.isValid());

    // Back to a standalone type: no base row, no base message, no base in the config.
    without.baseTypeName.clear();
    without.complexTypeCategory = ComplexTypeCategory::basic;
    EXPECT_FALSE(without.showsBaseTypeRow());
    EXPECT_TRUE(without.isValid());
    EXPECT_FALSE(without.config().baseTypeName.has_value());
}

// A base of blanks would be written as base="  ", and a text that is no name as a
// base that the meta-schema rejects: both are refused before "Create".
TEST(NewDefinitionForm, ABaseTypeOrMemberTypeThatIsNoNameIsRefused) {
    // The same form is reused across rows, each row overwriting the base. The last row is valid,
    // so the config check after the loop sees that text.
    auto form = shownForm(SchemaNodeKind::complexType);
    form.complexTypeCategory = ComplexTypeCategory::simpleContentExtension;
    // Blanks only count as a missing base, not as an invalid one. A comma, an inner blank or a
    // second colon makes the text no valid name. Surrounding blanks are allowed and later trimmed.
    const std::pair<std::string, std::string> bases[] = {
        {"  \t", "Base type is required."},
        {"a b", "Invalid base type name."},
        {"xs:string,", "Invalid base type name."},
        {"a:b:c", "Invalid base type name."},
        {"  xs:string ", ""},
    };
    for (const auto& [base, message] : bases) {
        SCOPED_TRACE(base);
        form.baseTypeName = base;
        EXPECT_EQ(form.validationMessage(), message);
        EXPECT_EQ(form.isValid(), message.empty());
    }
    // Written without the blanks around it.
    EXPECT_EQ(form.config().baseTypeName, "xs:string");

    // Union member types form a blank-separated list, where tabs and runs of blanks are fine. A
    // comma makes a member name invalid, and a blank-only list counts as empty.
    auto simple = shownForm(SchemaNodeKind::simpleType);
    simple.simpleTypeVariant = SimpleTypeVariant::union_;
    const std::pair<std::string, std::string> members[] = {
        {" \t ", "At least one member type is required."},
        {"xs:string, xs:int", "Invalid member type name."},
        {"xs:string\txs:int  tns:Code", ""},
    };
    for (const auto& [list, message] : members) {
        SCOPED_TRACE(list);
        simple.unionMemberTypes = list;
        EXPECT_EQ(simple.validationMessage(), message);
        EXPECT_EQ(simple.isValid(), message.empty());
    }
}

TEST(NewDefinitionForm, ConfigsCarryOnlyTheChoicesOfTheirKind) {
    // Element, attribute group and attribute have no options on the sheet, so their config is just
    // kind and name, whatever the other controls hold.
    for (SchemaNodeKind kind : {SchemaNodeKind::element, SchemaNodeKind::attributeGroup, SchemaNodeKind::attribute}) {
        auto form = shownForm(kind, {}, {"Base"});
        // Choices left over from other kinds' controls never leak.
        form.compositor = CompositorChoice::all;
        form.complexTypeCategory = ComplexTypeCategory::complexContentExtension;
        form.unionMemberTypes = "xs:int";
        const auto config = form.config();
        EXPECT_EQ(config.kind, kind);
        EXPECT_EQ(config.name, form.name);
        // Every optional choice must be empty. The kind's raw value is printed on failure to tell
        // the three kinds apart.
        EXPECT_FALSE(config.compositor || config.complexTypeContent || config.simpleTypeBase ||
                     config.complexTypeCategory || config.baseTypeName || config.simpleTypeVariant ||
                     config.unionMemberTypes)
            << kind.rawValue();
    }

    // A group keeps its compositor but none of the complex type settings, even with a category
    // set.
    auto group = shownForm(SchemaNodeKind::group, {}, {"Base"});
    group.compositor = CompositorChoice::choice;
    group.complexTypeCategory = ComplexTypeCategory::complexContentExtension;
    EXPECT_EQ(group.config().compositor, CompositorChoice::choice);
    EXPECT_FALSE(group.config().baseTypeName || group.config().complexTypeCategory);

    struct Case {
        ComplexTypeCategory category;
        bool hasContent;
        bool hasBase;
    };
    // Content (the compositor or empty choice) travels only with basic types and complex-content
    // extensions. Every derived category carries the base, here the preselected "Base". A complex
    // type never carries the group compositor.
    const Case categories[] = {
        {ComplexTypeCategory::basic, true, false},
        {ComplexTypeCategory::complexContentExtension, true, true},
        {ComplexTypeCategory::complexContentRestriction, false, true},
        {ComplexTypeCategory::simpleContentExtension, false, true},
        {ComplexTypeCategory::simpleContentRestriction, false, true},
    };
    for (const auto& row : categories) {
        auto type = shownForm(SchemaNodeKind::complexType, {}, {"Base"});
        type.complexTypeCategory = row.category;
        type.complexTypeContent = ComplexTypeContent::choice;
        type.compositor = CompositorChoice::all;
        const auto config = type.config();
        EXPECT_EQ(config.complexTypeCategory, row.category);
        EXPECT_EQ(config.complexTypeContent.has_value(), row.hasContent);
        EXPECT_EQ(config.baseTypeName.has_value(), row.hasBase);
        if (row.hasBase) {
            EXPECT_EQ(config.baseTypeName, "Base");
        }
        EXPECT_FALSE(config.compositor || config.simpleTypeVariant || config.simpleTypeBase);
    }

    // The chosen type serves as restriction base and as list item type alike.
    auto simple = shownForm(SchemaNodeKind::simpleType);
    simple.simpleTypeBase = SimpleTypeBase::date;
    simple.simpleTypeVariant = SimpleTypeVariant::list;
    EXPECT_EQ(simple.config().simpleTypeBase, SimpleTypeBase::date);
    EXPECT_EQ(simple.config().simpleTypeVariant, SimpleTypeVariant::list);
    simple.simpleTypeVariant = SimpleTypeVariant::union_;
    simple.unionMemberTypes = "  xs:string xs:integer\t";
    EXPECT_EQ(simple.config().unionMemberTypes, "xs:string xs:integer");
    EXPECT_FALSE(simple.config().simpleTypeBase || simple.config().baseTypeName);
}

// A base typed by hand is trimmed, becomes the base, and is put in front of the available names in
// the picker.
TEST(NewDefinitionForm, ATypedBaseTypeBecomesThePickersFirstOption) {
    auto form = shownForm(SchemaNodeKind::complexType, {}, {"Base", "Other"});
    form.complexTypeCategory = ComplexTypeCategory::complexContentExtension;
    // Starting an edit turns the row into a text field seeded with the current base.
    form.beginBaseTypeEdit();
    EXPECT_FALSE(form.baseTypeIsPicker());
    EXPECT_EQ(form.baseTypeEditText, "Base");
    form.baseTypeEditText = "  ext:Foreign\t";
    form.commitBaseTypeEdit();
    EXPECT_FALSE(form.isEditingBaseType);
    EXPECT_EQ(form.baseTypeName, "ext:Foreign");
    EXPECT_EQ(form.baseTypeOptions(), (std::vector<std::string>{"ext:Foreign", "Base", "Other"}));
    EXPECT_EQ(form.config().baseTypeName, "ext:Foreign");

    // An empty edit keeps the base.
    form.beginBaseTypeEdit();
    form.baseTypeEditText = " ";
    form.commitBaseTypeEdit();
    EXPECT_EQ(form.baseTypeName, "ext:Foreign");

    // An edit never committed is not what "Create" uses.
    form.beginBaseTypeEdit();
    form.baseTypeEditText = "Unfinished";
    EXPECT_EQ(form.config().baseTypeName, "ext:Foreign");
}

// Each kind and each of its variants, as the sheet configures it, added to a small
// schema: one step named after the kind, a schema the meta-schema accepts, and one
// undo gives the text back.
TEST(NewDefinitionForm, EveryKindAddedToASchemaKeepsItValid) {
    // Base has complex content (a sequence and an attribute) and Priced has simple content over
    // xs:decimal. These give the complex-content and simple-content restriction cases a base that
    // the derivation can validly restrict.
    const std::string start = schemaDocument(R"(<xs:complexType name="Base">
    <xs:sequence><xs:element name="part" type="xs:string"/></xs:sequence>
    <xs:attribute name="code" type="xs:string"/>
  </xs:complexType>
  <xs:complexType name="Priced">
    <xs:simpleContent><xs:extension base="xs:decimal"><xs:attribute name="currency" type="xs:string"/></xs:extension></xs:simpleContent>
  </xs:complexType>)");

    struct Case {
        std::string label;
        SchemaNodeKind kind;
        std::function<void(NewDefinitionForm&)> choose;
    };
    // Sets choice content for every category, including those whose config drops content. This
    // checks that the leftover value does no harm. The base is optional because a basic type has
    // none.
    auto category = [](ComplexTypeCategory chosen, std::optional<std::string> base = std::nullopt) {
        return [chosen, base](NewDefinitionForm& form) {
            form.complexTypeCategory = chosen;
            form.complexTypeContent = ComplexTypeContent::choice;
            if (base) form.baseTypeName = *base;
        };
    };
    // Fills base and members for every variant. The config keeps only what the chosen variant
    // uses, and union members come out trimmed.
    auto variant = [](SimpleTypeVariant chosen) {
        return [chosen](NewDefinitionForm& form) {
            form.simpleTypeVariant = chosen;
            form.simpleTypeBase = SimpleTypeBase::dateTime;
            form.unionMemberTypes = " xs:string xs:integer ";
        };
    };
    // The empty type changes only its content and keeps the category the form starts with.
    std::vector<Case> cases = {
        {"element", SchemaNodeKind::element, [](NewDefinitionForm&) {}},
        {"attribute", SchemaNodeKind::attribute, [](NewDefinitionForm&) {}},
        {"attribute group", SchemaNodeKind::attributeGroup, [](NewDefinitionForm&) {}},
        {"basic type", SchemaNodeKind::complexType, category(ComplexTypeCategory::basic)},
        {"empty type", SchemaNodeKind::complexType,
         [](NewDefinitionForm& form) { form.complexTypeContent = ComplexTypeContent::empty; }},
        {"extension", SchemaNodeKind::complexType, category(ComplexTypeCategory::complexContentExtension, "tns:Base")},
        {"restriction", SchemaNodeKind::complexType,
         category(ComplexTypeCategory::complexContentRestriction, "tns:Base")},
        {"simple content extension", SchemaNodeKind::complexType,
         category(ComplexTypeCategory::simpleContentExtension, "xs:string")},
        {"simple content restriction", SchemaNodeKind::complexType,
         category(ComplexTypeCategory::simpleContentRestriction, "tns:Priced")},
        {"restricted simple type", SchemaNodeKind::simpleType, variant(SimpleTypeVariant::restriction)},
        {"list", SchemaNodeKind::simpleType, variant(SimpleTypeVariant::list)},
        {"union", SchemaNodeKind::simpleType, variant(SimpleTypeVariant::union_)},
    };
    // One group case per compositor, since sequence, choice and all each produce different
    // content.
    for (CompositorChoice compositor : {CompositorChoice::sequence, CompositorChoice::choice, CompositorChoice::all})
        cases.push_back({"group", SchemaNodeKind::group, [compositor](NewDefinitionForm& form) { form.compositor = compositor; }});

    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        // A fresh composer per case, so neither earlier additions nor undo history affect the next
        // case.
        LoadedComposer composer(start);
        Names existing;
        // The taken names come from the composer's own definitions, so the proposed name is free
        // in this schema.
        for (const auto& node : composer.state.globalDefinitions()) existing.insert(node->name());
        auto form = shownForm(row.kind, existing, composer.state.availableComplexTypeNames());
        row.choose(form);
        // If the form refuses, its message is printed, and adding is pointless.
        ASSERT_TRUE(form.isValid()) << form.validationMessage();
        // The watch starts before the addition, so the one step it expects is exactly this add.
        EditWatch watch(composer);
        composer.state.addGlobalDefinition(form.config());
        // Adding makes the new definition the active root, which is how its name and kind are
        // checked.
        const auto root = composer.state.activeRootNode();
        ASSERT_TRUE(root);
        EXPECT_EQ(root->name(), form.name);
        EXPECT_EQ(root->kind(), row.kind);
        // The display name is converted from its bytes and explicit size as UTF-8 to build the
        // expected undo text "Add <kind>".
        const auto displayName = row.kind.displayName();
        EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Add ") +
                                       QString::fromUtf8(displayName.data(), qsizetype(displayName.size()))));
    }
}
