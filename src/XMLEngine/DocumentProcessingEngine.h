#pragma once

#include "XMLEngine/ValidationResult.h"
#include "XMLEngine/XMLFormatter.h"
#include "XMLEngine/XMLValidator.h"

#include "XMLApiKit/XMLDOMParserError.h"
#include "XMLApiKit/XMLDocument.h"

#include "Platform/CancellationToken.h"
#include "Platform/SerialExecutor.h"

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace XMLEngine {

// The one object through which the application parses and validates document text
// away from the main thread. Each operation runs in the background and hands its
// result to its completion on the main queue (Platform::MainQueue, taken when the
// operation is called).
//
// Parsing and formatting run on the engine's own worker, one request at a time; validations run
// on a second worker, one after another, so a long validation never holds up a
// parse. A validation stops at the library's time limit (RunLimits) or when its
// cancellation is cancelled, with a finding that says so.
class DocumentProcessingEngine {
public:
    using ParseResult = std::variant<XMLApiKit::XMLDocument, XMLApiKit::XMLDOMParserError>;
    using Validators = std::vector<std::shared_ptr<const XMLValidator>>;

    DocumentProcessingEngine() = default;

    // The parser's tree, or its first error unchanged.
    void parse(std::string text, std::function<void(ParseResult)> completion);

    // The text formatted with the options; never fails.
    void format(std::string text, XMLFormatter::Options options, std::function<void(std::string)> completion);

    // One result per validator, in the order of the list; each validator starts
    // after the one before it has finished. Never fails.
    void validate(std::string text, Validators validators,
                  std::function<void(std::vector<ValidationResult>)> completion,
                  Platform::CancellationToken cancellation = {});

private:
    Platform::SerialExecutor executor_;
    Platform::SerialExecutor validationExecutor_;
};

} // namespace XMLEngine
