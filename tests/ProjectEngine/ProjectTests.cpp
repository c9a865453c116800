/*
 * Unit tests for Project's tree of groups and file references: defaults, value equality, lookups,
 * adding, removing, renaming, moving, display names and very deep trees. Most tests build a fresh
 * Tree, change it through Project's methods and compare names, paths or the whole project with a
 * copy taken before. The "nothing changed" checks rely on Project comparing every field, ids and
 * times included.
 */
#include "ProjectEngine/Project.h"

#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace ProjectEngine;
using Platform::UUID;

namespace {

// Relative paths in the order allFileRefs returns them, used to check both membership and order.
std::vector<std::string> paths(const std::vector<ProjectFileRef>& files) {
    std::vector<std::string> result;
    for (const auto& file : files) result.push_back(file.relativePath);
    return result;
}

// displayName of each item at one level of the tree, in order.
std::vector<std::string> names(const std::vector<ProjectItem>& items) {
    std::vector<std::string> result;
    for (const auto& item : items) result.push_back(item.displayName());
    return result;
}

// Top level: group A (file a1, group B (file b1)), then file c.
struct Tree {
    // Fresh random ids per instance, so each Tree is distinct. The table-driven tests reach these
    // members through pointers to member.
    UUID a = UUID::random(), a1 = UUID::random(), b = UUID::random(), b1 = UUID::random(), c = UUID::random();
    // Starts with no root items, bindings or properties; the constructor body builds the tree.
    Project project{UUID::random(), "Tree", {}, {}, {}};

    Tree() {
        // B is filled before it is moved into A, so the B stored under A already holds b1.
        ProjectGroup groupB(b, "B");
        groupB.children.emplace_back(ProjectFileRef(b1, "x/b1.xml"));
        ProjectGroup groupA(a, "A");
        groupA.children.emplace_back(ProjectFileRef(a1, "a1.xml"));
        groupA.children.emplace_back(std::move(groupB));
        project.rootItems.emplace_back(std::move(groupA));
        project.rootItems.emplace_back(ProjectFileRef(c, "../c.xsd"));
    }
    // These accessors index fixed positions, A as root item 0 and B as A's child 1. They stay
    // valid only while additions append after those positions.
    const ProjectGroup& groupA() const { return *project.rootItems[0].group(); }
    const ProjectGroup& groupB() const { return *groupA().children[1].group(); }
};

} // namespace

TEST(Project, NewProjectHasTheFourDefaultGroups) {
    Project project("Demo");
    EXPECT_EQ(project.name, "Demo");
    EXPECT_EQ(names(project.rootItems),
              (std::vector<std::string>{"XML Documents", "XML W3C Schemas", "XSL Templates", "XHTML Files"}));
    // Four groups plus the project's own id must give five distinct ids, so each default group
    // gets a fresh id.
    std::set<UUID> ids{project.id()};
    for (const auto& item : project.rootItems) {
        ASSERT_EQ(item.kind(), ProjectItem::Kind::group);
        EXPECT_TRUE(item.group()->children.empty());
        ids.insert(item.id());
    }
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_TRUE(project.transformationBindings.empty());
    EXPECT_TRUE(project.properties.empty());
    // An empty name is kept as given.
    EXPECT_EQ(Project("").name, "");
}

TEST(Project, IsAValueComparedByEveryField) {
    // Two new projects with the same name differ, because each is given its own random ids.
    EXPECT_NE(Project("Same"), Project("Same"));

    Tree tree;
    Project copy = tree.project;
    EXPECT_EQ(copy, tree.project);
    // The copy is independent: adding to its group B leaves the original with its three files.
    copy.addFile("new.xml", tree.b);
    EXPECT_NE(copy, tree.project);
    EXPECT_EQ(tree.project.allFileRefs().size(), 3u);

    Project renamed = tree.project;
    ASSERT_TRUE(renamed.renameGroup(tree.b, "Renamed"));
    EXPECT_NE(renamed, tree.project);
    Project timed = tree.project;
    // Read times take part in equality too.
    timed.rootItems[1].file()->lastReadTime = Platform::Date{1};
    EXPECT_NE(timed, tree.project);
    Project bound = tree.project;
    bound.transformationBindings.emplace_back(UUID::random(), "a.xml", "t.xsl");
    EXPECT_NE(bound, tree.project);
}

TEST(Project, LookupsFollowItemSearchOrder) {
    Tree tree;
    const Project& project = tree.project;
    // Files are listed depth-first in tree order: a1 inside A, then b1 inside B within A, then c
    // at the top level.
    EXPECT_EQ(paths(project.allFileRefs()), (std::vector<std::string>{"a1.xml", "x/b1.xml", "../c.xsd"}));

    struct Case {
        UUID id;
        std::vector<UUID> ancestors;
    } cases[] = {
        {tree.b1, {tree.a, tree.b}},
        {tree.b, {tree.a}},
        {tree.a1, {tree.a}},
        {tree.a, {}},
        {tree.c, {}},
        {UUID::random(), {}},
    };
    // ancestorGroups lists group ids from the top level down, and is empty both for top-level
    // items and for unknown ids.
    for (const auto& c : cases) EXPECT_EQ(project.ancestorGroups(c.id), c.ancestors) << c.id.string();

    ASSERT_NE(project.item(tree.b1), nullptr);
    EXPECT_EQ(project.item(tree.b1)->file()->relativePath, "x/b1.xml");
    EXPECT_EQ(project.item(tree.b)->displayName(), "B");
    EXPECT_EQ(project.item(UUID::random()), nullptr);
}

TEST(Project, ChangesFindGroupsListFirstWhileLookupsGoDepthFirst) {
    // Two groups share an id: one nested in the first top-level group, one at the top
    // level after it. A lookup meets the nested one first; a change looks through the
    // top level first.
    UUID shared = UUID::random();
    ProjectGroup outer(UUID::random(), "Outer");
    outer.children.emplace_back(ProjectGroup(shared, "Nested"));
    Project project(UUID::random(), "Twins", {}, {}, {});
    project.rootItems.emplace_back(std::move(outer));
    project.rootItems.emplace_back(ProjectGroup(shared, "Top"));

    // item() searches depth-first, so it reaches Nested inside Outer before Top.
    EXPECT_EQ(project.item(shared)->displayName(), "Nested");
    // renameGroup scans the top level first, so it renames Top and leaves Nested as it was.
    ASSERT_TRUE(project.renameGroup(shared, "Renamed"));
    EXPECT_EQ(project.rootItems[1].displayName(), "Renamed");
    EXPECT_EQ(project.rootItems[0].group()->children[0].displayName(), "Nested");
}

TEST(Project, AddingAppendsToTheGroupOrTheTopLevel) {
    Tree tree;
    Project& project = tree.project;
    project.addFile("b2.xml", tree.b);
    project.addGroup("Sub", tree.b);
    project.addFile("top.xml");
    project.addGroup("Top");
    EXPECT_EQ(names(tree.groupB().children), (std::vector<std::string>{"b1.xml", "b2.xml", "Sub"}));
    EXPECT_EQ(names(project.rootItems), (std::vector<std::string>{"A", "c.xsd", "top.xml", "Top"}));
    EXPECT_TRUE(tree.groupB().children[2].group()->children.empty());

    Project before = project;
    // Adding under a file's id or an unknown id does nothing and reports no error; the whole
    // project still equals the copy.
    project.addFile("lost.xml", tree.c); // a file reference is no group
    project.addGroup("Lost", UUID::random());
    EXPECT_EQ(project, before);

    // The same path added twice gives two references with distinct ids; paths are not
    // de-duplicated.
    project.addFile("same.xml");
    project.addFile("same.xml");
    auto files = project.allFileRefs();
    ASSERT_EQ(paths(files).back(), "same.xml");
    EXPECT_NE(files[files.size() - 1].id(), files[files.size() - 2].id());
}

TEST(Project, RemovingAndRenaming) {
    Tree tree;
    Project& project = tree.project;
    Project before = project;
    // Failed removes and renames return false and change nothing. Renaming b1 fails because only
    // groups can be renamed.
    EXPECT_FALSE(project.removeItem(UUID::random()));
    EXPECT_FALSE(project.renameGroup(tree.b1, "File"));
    EXPECT_FALSE(project.renameGroup(UUID::random(), "None"));
    EXPECT_EQ(project, before);

    EXPECT_TRUE(project.renameGroup(tree.b, ""));
    EXPECT_EQ(tree.groupB().name, "");
    // Removing a group drops its whole subtree, so b1 can no longer be found.
    EXPECT_TRUE(project.removeItem(tree.a));
    EXPECT_EQ(paths(project.allFileRefs()), std::vector<std::string>{"../c.xsd"});
    EXPECT_EQ(project.item(tree.b1), nullptr);
    EXPECT_TRUE(project.removeItem(tree.c));
    EXPECT_TRUE(project.rootItems.empty());
}

TEST(Project, MovingInsertsAtTheClampedPosition) {
    struct Case {
        const char* what;
        // Pointers to Tree members let each case resolve its ids against its own fresh Tree.
        UUID Tree::*item;
        UUID Tree::*group; // null: the top level
        std::size_t position;
        std::vector<std::string> top;
        std::vector<std::string> inA;
        std::vector<std::string> inB;
    } cases[] = {
        {"file into a group, past its end", &Tree::c, &Tree::b, 99, {"A"}, {"a1.xml", "B"}, {"b1.xml", "c.xsd"}},
        {"file to the top", &Tree::b1, nullptr, 0, {"b1.xml", "A", "c.xsd"}, {"a1.xml", "B"}, {}},
        {"within its own list", &Tree::a1, &Tree::a, 5, {"A", "c.xsd"}, {"B", "a1.xml"}, {"b1.xml"}},
        {"group up a level", &Tree::b, nullptr, 1, {"A", "B", "c.xsd"}, {"a1.xml"}, {"b1.xml"}},
        {"group into a sibling's group", &Tree::b, &Tree::a, 0, {"A", "c.xsd"}, {"B", "a1.xml"}, {"b1.xml"}},
    };
    // The position is clamped to the target list's length. For example, position 99 in B, which
    // holds one child, puts c after b1. Moving a1 to 5 within A takes it out first, leaving [B],
    // then clamps to the end, giving [B, a1].
    for (const auto& c : cases) {
        Tree tree;
        std::optional<UUID> target;
        if (c.group) target = tree.*c.group;
        EXPECT_TRUE(tree.project.moveItem(tree.*c.item, target, c.position)) << c.what;
        EXPECT_EQ(names(tree.project.rootItems), c.top) << c.what;
        const ProjectItem* a = tree.project.item(tree.a);
        const ProjectItem* b = tree.project.item(tree.b);
        // A and B survive every move in the table, so both lookups must succeed.
        ASSERT_TRUE(a && b) << c.what;
        EXPECT_EQ(names(a->group()->children), c.inA) << c.what;
        EXPECT_EQ(names(b->group()->children), c.inB) << c.what;
    }
}

TEST(Project, MoveThatCannotLandChangesNothing) {
    struct Case {
        const char* what;
        UUID Tree::*item;
        UUID Tree::*group;
    } cases[] = {
        {"to a group that does not exist", &Tree::b1, nullptr},
        {"to a file reference", &Tree::b1, &Tree::c},
        {"into itself", &Tree::a, &Tree::a},
        {"into its own subtree", &Tree::a, &Tree::b},
    };
    for (const auto& c : cases) {
        Tree tree;
        Project before = tree.project;
        // Here a null group stands for an id that exists nowhere, unlike the table above where
        // null meant the top level.
        UUID target = c.group ? tree.*c.group : UUID::random();
        // Each refused move returns false and leaves the project equal to before. This includes
        // moving A into itself, or into B, which lies inside A.
        EXPECT_FALSE(tree.project.moveItem(tree.*c.item, target, 0)) << c.what;
        EXPECT_EQ(tree.project, before) << c.what;
    }
    Tree tree;
    Project before = tree.project;
    // An unknown item fails even when the target is the top level.
    EXPECT_FALSE(tree.project.moveItem(UUID::random(), std::nullopt, 0));
    EXPECT_EQ(tree.project, before);
}

TEST(Project, DisplayNamesAreTheLastPathComponent) {
    struct Case {
        std::string path;
        std::string name;
    } cases[] = {
        {"data/my file.xml", "my file.xml"}, {"a.xsd", "a.xsd"}, {"../shared/", "shared"},
        {"dir//", "dir"},                    {"", ""},          {"/", ""},
    };
    // The name is the text after the last "/", ignoring trailing slashes. So "../shared/" gives
    // "shared", "dir//" gives "dir", and "/" gives an empty name.
    for (const auto& c : cases) {
        ProjectItem item = ProjectFileRef(UUID::random(), c.path);
        EXPECT_EQ(item.displayName(), c.name) << c.path;
    }
}

TEST(Project, DeepTreesNeedNoRecursion) {
    // Deeper than any call stack would hold if a walk recursed per level.
    constexpr std::size_t depth = 100000;
    UUID leaf = UUID::random();
    ProjectGroup inner(UUID::random(), "g");
    inner.children.emplace_back(ProjectFileRef(leaf, "leaf.xml"));
    // The chain is built bottom-up: the first group holds the leaf, and each of the 99999 passes
    // wraps the chain in a new outer group. The leaf ends up under exactly `depth` groups.
    for (std::size_t i = 1; i < depth; ++i) {
        ProjectGroup outer(UUID::random(), "g");
        outer.children.emplace_back(std::move(inner));
        inner = std::move(outer);
    }
    Project project(UUID::random(), "Deep", {}, {}, {});
    project.rootItems.emplace_back(std::move(inner));

    // Copying and comparing also walk all 100000 levels of the chain.
    Project copy = project;
    EXPECT_EQ(copy, project);
    EXPECT_EQ(project.ancestorGroups(leaf).size(), depth);
    EXPECT_EQ(paths(project.allFileRefs()), std::vector<std::string>{"leaf.xml"});
    EXPECT_TRUE(copy.removeItem(leaf));
    EXPECT_NE(copy, project);
    // Moving the leaf to position 0 of the top level puts it before the emptied chain, which
    // leaves two root items.
    EXPECT_TRUE(project.moveItem(leaf, std::nullopt, 0));
    EXPECT_EQ(project.rootItems.size(), 2u);
}
