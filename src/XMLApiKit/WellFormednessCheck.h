#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace XMLApiKit {

// XML's own verdict on a text: libxml2 reads it as a non-validating processor with
// namespaces on, loads nothing (no external DTD, no external entity, no network;
// every read would go through the sandbox) and reports each well-formedness and
// namespace error with its line and column. Warnings, and what only a validating
// reader would refuse (an entity its external DTD may declare), are not findings.
struct WellFormednessCheck {
    struct Finding {
        std::string message;
        std::optional<std::int64_t> line;   // from 1
        std::optional<std::int64_t> column; // from 1
    };

    struct Verdict {
        std::vector<Finding> findings; // empty: well-formed, as far as the library read
        // Why the library read less than the whole text, if it did: its nesting limit
        // (256 elements; its findings before that stand), or an element with more
        // attributes than the bridge hands it.
        std::optional<std::string> stoppedShort;
    };

    // The text is UTF-8 (the document was decoded when it was opened); its
    // declaration's encoding is not looked at.
    static Verdict check(std::string_view text);
};

} // namespace XMLApiKit
