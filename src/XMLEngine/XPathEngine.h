#pragma once

#include "XMLApiKit/XMLDocument.h"

#include <exception>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace XMLEngine {

// The engine's view of an XPath result: the selected elements in the evaluator's
// order, a string, a number (NaN included) or a Boolean.
class XPathResult {
public:
    enum class Kind { nodes, string, number, boolean };

    static XPathResult nodes(std::vector<XMLApiKit::XMLElementRef> elements) { return XPathResult(std::move(elements)); }
    static XPathResult string(std::string value) { return XPathResult(std::move(value)); }
    static XPathResult number(double value) { return XPathResult(value); }
    static XPathResult boolean(bool value) { return XPathResult(value); }

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    // The payloads; each requires its kind.
    const std::vector<XMLApiKit::XMLElementRef>& elements() const {
        return std::get<std::vector<XMLApiKit::XMLElementRef>>(value_);
    }
    const std::string& stringPayload() const { return std::get<std::string>(value_); }
    double numberPayload() const { return std::get<double>(value_); }
    bool booleanPayload() const { return std::get<bool>(value_); }

private:
    using Value = std::variant<std::vector<XMLApiKit::XMLElementRef>, std::string, double, bool>;
    explicit XPathResult(Value value) : value_(std::move(value)) {}
    Value value_;
};

// Why the engine could not evaluate an expression: the evaluator's reason without
// its position.
class XPathEngineError : public std::exception {
public:
    enum class Kind { invalidSyntax, unsupportedFeature, emptyExpression };

    XPathEngineError(Kind kind, std::string message);

    Kind kind() const { return kind_; }
    // Empty for emptyExpression.
    const std::string& message() const { return message_; }
    // The case name with the message: invalidSyntax("…"), unsupportedFeature("…"),
    // emptyExpression.
    const std::string& description() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

    friend bool operator==(const XPathEngineError& a, const XPathEngineError& b) {
        return a.kind_ == b.kind_ && a.message_ == b.message_;
    }

private:
    Kind kind_;
    std::string message_;
    std::string description_;
};

// The engine's entry for XPath: evaluates an expression against a parsed document
// with the program's own evaluator, on the caller's thread.
class XPathEngine {
public:
    // From the document's root element.
    static XPathResult evaluate(std::string_view expression, const XMLApiKit::XMLDocument& document);
    static XPathResult evaluate(std::string_view expression, const XMLApiKit::XMLDocument& document,
                                const XMLApiKit::XMLElementRef& context);
};

} // namespace XMLEngine
