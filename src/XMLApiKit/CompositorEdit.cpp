/*
 * Builds the sentence shown for a refused compositor edit, from the refusal, the container word
 * and the requested compositor kind, and wraps it in a CompositorEdit that holds no compositor.
 * withArticle and bare turn keywords into phrases.
 */
#include "XMLApiKit/CompositorEdit.h"

namespace XMLApiKit {

namespace {

// A model group as a sentence names it, article included: "a sequence", "an all
// group", "a group reference" (for the keyword "group").
std::string withArticle(std::string_view keyword) {
    if (keyword == "all") return "an all group";
    if (keyword == "group") return "a group reference";
    return "a " + std::string(keyword);
}

// For example, "all" gives "all group" and "choice" stays "choice".
std::string bare(std::string_view keyword) { return keyword == "all" ? "all group" : std::string(keyword); }

} // namespace

CompositorEdit CompositorEdit::refused(Refusal refusal, Place place, std::string_view existing) {
    const std::string container(place.container);
    const std::string_view kind = keywordText(place.kind);
    std::string description;
    switch (refusal) {
    case Refusal::otherContentModel:
        // For example, container "type", existing "group" and kind choice give "The type already
        // has a group reference and holds one content model only: no choice was added."
        description = "The " + container + " already has " + withArticle(existing) +
                      " and holds one content model only: no " + bare(kind) + " was added.";
        break;
    case Refusal::simpleContent:
        description = "A type with simple content holds no elements: no " + bare(kind) + " was added.";
        break;
    case Refusal::noDerivation:
        // The requested kind takes its article here, so all gives "an all group".
        description = "The type's complex content has no extension or restriction to hold " + withArticle(kind) + ".";
        break;
    case Refusal::noCompositor:
        description = "The " + container + " has no " + bare(kind) + ": nothing was changed.";
        break;
    case Refusal::notAChild:
        description = "The element is not in the " + container + "'s " + bare(kind) + ": nothing was removed.";
        break;
    }
    return CompositorEdit(refusal, std::move(description));
}

} // namespace XMLApiKit
