#pragma once

#include "XMLApiKit/XMLSchema.h"

#include <vector>

namespace SchemaEngine {

// What kind of content an element has, with its element declarations flattened in
// the order completion walks them.
struct ContentModelKind {
    enum class Kind {
        sequence, // the order is fixed
        choice,   // the alternatives of a choice
        all,      // the order is free: an all compositor, or a sequence holding nested structure
    };

    Kind kind = Kind::sequence;
    std::vector<XMLApiKit::XSDElement> elements{};

    friend bool operator==(const ContentModelKind&, const ContentModelKind&) = default;
};

} // namespace SchemaEngine
