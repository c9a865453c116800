#pragma once

#include "XMLApiKit/XMLDocument.h"
#include "XMLApiKit/XPathError.h"
#include "XMLApiKit/XPathResult.h"

#include <string_view>
#include <vector>

namespace XMLApiKit {

// Answers XPath expressions of the subset against one document. Only elements are
// ever selected; names match as written, prefix included, without namespaces; a
// predicate filters the whole list its step produced; functions look at their first
// argument only, and a function outside the list gives the empty string.
//
// Each call parses its expression afresh and keeps nothing. Evaluation only reads
// the tree: the caller must not change it meanwhile.
class XPathEvaluator {
public:
    explicit XPathEvaluator(XMLDocument document);

    // From the document's root element. Throws XPathError when the text does not parse.
    XPathResult evaluate(std::string_view expression) const;
    // Relative paths and functions start at `context`, which must not be null;
    // absolute paths still start at the document.
    XPathResult evaluate(std::string_view expression, const XMLElementRef& context) const;

    // The elements of a node-set result; empty for any other result.
    std::vector<XMLElementRef> selectNodes(std::string_view expression) const;
    std::vector<XMLElementRef> selectNodes(std::string_view expression, const XMLElementRef& context) const;

private:
    XMLDocument document_;
};

} // namespace XMLApiKit
