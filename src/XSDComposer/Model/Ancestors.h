#pragma once

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace XSDComposer {

// What the view-model factory knows of the path from a global definition down to the
// node it builds: the cycle keys of the definitions being expanded on it ("group:G",
// "complexType:T" ...), and whether the path runs through a definition that the
// factory's own schema does not declare (an imported one). Below such a definition
// every node is read-only and no node is matched with the edited document's XML tree,
// whose offsets belong to another text.
//
// A value. A key added on one path is never seen by its siblings or its caller.
// Adding is constant time and shares the keys already there, since long derivation
// chains add one key per base type.
class Ancestors {
public:
    Ancestors() = default;
    Ancestors(std::initializer_list<std::string> keys);

    bool contains(std::string_view key) const;
    // These keys and one more.
    Ancestors adding(std::string key) const;
    // All the keys, for tests and diagnostics.
    std::set<std::string> keys() const;

    bool isForeign() const { return foreign_; }
    // The same keys, on a path that runs through an imported definition when `foreign`
    // is true; a foreign path stays foreign.
    Ancestors foreign(bool foreign = true) const;

private:
    struct Link {
        Link(std::string key, std::shared_ptr<const Link> next) : key(std::move(key)), next(std::move(next)) {}
        Link(const Link&) = delete;
        Link& operator=(const Link&) = delete;
        ~Link();

        std::string key;
        // Mutable only so that the destructor can unlink a chain it releases.
        mutable std::shared_ptr<const Link> next;
    };

    std::shared_ptr<const Link> head_;
    bool foreign_ = false;
};

} // namespace XSDComposer
