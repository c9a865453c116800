/*
 * Implements XPath's conversions of a result to a string, a number and a Boolean, and its
 * equality. Each switch dispatches on the variant's active alternative. A node set converts
 * through its first element's string value, so an empty set reads as "", NaN and false.
 */
#include "XMLApiKit/XPathResult.h"

#include "XMLApiKit/XPathValues.h"

#include <cmath>
#include <limits>

namespace XMLApiKit {

std::string XPathResult::stringValue() const {
    switch (kind()) {
    case Kind::nodeSet: return elements().empty() ? std::string() : XMLApiKit::stringValue(*elements().front());
    case Kind::string: return stringPayload();
    case Kind::number: return xpathNumberText(numberPayload());
    case Kind::boolean: return booleanPayload() ? "true" : "false";
    }
    return {};
}

double XPathResult::numberValue() const {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    switch (kind()) {
    case Kind::nodeSet:
        // A node set's number reads its first element's text, so <a>12</a> gives 12 and <a>x</a>
        // gives NaN.
        return elements().empty() ? nan : readXPathNumber(XMLApiKit::stringValue(*elements().front())).value_or(nan);
    case Kind::string: return readXPathNumber(stringPayload()).value_or(nan);
    case Kind::number: return numberPayload();
    case Kind::boolean: return booleanPayload() ? 1 : 0;
    }
    return nan;
}

bool XPathResult::booleanValue() const {
    switch (kind()) {
    case Kind::nodeSet: return !elements().empty();
    case Kind::string: return !stringPayload().empty();
    // NaN and both zeros are false.
    case Kind::number: return numberPayload() != 0 && !std::isnan(numberPayload());
    case Kind::boolean: return booleanPayload();
    }
    return false;
}

bool operator==(const XPathResult& a, const XPathResult& b) {
    if (a.kind() != b.kind()) return false;
    // Non-node payloads compare as variant values, so doubles compare by == and a NaN equals
    // nothing.
    if (a.kind() != XPathResult::Kind::nodeSet) return a.value_ == b.value_;
    const auto& x = a.elements();
    const auto& y = b.elements();
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!(*x[i] == *y[i])) return false;
    return true;
}

} // namespace XMLApiKit
