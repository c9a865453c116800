// Random edits through the action rules on real schemas: whatever the overlay offers,
// the result is a valid schema document and one undo gives the text back byte for
// byte. The runs are seeded; a failure names the seed and the edit. The number of
// edits is small by default, so that the suite stays fast; set
// VIMBO_RANDOM_EDITS=<edits per schema> (and VIMBO_RANDOM_SEED=<seed>) for longer runs.
#include "OperationsTestSupport.h"

#include "XSDComposer/Canvas/NodeActionRules.h"

#include "Platform/FileIO.h"

#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>

using namespace XSDComposer;
using namespace vimbo_test;

namespace {

// Reads an unsigned decimal from the environment, and an unset or empty variable gives the
// fallback. strtoull stops at the first non-digit, so "12x" gives 12 and a text with no leading
// digit gives 0.
std::uint64_t environmentNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    return std::strtoull(text, nullptr, 10);
}

// One offered edit: the description goes into every failure message, and the closure performs the
// edit on the composer state when it is chosen.
struct Action {
    std::string description;
    std::function<void()> perform;
};

// Every choice draws from one mt19937_64 seeded per schema, so a seed replays the same edits only
// while the order of draws in pickNode, actions and the closures stays the same. Adding, removing
// or moving a draw changes every later edit for that seed.
class RandomEditor {
public:
    RandomEditor(LoadedComposer& composer, std::uint64_t seed) : composer_(composer), random_(seed) {}

    // A node as the user reaches it: a definition shown on the canvas, then a walk down
    // through its children, opening them on the way.
    SchemaNodeRef pickNode() {
        ComposerState& state = composer_.state;
        const auto& definitions = state.globalDefinitions();
        if (definitions.empty()) return nullptr;
        // Picks a global definition uniformly and reveals it only when it is not already the
        // active root, as a user would open it on the canvas.
        auto root = definitions[index(definitions.size())];
        if (state.activeRootNode() != root) state.revealAndSelect(root);
        SchemaNodeRef node = root;
        // Each step down happens with probability 0.7, so the walk stops at the root 30% of the
        // time, one level down 21% of the time, and so on. It also stops at a node with no
        // children.
        while (chance(0.7)) {
            // Children are loaded before they are read, because the walk opens nodes the way the
            // canvas does.
            state.ensureChildrenLoaded(node);
            if (node->children().empty()) break;
            node = node->children()[index(node->children().size())];
        }
        // The final node is opened too, so actions() sees it with its children loaded.
        state.ensureChildrenLoaded(node);
        return node;
    }

    // What the overlay and the canvas offer for the node.
    std::vector<Action> actions(const SchemaNodeRef& node) {
        ComposerState& state = composer_.state;
        std::vector<Action> offered;
        for (auto kind : NodeActionRules::allowedChildKinds(*node)) {
            // The closure draws its reference name only when it is performed, which is after the
            // action itself was drawn. If addChild leaves a placeholder, groupRef takes a group
            // name and any other kind takes an attribute group name. With no names, the
            // placeholder is discarded, and runRandomEdits then requires unchanged text and no new
            // undo step.
            offered.push_back({"add " + std::string(kind.rawValue()) + " to " + node->stateKey(), [this, &state, node, kind] {
                                   state.addChild(kind, node);
                                   if (auto placeholder = state.placeholderNode()) {
                                       auto names = kind == ChildKind::groupRef ? state.groupReferenceNames()
                                                                                : state.attributeGroupReferenceNames();
                                       if (names.empty())
                                           state.discardPlaceholder();
                                       else
                                           state.addReference(placeholder, names[index(names.size())]);
                                   }
                               }});
        }
        if (NodeActionRules::canEditOccurrence(*node)) {
            // The preset is drawn while the list is built, so every call on an occurrence-editable
            // node uses up one draw, whether or not this action is chosen.
            static const std::pair<const char*, const char*> presets[] = {
                {"1", "1"}, {"0", "1"}, {"0", "unbounded"}, {"1", "unbounded"}};
            const auto& preset = presets[index(4)];
            offered.push_back({"occurrence " + std::string(preset.first) + ".." + preset.second + " of " + node->stateKey(),
                               [&state, node, preset] { state.changeOccurrence(node, preset.first, preset.second); }});
        }
        if (NodeActionRules::canConvertToGlobal(*node))
            offered.push_back({"convert " + node->stateKey() + " to global", [&state, node] { state.convertToGlobal(node); }});
        if (NodeActionRules::canRemoveNode(*node))
            offered.push_back({"remove " + node->stateKey(), [&state, node] { state.removeNode(node); }});
        if (state.nameCarrierElement(*node)) {
            // renames_ grows each time a rename is offered, even when it is not chosen, so the
            // names within one run never repeat: renamed1, renamed2 and so on.
            const std::string name = "renamed" + std::to_string(++renames_);
            offered.push_back({"rename " + node->stateKey() + " to " + name, [&state, node, name] {
                                   if (isValidXMLName(name)) state.renameNode(node, name);
                               }});
        }
        // A drag among the children of a compositor.
        auto parent = node->parent();
        if (parent && parent->kind().isCompositor() && !node->kind().isCompositor() && !node->isReadOnly() &&
            parent->children().size() > 1) {
            auto order = parent->children();
            // If the node is not found among its siblings, std::find returns end and from equals
            // the size, which the check below rejects.
            const auto from = static_cast<std::size_t>(std::find(order.begin(), order.end(), node) - order.begin());
            const auto to = index(order.size());
            // A target equal to the source would be a drag that moves nothing, so no move is
            // offered. For example, with children [a,b,c], from 1 and to 2, erasing gives [a,c]
            // and inserting at 2 gives [a,c,b].
            if (from < order.size() && to != from) {
                offered.push_back({"move " + node->stateKey() + " from " + std::to_string(from) + " to " + std::to_string(to),
                                   [&state, parent, order, from, to]() mutable {
                                       auto moved = order[from];
                                       order.erase(order.begin() + static_cast<std::ptrdiff_t>(from));
                                       order.insert(order.begin() + static_cast<std::ptrdiff_t>(to), moved);
                                       state.reorderChildren(parent, order);
                                   }});
            }
        }
        return offered;
    }

    // count must be nonzero, because count - 1 would wrap to the largest size_t. Every caller
    // first checks for an empty list or passes the fixed 4.
    std::size_t index(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }
    bool chance(double probability) { return std::bernoulli_distribution(probability)(random_); }

private:
    LoadedComposer& composer_;
    std::mt19937_64 random_;
    int renames_ = 0;
};

// Runs the edits and checks each; stops at the first failure, naming the seed.
void runRandomEdits(const std::string& title, const std::string& text, std::uint64_t edits, std::uint64_t seed) {
    LoadedComposer composer(text);
    // The input must already be a valid schema document, or a later failed validity check would
    // say nothing about the edit.
    ASSERT_TRUE(isValidSchema(text)) << title;
    RandomEditor editor(composer, seed);
    std::uint64_t written = 0;
    for (std::uint64_t edit = 0; edit < edits; ++edit) {
        auto node = editor.pickNode();
        ASSERT_TRUE(node) << title << " has no definitions left";
        auto offered = editor.actions(node);
        // A node with nothing offered still uses up one of the edits but adds nothing to written.
        if (offered.empty()) continue;
        const Action& action = offered[editor.index(offered.size())];
        std::ostringstream where;
        where << title << ", seed " << seed << ", edit " << edit << ": " << action.description;
        // SCOPED_TRACE attaches the title, seed, edit number and description to every assertion
        // that fails in this iteration.
        SCOPED_TRACE(where.str());

        const std::string before = composer.state.sourceText();
        const int steps = composer.undoStack.count();
        action.perform();
        const std::string after = composer.state.sourceText();
        // An action that leaves the text as it was must not push an undo step.
        if (after == before) {
            ASSERT_EQ(composer.undoStack.count(), steps) << "a step that changed nothing";
            continue;
        }
        ++written;
        // A change must be exactly one undo step, and the changed text must still validate.
        ASSERT_EQ(composer.undoStack.count(), steps + 1);
        ASSERT_TRUE(isValidSchema(after));
        // Undo must give back the earlier text byte for byte, and redo must give back the changed
        // text.
        composer.undoStack.undo();
        ASSERT_EQ(composer.state.sourceText(), before) << "undo of " << action.description;
        composer.undoStack.redo();
        ASSERT_EQ(composer.state.sourceText(), after) << "redo of " << action.description;
        // After redo, the state must not report any blocked edit.
        ASSERT_EQ(composer.state.editBlockedReason(), std::nullopt);
    }
    // A run that writes nothing tests nothing.
    EXPECT_GT(written, edits / 4) << title << ", seed " << seed;
}

// Reads a named file from the VIMBO_TEST_DATA directory.
std::string fixture(const char* name) { return Platform::readTextFile(std::filesystem::path(VIMBO_TEST_DATA) / name); }

} // namespace

TEST(ComposerRandomEdits, PurchaseOrderAndShapes) {
    // The schemas use seed, seed + 1 and seed + 2, so each one draws its own sequence.
    const auto edits = environmentNumber("VIMBO_RANDOM_EDITS", 400);
    const auto seed = environmentNumber("VIMBO_RANDOM_SEED", 20240611);
    runRandomEdits("po.xsd", fixture("po.xsd"), edits, seed);
    runRandomEdits("shapes.xsd", fixture("shapes.xsd"), edits, seed + 1);
}

TEST(ComposerRandomEdits, DocBook) {
    const std::filesystem::path docbook = "/usr/share/xml/docbook/schema/xsd/5.0/docbook.xsd";
    ASSERT_TRUE(std::filesystem::exists(docbook)) << "docbook5-xml (scripts/install-deps.sh) brings it";
    // Each edit of the DocBook schema re-reads three quarters of a megabyte a few times.
    const auto edits = environmentNumber("VIMBO_RANDOM_EDITS", 400) / 10;
    const auto seed = environmentNumber("VIMBO_RANDOM_SEED", 20240611);
    runRandomEdits("docbook.xsd", Platform::readTextFile(docbook), edits, seed + 2);
}
