/*
 * Reads one expression of the subset by recursive descent over the text, decoded once into Unicode
 * scalars, so each reported position is a scalar index. A single cursor, index_, only moves
 * forward. parseOperand picks a string, number, function call or path from the next scalar.
 * Function calls read their arguments through parseArgument back into parseOperand, and paths read
 * steps and then predicates. nesting_ counts the open function calls against maximumNesting;
 * neither the cursor nor the count is ever reset.
 */
#include "XMLApiKit/XPathParser.h"

#include "Platform/TextOffsets.h"
#include "Platform/UTF8.h"
#include "Platform/Unicode.h"
#include "XMLApiKit/ScalarText.h"
#include "XMLApiKit/XMLName.h"
#include "XMLApiKit/XPathValues.h"

#include <limits>

namespace XMLApiKit {

namespace {

bool isBlank(char32_t c) { return Platform::Unicode::isWhiteSpace(c); }
bool isNameStart(char32_t c) { return XMLName::isNameStartCharacter(c); }
bool isNumeric(char32_t c) { return Platform::Unicode::hasNumericType(c); }
using XMLName::isNameCharacter;
bool isQuote(char32_t c) { return c == '\'' || c == '"'; }
bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }

// Rejects malformed UTF-8 before decoding and reports the scalar count of the valid prefix, so
// "ab" followed by one invalid byte gives position 2.
std::u32string scalarsOf(std::string_view expression) {
    std::size_t invalid = Platform::UTF8::firstInvalidByte(expression);
    if (invalid != Platform::UTF8::npos)
        throw XPathError::invalidSyntax("XPath expression is not valid UTF-8.",
                                        Platform::TextOffsets::scalarCount(expression.substr(0, invalid)));
    return unicodeScalars(expression);
}

} // namespace

XPathParser::XPathParser(std::string_view expression) : scalars_(scalarsOf(expression)) {}

XPathExpressionNode XPathParser::parseExpression() {
    skipWhitespace();
    if (atEnd()) throw XPathError::emptyExpression();
    XPathExpressionNode expression = parseOperand();
    // Text after a complete expression is an operator or a step this reader does not
    // know ("count(a) div 2", "1 + 2"); evaluating the part before it would answer a
    // question the user did not ask.
    skipWhitespace();
    if (!atEnd())
        throw XPathError::unsupportedFeature(
            "Only a path, a literal or a function call is supported; operators and text after the expression are not.",
            index_);
    return expression;
}

void XPathParser::skipWhitespace() {
    while (!atEnd() && isBlank(current())) ++index_;
}

bool XPathParser::consume(std::u32string_view literal) {
    if (!matches(scalars_, literal, index_)) return false;
    index_ += literal.size();
    return true;
}

// Looks ahead without moving the cursor. A name, optional blanks and then '(' mark a call, so
// "count (a)" is a call while "count" alone is a path step.
bool XPathParser::isFunctionCall(std::size_t at) const {
    if (at >= scalars_.size() || !isNameStart(scalars_[at])) return false;
    ++at;
    while (at < scalars_.size() && isNameCharacter(scalars_[at])) ++at;
    while (at < scalars_.size() && isBlank(scalars_[at])) ++at;
    return at < scalars_.size() && scalars_[at] == '(';
}

// One expression from the current scalar on, blanks already skipped. No blanks are
// skipped after it: nothing after a complete expression is looked at, and an
// argument's caller skips them itself.
XPathExpressionNode XPathParser::parseOperand() {
    if (isQuote(current())) return {XPathStringLiteral{parseStringLiteral()}};
    // A '-' starts a number only when a numeric scalar follows. Otherwise it falls through to the
    // path reader, which rejects it as a name start.
    if (isNumeric(current()) || (current() == '-' && index_ + 1 < scalars_.size() && isNumeric(scalars_[index_ + 1])))
        return {XPathNumberLiteral{parseNumberLiteral()}};
    if (isFunctionCall(index_)) return {parseFunctionCall()};
    return {parsePath()};
}

std::string XPathParser::parseName() {
    if (atEnd()) throw XPathError::invalidSyntax("Expected a node or attribute name.", index_);
    if (!isNameStart(current()))
        throw XPathError::invalidSyntax("Invalid name start character '" + Platform::UTF8::encode(current()) + "'.",
                                        index_);
    // Only the first scalar must be a name start; later ones need only be name characters, so
    // "a-1" is one name.
    std::size_t start = index_++;
    while (!atEnd() && isNameCharacter(current())) ++index_;
    return Platform::UTF8::encode(std::u32string_view(scalars_).substr(start, index_ - start));
}

std::string XPathParser::parseStringLiteral() {
    if (atEnd() || !isQuote(current())) throw XPathError::invalidSyntax("Expected a quoted string literal.", index_);
    char32_t quote = current();
    std::size_t start = ++index_;
    while (!atEnd() && current() != quote) ++index_;
    // An unclosed literal is reported at the end of the text, where the closing quote was looked
    // for.
    if (atEnd()) throw XPathError::invalidSyntax("Unterminated string literal.", scalars_.size());
    std::string value = Platform::UTF8::encode(std::u32string_view(scalars_).substr(start, index_ - start));
    // Steps past the closing quote, which is not part of the value; with no escapes, a literal
    // cannot hold its own quote character.
    ++index_;
    return value;
}

double XPathParser::parseNumberLiteral() {
    std::size_t start = index_;
    if (current() == '-') ++index_;
    while (!atEnd() && isNumeric(current())) ++index_;
    if (!atEnd() && current() == '.') {
        ++index_;
        while (!atEnd() && isNumeric(current())) ++index_;
    }
    // Digits of other scripts and fractions are numeric scalars, but no number.
    std::string text = Platform::UTF8::encode(std::u32string_view(scalars_).substr(start, index_ - start));
    std::optional<double> value = readXPathNumber(text);
    if (!value) throw XPathError::invalidSyntax("Invalid number literal '" + text + "'.", index_);
    return *value;
}

XPathFunctionCall XPathParser::parseFunctionCall() {
    // Each call level adds one before its name is read and removes one after ')', so the count is
    // the depth of open calls; the 257th nested call throws.
    if (++nesting_ > maximumNesting) throw XPathError::invalidSyntax("Function calls are nested too deeply.", index_);
    XPathFunctionCall call;
    call.name = parseName();
    skipWhitespace();
    if (!consume(U"(")) throw XPathError::invalidSyntax("Expected '(' after function name.", index_);
    skipWhitespace();
    // A ')' right away means no arguments. At the end of the text, control falls to the ')' check
    // below, which reports the missing ')'.
    if (!atEnd() && current() != ')') {
        call.arguments.push_back(parseArgument());
        for (;;) {
            skipWhitespace();
            if (!consume(U",")) break;
            skipWhitespace();
            call.arguments.push_back(parseArgument());
        }
    }
    skipWhitespace();
    if (!consume(U")")) throw XPathError::invalidSyntax("Expected ')' to close function call.", index_);
    --nesting_;
    return call;
}

XPathExpressionNode XPathParser::parseArgument() {
    skipWhitespace();
    // At the end of the text ("f(a,") the path reader reports the missing name.
    return atEnd() ? XPathExpressionNode{parsePath()} : parseOperand();
}

XPathExpression XPathParser::parsePath() {
    XPathExpression path;
    XPathAxis axis = XPathAxis::child;
    // '//' is tried before '/', its prefix. A leading '//' uses descendant-or-self from the root,
    // so the root element itself can match.
    if (consume(U"//")) {
        path.isAbsolute = true;
        axis = XPathAxis::descendantOrSelf;
    } else if (consume(U"/")) {
        path.isAbsolute = true;
    }
    for (;;) {
        skipWhitespace();
        path.steps.push_back(parseStep(axis));
        skipWhitespace();
        // ')' and ',' end a path inside a function call; at top level they are left for
        // parseExpression to reject.
        if (atEnd() || current() == ')' || current() == ',') return path;
        // Between steps, '//' means descendant, not descendant-or-self, so an element of the
        // previous step is not its own candidate.
        if (consume(U"//"))
            axis = XPathAxis::descendant;
        else if (consume(U"/"))
            axis = XPathAxis::child;
        else
            throw XPathError::invalidSyntax("Expected '/' or '//' between XPath steps.", index_);
        skipWhitespace();
        // A trailing separator, even one followed by blanks, is reported here rather than as a
        // missing name.
        if (atEnd()) throw XPathError::invalidSyntax("XPath expression cannot end with '/' or '//'.", index_);
    }
}

XPathStep XPathParser::parseStep(XPathAxis axis) {
    XPathStep step;
    step.axis = axis;
    if (consume(U"."))
        step.nodeTest.kind = XPathNodeTest::Kind::selfNode;
    else if (consume(U"*"))
        step.nodeTest.kind = XPathNodeTest::Kind::wildcard;
    else
        step.nodeTest = {XPathNodeTest::Kind::name, parseName()};
    skipWhitespace();
    while (consume(U"[")) {
        skipWhitespace();
        XPathPredicate predicate = parsePredicate();
        skipWhitespace();
        if (!consume(U"]")) throw XPathError::invalidSyntax("Expected ']' to close predicate.", index_);
        step.predicates.push_back(std::move(predicate));
        skipWhitespace();
    }
    return step;
}

XPathPredicate XPathParser::parsePredicate() {
    XPathPredicate predicate;
    if (consume(U"@")) {
        predicate.attribute = parseName();
        skipWhitespace();
        if (consume(U"=")) {
            skipWhitespace();
            predicate.kind = XPathPredicate::Kind::attributeEquals;
            predicate.value = parseStringLiteral();
        } else {
            predicate.kind = XPathPredicate::Kind::attributeExists;
        }
    } else if (consume(U"text()")) {
        skipWhitespace();
        if (!consume(U"=")) throw XPathError::invalidSyntax("Expected '=' after text().", index_);
        skipWhitespace();
        predicate.kind = XPathPredicate::Kind::textEquals;
        predicate.value = parseStringLiteral();
    } else if (!atEnd() && isNumeric(current())) {
        predicate.kind = XPathPredicate::Kind::position;
        predicate.position = parsePositionPredicate();
    } else {
        throw XPathError::unsupportedFeature(
            "Supported predicates are [n], [@attr], [@attr='value'], [text()='value'].", index_);
    }
    return predicate;
}

std::int64_t XPathParser::parsePositionPredicate() {
    const std::size_t start = index_;
    std::int64_t value = 0;
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max();
    while (!atEnd() && isDigit(current())) {
        std::int64_t digit = current() - '0';
        // The check comes before multiplying, so value * 10 + digit never passes the int64
        // maximum. With value 922337203685477580, digit 7 still fits (giving the maximum itself),
        // while digit 8 throws.
        if (value > (limit - digit) / 10) throw XPathError::invalidSyntax("Position predicate is too large.", start);
        value = value * 10 + digit;
        ++index_;
    }
    // No digits, or only zeros as in [0], leave 0; the error points at the number's first scalar.
    if (value < 1) throw XPathError::invalidSyntax("Position predicate must be >= 1.", start);
    return value;
}

} // namespace XMLApiKit
