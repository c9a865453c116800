/*
 * Builds every error through one private constructor, which composes the description text once
 * according to the kind. Each factory fills only the fields its kind uses and leaves the rest
 * empty, and equality compares those fields.
 */
#include "XMLApiKit/XSDParserError.h"

namespace XMLApiKit {

XSDParserError::XSDParserError(Kind kind, std::string message, std::string element, std::string attribute)
    : kind_(kind), message_(std::move(message)), element_(std::move(element)), attribute_(std::move(attribute)) {
    switch (kind_) {
    case Kind::invalidSchema: description_ = "Invalid XSD schema: " + message_; break;
    case Kind::missingAttribute:
        // Only this kind builds its description from the element and the attribute; the other two
        // kinds use the message.
        description_ = "Missing required attribute '" + attribute_ + "' on element '" + element_ + "'.";
        break;
    case Kind::unsupportedFeature: description_ = "Unsupported XSD feature: " + message_; break;
    }
}

XSDParserError XSDParserError::invalidSchema(std::string message) {
    return XSDParserError(Kind::invalidSchema, std::move(message), {}, {});
}
XSDParserError XSDParserError::missingAttribute(std::string element, std::string attribute) {
    return XSDParserError(Kind::missingAttribute, {}, std::move(element), std::move(attribute));
}
XSDParserError XSDParserError::unsupportedFeature(std::string message) {
    return XSDParserError(Kind::unsupportedFeature, std::move(message), {}, {});
}

} // namespace XMLApiKit
