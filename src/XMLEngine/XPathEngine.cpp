/*
 * Wraps the program's XPath evaluator for the engine. Each call builds an evaluator over the given
 * document, runs the expression against a context element, and converts both the returned value
 * and any thrown XPath error into the engine's own types. The two-argument overload starts from
 * the document's root element. Errors keep the evaluator's kind and message, and the description
 * that what() returns is built once, in the error's constructor.
 */
#include "XMLEngine/XPathEngine.h"

#include "XMLApiKit/XPathEvaluator.h"

namespace XMLEngine {

namespace {

XPathResult engineResult(XMLApiKit::XPathResult result) {
    using Kind = XMLApiKit::XPathResult::Kind;
    switch (result.kind()) {
    case Kind::nodeSet: return XPathResult::nodes(result.elements());
    case Kind::string: return XPathResult::string(result.stringPayload());
    case Kind::number: return XPathResult::number(result.numberPayload());
    case Kind::boolean: return XPathResult::boolean(result.booleanPayload());
    }
    // Reached only for a kind value outside the four enumerators; the function then returns a
    // false Boolean instead of running off its end.
    return XPathResult::boolean(false);
}

XPathEngineError engineError(const XMLApiKit::XPathError& error) {
    using Kind = XMLApiKit::XPathError::Kind;
    switch (error.kind()) {
    case Kind::invalidSyntax: return XPathEngineError(XPathEngineError::Kind::invalidSyntax, error.message());
    case Kind::unsupportedFeature: return XPathEngineError(XPathEngineError::Kind::unsupportedFeature, error.message());
    case Kind::emptyExpression: break;
    }
    // Covers emptyExpression and any out-of-range kind. The evaluator's message is dropped, which
    // is why message() is empty for this kind.
    return XPathEngineError(XPathEngineError::Kind::emptyExpression, {});
}

} // namespace

XPathEngineError::XPathEngineError(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {
    switch (kind_) {
    // The description is built once here so that what() can return a pointer that stays valid for
    // as long as the error lives.
    case Kind::invalidSyntax: description_ = "invalidSyntax(\"" + message_ + "\")"; break;
    case Kind::unsupportedFeature: description_ = "unsupportedFeature(\"" + message_ + "\")"; break;
    case Kind::emptyExpression: description_ = "emptyExpression"; break;
    }
}

XPathResult XPathEngine::evaluate(std::string_view expression, const XMLApiKit::XMLDocument& document) {
    return evaluate(expression, document, document.root);
}

XPathResult XPathEngine::evaluate(std::string_view expression, const XMLApiKit::XMLDocument& document,
                                  const XMLApiKit::XMLElementRef& context) {
    try {
        return engineResult(XMLApiKit::XPathEvaluator(document).evaluate(expression, context));
    } catch (const XMLApiKit::XPathError& error) {
        // Only XPathError is translated; any other exception passes through unchanged.
        throw engineError(error);
    }
}

} // namespace XMLEngine
