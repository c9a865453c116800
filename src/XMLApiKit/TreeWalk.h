#pragma once

#include "XMLApiKit/XMLElement.h"

#include <vector>

namespace XMLApiKit {

// Visits every node below `element` in document order (pre-order), descending into
// each element child right after visiting it, until `visit` returns false. No
// recursion: trees may be deeper than any stack.
template <class Visit>
void forEachNodeBelow(const XMLElement& element, Visit&& visit) {
    struct Level {
        const XMLNode* next;
        const XMLNode* end;
    };
    const auto& top = element.children();
    std::vector<Level> levels{{top.data(), top.data() + top.size()}};
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.end) {
            levels.pop_back();
            continue;
        }
        const XMLNode& node = *level.next++;
        if (!visit(node)) return;
        if (const XMLElement* child = node.asElement(); child && !child->children().empty())
            levels.push_back({child->children().data(), child->children().data() + child->children().size()});
    }
}

} // namespace XMLApiKit
