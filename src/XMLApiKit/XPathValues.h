#pragma once

#include "XMLApiKit/XMLElement.h"

#include <optional>
#include <string>
#include <string_view>

namespace XMLApiKit {

// The value rules shared by the XPath parser, its results and the evaluator.

// The string value of an element: its text and CDATA content and that of every
// element below it, in document order, without any normalisation.
std::string stringValue(const XMLElement& element);

// Whether the string value equals `value`, stopping at the first difference.
bool stringValueEquals(const XMLElement& element, std::string_view value);

// The whole text read as a number the way the C library's strtod reads it in the C
// locale ("12", "-3.5", "1e3", ".5", "0x1A", "inf", "nan"); nothing when the text is
// empty, starts with a blank, or has anything left over. Out-of-range values read as
// an infinity or zero, as strtod gives them.
std::optional<double> readXPathNumber(std::string_view text);

// A number as text: integral values in the signed 64-bit range as integers ("-0"
// too gives "0"); other finite values by their shortest round-trip form, in plain
// notation from a magnitude of 0.0001 up and in exponent notation below ("1e-05");
// "NaN", "Infinity" and "-Infinity"; integral values beyond the 64-bit range in
// exponent notation.
std::string xpathNumberText(double number);

} // namespace XMLApiKit
