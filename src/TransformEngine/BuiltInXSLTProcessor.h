#pragma once

#include "TransformEngine/XSLTProcessor.h"

#include "XMLApiKit/RunLimits.h"
#include "XMLApiKit/XMLProcessingError.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace TransformEngine {

// XSLT 1.0 inside the process, through the libxslt bridge: the processor the
// application offers. Each run goes to the shared pool, so runs may overlap; the
// bridge's process-wide lock lets only one of them into the libraries at a time.
// A run stops at the time limit and when its token is cancelled, and then at once
// releases the lock.
//
// Outcome errors: TransformError::transformFailed with the library's messages as
// diagnostics and the URLs the run could not load (also for parameter names that are
// no XML qualified names, for output past the bridge's bound and for a run that needs
// more memory than the bridge allows); TransformError::timeout at the time limit;
// Platform::CancellationError for a cancelled run; XMLApiKit::XMLProcessingError
// invalidUTF8Output, unwrapped, for a result that is not UTF-8. A successful run
// carries a warning for each resource refused for a reason of its own (a FIFO, a
// file past the size bound).
class BuiltInXSLTProcessor final : public XSLTProcessor {
public:
    explicit BuiltInXSLTProcessor(std::chrono::milliseconds timeLimit = XMLApiKit::RunLimits::defaultTimeLimit)
        : timeLimit_(timeLimit) {}

    void transform(TransformInput input, Platform::CancellationToken cancellation,
                   Completion completion) const override;
    bool isAvailable() const override { return true; }
    std::string name() const override { return "Built-in (XSLT 1.0)"; }

    // The bridge's failure as findings: the library's lines grouped into one finding
    // per error (continuation lines such as "compilation error: …" join the line
    // before), each with the line its location prefix names or, failing that, the
    // stylesheet line its quoted expression or match pattern stands on.
    static std::vector<TransformDiagnostic> makeDiagnostics(const XMLApiKit::XMLProcessingError& error,
                                                            const TransformInput& input);

    // How a result is shown: by the first method="…" or method='…' in the first 2000
    // characters of the stylesheet, else by whether the result begins as an HTML
    // document. The same rule serves every processor.
    static TransformOutput::ContentType outputContentType(std::string_view output, std::string_view stylesheet);

private:
    std::chrono::milliseconds timeLimit_;
};

} // namespace TransformEngine
