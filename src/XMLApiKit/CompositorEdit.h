#pragma once

#include "XMLApiKit/XMLElement.h"
#include "XMLApiKit/XMLSchema.h"

#include <optional>
#include <string>
#include <string_view>

namespace XMLApiKit {

// The three model groups a complex type or a named group holds its particles in.
enum class XSDCompositorKind { sequence, choice, all };

namespace detail {
template <> struct KeywordTexts<XSDCompositorKind> {
    static constexpr std::array<std::string_view, 3> texts{"sequence", "choice", "all"};
};
} // namespace detail

// What a compositor operation of a schema wrapper did: the compositor it changed or
// made, or why it left the schema as it was. A refused operation changes nothing,
// and its description says so in words the composer can show as they stand.
class CompositorEdit {
public:
    enum class Refusal {
        // The container holds another model group (or a group reference) already,
        // and a type or group holds one content model only.
        otherContentModel,
        // A type with simple content holds no elements.
        simpleContent,
        // A complexContent element without an extension or restriction to hold them.
        noDerivation,
        // Removing or reordering in a compositor the container does not have.
        noCompositor,
        // Removing an element the compositor does not hold.
        notAChild,
    };

    // Where the operation was asked to work: the container ("type" or "group") and
    // the compositor kind it asked for.
    struct Place {
        std::string_view container;
        XSDCompositorKind kind;
    };

    static CompositorEdit done(XMLElementRef compositor) { return CompositorEdit(std::move(compositor)); }
    // `existing` is the keyword of the model group in the way ("sequence", "choice",
    // "all", or "group" for a group reference), for otherContentModel.
    static CompositorEdit refused(Refusal refusal, Place place, std::string_view existing = {});

    bool succeeded() const { return compositor_ != nullptr; }
    explicit operator bool() const { return succeeded(); }
    // The compositor changed or made; null when refused.
    const XMLElementRef& compositor() const { return compositor_; }
    std::optional<Refusal> refusal() const { return refusal_; }
    // Empty when the operation succeeded.
    const std::string& description() const { return description_; }

private:
    explicit CompositorEdit(XMLElementRef compositor) : compositor_(std::move(compositor)) {}
    CompositorEdit(Refusal refusal, std::string description)
        : refusal_(refusal), description_(std::move(description)) {}

    XMLElementRef compositor_;
    std::optional<Refusal> refusal_;
    std::string description_;
};

} // namespace XMLApiKit
