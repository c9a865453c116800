#pragma once

#include "../State/StateTestSupport.h"

#include "XMLApiKit/XSDValidator.h"

#include <QSignalSpy>

#include <vector>
#include <string>
#include <string_view>

namespace vimbo_test {

// Whether the text is a valid schema document by the XML Schema meta-schema that the
// program ships.
inline ::testing::AssertionResult isValidSchema(const std::string& text) {
    const auto errors = XMLApiKit::XSDValidator::metaSchemaErrors(text);
    if (errors.empty()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    for (const auto& error : errors) failure << error.message << "\n";
    return failure << "in:\n" << text;
}

// The node reached from the global definition with `rootKey` through children with
// these keys, loading each level; the first match at each level. Null when one is
// missing. The root becomes the active root, as the canvas shows it.
inline XSDComposer::SchemaNodeRef shownNode(LoadedComposer& composer, std::string_view rootKey,
                                            const std::vector<std::string_view>& keys = {}) {
    auto node = composer.global(rootKey);
    if (!node) return nullptr;
    composer.state.revealAndSelect(node);
    composer.state.setSelectedNode(nullptr);
    for (auto key : keys) {
        composer.state.ensureChildrenLoaded(node);
        XSDComposer::SchemaNodeRef next;
        for (const auto& child : node->children())
            if (child->stateKey() == key) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        node = next;
    }
    composer.state.ensureChildrenLoaded(node);
    return node;
}

// Watches one edit: whether it changed the text, and which reasons it gave.
struct EditWatch {
    LoadedComposer& composer;
    std::string before;
    int stepsBefore;
    QSignalSpy refusals;

    explicit EditWatch(LoadedComposer& watched)
        : composer(watched), before(watched.state.sourceText()), stepsBefore(watched.undoStack.count()),
          refusals(&watched.state, &XSDComposer::ComposerState::editRefused) {}

    bool changed() const { return composer.state.sourceText() != before; }
    int newSteps() const { return composer.undoStack.count() - stepsBefore; }
    std::string reason() const {
        return refusals.isEmpty() ? std::string() : refusals.last().at(0).toString().toStdString();
    }
    // The edit left the text and the history alone and said why.
    ::testing::AssertionResult refused() const {
        if (changed()) return ::testing::AssertionFailure() << "the text changed:\n" << composer.state.sourceText();
        if (newSteps() != 0) return ::testing::AssertionFailure() << "an undo step was recorded";
        if (refusals.isEmpty()) return ::testing::AssertionFailure() << "no reason was given";
        return ::testing::AssertionSuccess() << reason();
    }
    // The edit made one step named `name`, left a valid schema, and one undo gives the
    // text back byte for byte (and one redo the edited text).
    ::testing::AssertionResult oneValidStep(const QString& name) {
        if (!refusals.isEmpty()) return ::testing::AssertionFailure() << "refused: " << reason();
        if (newSteps() != 1) return ::testing::AssertionFailure() << newSteps() << " undo steps";
        if (composer.undoStack.undoText() != name)
            return ::testing::AssertionFailure() << "step named " << composer.undoStack.undoText().toStdString();
        const std::string after = composer.state.sourceText();
        if (auto valid = isValidSchema(after); !valid) return valid;
        composer.undoStack.undo();
        if (composer.state.sourceText() != before)
            return ::testing::AssertionFailure() << "undo gave:\n" << composer.state.sourceText();
        composer.undoStack.redo();
        if (composer.state.sourceText() != after) return ::testing::AssertionFailure() << "redo gave another text";
        return ::testing::AssertionSuccess();
    }
};

// Whether the text holds the fragment, ignoring nothing.
inline ::testing::AssertionResult holds(const std::string& text, std::string_view fragment) {
    if (text.find(fragment) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no\n" << fragment << "\nin\n" << text;
}

} // namespace vimbo_test
