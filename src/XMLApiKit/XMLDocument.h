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
               a.doctypeSystemID == b.doctypeSystemID && a.doctypePublicID == b.doctypePublicID;
    }
};

} // namespace XMLApiKit
