#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace XMLApiKit {

// A parsed XPath expression of the subset the evaluator answers: a location path, a
// function call, or a string or number literal. Plain values; the parser builds
// them afresh for every evaluation.

enum class XPathAxis { child, descendant, descendantOrSelf };

struct XPathNodeTest {
    enum class Kind { name, wildcard, selfNode };
    Kind kind = Kind::wildcard;
    std::string name; // the name as written, prefix and colon included; only for `name`

    friend bool operator==(const XPathNodeTest& a, const XPathNodeTest& b) {
        return a.kind == b.kind && (a.kind != Kind::name || a.name == b.name);
    }
};

struct XPathPredicate {
    enum class Kind { position, attributeExists, attributeEquals, textEquals };
    Kind kind = Kind::position;
    std::int64_t position = 0; // 1 or more; only for `position`
    std::string attribute;     // attributeExists, attributeEquals
    std::string value;         // attributeEquals, textEquals

    friend bool operator==(const XPathPredicate&, const XPathPredicate&) = default;
};

struct XPathStep {
    XPathAxis axis = XPathAxis::child;
    XPathNodeTest nodeTest;
    std::vector<XPathPredicate> predicates; // in written order

    friend bool operator==(const XPathStep&, const XPathStep&) = default;
};

struct XPathExpression {
    bool isAbsolute = false;      // began with "/" or "//"
    std::vector<XPathStep> steps; // never empty

    friend bool operator==(const XPathExpression&, const XPathExpression&) = default;
};

struct XPathExpressionNode;

struct XPathFunctionCall {
    std::string name;                         // as written
    std::vector<XPathExpressionNode> arguments; // in written order, possibly none

    friend bool operator==(const XPathFunctionCall&, const XPathFunctionCall&) = default;
};

struct XPathStringLiteral {
    std::string value;
    friend bool operator==(const XPathStringLiteral&, const XPathStringLiteral&) = default;
};

struct XPathNumberLiteral {
    double value = 0;
    friend bool operator==(const XPathNumberLiteral&, const XPathNumberLiteral&) = default;
};

struct XPathExpressionNode {
    std::variant<XPathExpression, XPathFunctionCall, XPathStringLiteral, XPathNumberLiteral> value;

    friend bool operator==(const XPathExpressionNode&, const XPathExpressionNode&) = default;
};

} // namespace XMLApiKit
