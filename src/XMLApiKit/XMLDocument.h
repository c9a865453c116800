#pragma once

#include "XMLApiKit/DTDModel.h"
#include "XMLApiKit/ProcessingInstruction.h"
#include "XMLApiKit/XMLElement.h"

#include <optional>
#include <string>
#include <vector>

namespace XMLApiKit {

// A parsed document. A value, but its root is shared: copying a document copies the
// reference to the tree, not the tree.
struct XMLDocument {
    XMLElementRef root;
    std::optional<std::string> version;
    std::optional<std::string> encoding; // as written in the declaration; nothing is decoded by it
    std::optional<bool> standalone;      // true exactly when the declaration says "yes"
    std::vector<ProcessingInstruction> processingInstructions; // before the root, the declaration not among them
    std::optional<DTDModel> dtd;         // the internal subset
    std::optional<std::string> doctypeSystemID;
    std::optional<std::string> doctypePublicID;

    // What stands outside the root element, exactly as the text wrote it, so that a
    // parsed document written back keeps its comments, its DOCTYPE with the internal
    // subset and what follows the root. `prolog` is everything before the root with
    // the byte-order mark and every XML declaration taken out (their values are the
    // fields above), `epilog` everything after the root; both are trimmed of the white
    // space around them and empty for a document built in code. The prolog's
    // processing instructions stand both here, as written, and in
    // `processingInstructions`: whoever changes that list on a parsed document also
    // rewrites or clears `prolog`. Both take part in equality, so that a holder that
    // compares documents never keeps an outdated comment it would later write back.
    std::string prolog;
    std::string epilog;

    explicit XMLDocument(XMLElementRef root) : root(std::move(root)) {}
    XMLDocument(XMLElementRef root, std::optional<std::string> version, std::optional<std::string> encoding,
                std::optional<bool> standalone, std::vector<ProcessingInstruction> processingInstructions,
                std::optional<DTDModel> dtd, std::optional<std::string> doctypeSystemID,
                std::optional<std::string> doctypePublicID)
        : root(std::move(root)), version(std::move(version)), encoding(std::move(encoding)), standalone(standalone),
          processingInstructions(std::move(processingInstructions)), dtd(std::move(dtd)),
          doctypeSystemID(std::move(doctypeSystemID)), doctypePublicID(std::move(doctypePublicID)) {}

    friend bool operator==(const XMLDocument& a, const XMLDocument& b) {
        bool sameRoot = a.root == b.root || (a.root && b.root && *a.root == *b.root);
        return sameRoot && a.version == b.version && a.encoding == b.encoding && a.standalone == b.standalone &&
               a.processingInstructions == b.processingInstructions && a.dtd == b.dtd &&
               a.doctypeSystemID == b.doctypeSystemID && a.doctypePublicID == b.doctypePublicID &&
               a.prolog == b.prolog && a.epilog == b.epilog;
    }
};

} // namespace XMLApiKit
