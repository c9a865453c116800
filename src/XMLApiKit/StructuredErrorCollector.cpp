/*
 * Turns each structured error that libxml2 passes to handler into a CollectedError and appends it
 * to the collector given as context. errors and messages then read that list in report order.
 */
#include "XMLApiKit/StructuredErrorCollector.h"

#include "XMLApiKit/LibraryCall.h"

#include <libxml/xmlerror.h>

namespace XMLApiKit {

std::vector<std::string> StructuredErrorCollector::messages() const {
    std::vector<std::string> messages;
    messages.reserve(errors_.size());
    for (const auto& error : errors_) messages.push_back(error.message);
    return messages;
}

void StructuredErrorCollector::handler(void* context, _xmlError* error) {
    if (!context || !error) return;
    // A null message gets a generic text with the error code. A message that trims to nothing is
    // dropped.
    std::string message = error->message ? trimmedLibraryText(error->message)
                                         : "XML error code " + std::to_string(error->code) + ".";
    if (message.empty()) return;
    CollectedError collected{std::move(message), std::nullopt, std::nullopt, std::nullopt};
    if (error->file) collected.file = error->file;
    // Only positive line and column values are kept; int2 is read as the column.
    if (error->line >= 1) collected.line = error->line;
    if (error->int2 >= 1) collected.column = error->int2;
    static_cast<StructuredErrorCollector*>(context)->errors_.push_back(std::move(collected));
}

} // namespace XMLApiKit
