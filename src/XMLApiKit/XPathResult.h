#pragma once

#include "XMLApiKit/XMLElement.h"

#include <string>
#include <variant>
#include <vector>

namespace XMLApiKit {

// What an XPath expression evaluates to: elements of the document (never text or
// attributes), a string, a number or a Boolean.
class XPathResult {
public:
    enum class Kind { nodeSet, string, number, boolean };

    static XPathResult nodeSet(std::vector<XMLElementRef> elements) { return XPathResult(std::move(elements)); }
    static XPathResult string(std::string value) { return XPathResult(std::move(value)); }
    static XPathResult number(double value) { return XPathResult(value); }
    static XPathResult boolean(bool value) { return XPathResult(value); }

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    // The payloads; each requires its kind.
    const std::vector<XMLElementRef>& elements() const { return std::get<std::vector<XMLElementRef>>(value_); }
    const std::string& stringPayload() const { return std::get<std::string>(value_); }
    double numberPayload() const { return std::get<double>(value_); }
    bool booleanPayload() const { return std::get<bool>(value_); }

    // The conversions of XPath: a node set by its first element's string value.
    std::string stringValue() const;
    double numberValue() const;
    bool booleanValue() const;

    // Same kind and equal payloads: elements by tree equality, numbers by IEEE
    // equality (a NaN result equals nothing).
    friend bool operator==(const XPathResult& a, const XPathResult& b);

private:
    using Value = std::variant<std::vector<XMLElementRef>, std::string, double, bool>;
    explicit XPathResult(Value value) : value_(std::move(value)) {}
    Value value_;
};

} // namespace XMLApiKit
