#pragma once

#include "XMLApiKit/XPathError.h"
#include "XMLApiKit/XPathExpression.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace XMLApiKit {

// Reads one XPath expression of the subset: a path, a function call, or a literal.
// Whatever follows a complete expression is never looked at ("1 + 2" is the number
// 1). The first problem is thrown as an XPathError whose position counts Unicode
// scalars. A parser serves one call.
class XPathParser {
public:
    // Function calls may nest this deep; the parser and the evaluator recurse once
    // per level, so a bound keeps hostile input from exhausting the stack.
    static constexpr int maximumNesting = 256;

    explicit XPathParser(std::string_view expression);
    XPathExpressionNode parseExpression();

private:
    bool atEnd() const { return index_ >= scalars_.size(); }
    char32_t current() const { return scalars_[index_]; }

    void skipWhitespace();
    bool consume(std::u32string_view literal);
    bool isFunctionCall(std::size_t at) const;
    XPathExpressionNode parseOperand();
    std::string parseName();
    std::string parseStringLiteral();
    double parseNumberLiteral();
    XPathFunctionCall parseFunctionCall();
    XPathExpressionNode parseArgument();
    XPathExpression parsePath();
    XPathStep parseStep(XPathAxis axis);
    XPathPredicate parsePredicate();
    std::int64_t parsePositionPredicate();

    std::u32string scalars_;
    std::size_t index_ = 0;
    int nesting_ = 0;
};

} // namespace XMLApiKit
