#pragma once

#include "XMLApiKit/FailedAccessCollector.h"
#include "XMLApiKit/RunLimits.h"
#include "XMLApiKit/XMLDocument.h"
#include "XMLApiKit/XMLProcessingError.h"

#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace XMLApiKit {

// A tracked transformation that failed: the failure and the URLs the run could not
// load before it, which are often the reason.
class TransformTrackingError : public std::exception {
public:
    TransformTrackingError(std::exception_ptr underlying, std::shared_ptr<FailedAccessCollector> failedAccesses);
    // An XMLProcessingError, or whatever else ended the run.
    const std::exception_ptr& underlying() const { return underlying_; }
    const std::shared_ptr<FailedAccessCollector>& failedAccesses() const { return failedAccesses_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    std::exception_ptr underlying_;
    std::shared_ptr<FailedAccessCollector> failedAccesses_;
    std::string description_;
};

// XSLT 1.0 through libxslt (with the EXSLT extensions), serialized as the
// stylesheet's xsl:output asks.
//
// Parameters are handed over as string values, never as XPath expressions: a value
// arrives exactly as given, quotes and apostrophes included.
//
// The stylesheet may read what the sandbox allows and nothing remote; it may not
// write files, create folders or use the network (exsl:document included): such an
// attempt ends the transformation with an error and writes nothing. Each call holds
// the bridge's process-wide lock while it runs.
//
// A run stops, frees what it built and releases the lock at the limits of its
// RunLimits (the defaults where a form takes none).
struct XSLTTransformer {
    using Parameters = std::map<std::string, std::string>;

    // Result bytes. `baseURL` is the stylesheet's location, against which its imports
    // and includes resolve; the document is read without one.
    static std::string transform(std::string_view xml, std::string_view xslt, const Parameters& parameters = {},
                                 const std::optional<std::string>& baseURL = std::nullopt);
    // The same without a base URL; result bytes that are not UTF-8 are invalidUTF8Output.
    static std::string transformText(std::string_view xml, std::string_view xslt, const Parameters& parameters = {});
    // The stylesheet file's URL is its base URL. Reading failures are Platform::FileError.
    static std::string transformFiles(const std::filesystem::path& xml, const std::filesystem::path& xslt,
                                      const Parameters& parameters = {});

    // A tree, written out compactly, without a base URL for the stylesheet.
    static std::string transformDocument(const XMLDocument& document, std::string_view xslt,
                                         const Parameters& parameters = {});

    struct TrackedOutput {
        std::string output;
        std::shared_ptr<FailedAccessCollector> failedAccesses;
    };
    // `transform` with every remote fetch refused and every URL that could not be
    // loaded recorded. Every failure is thrown as a TransformTrackingError.
    // `documentBaseURL`, when there is one, is what the document's own relative
    // references (its DTD, its inclusions) resolve against.
    static TrackedOutput transformTrackingAccesses(std::string_view xml, std::string_view xslt,
                                                   const Parameters& parameters,
                                                   const std::optional<std::string>& baseURL,
                                                   const RunLimits& limits = {},
                                                   const std::optional<std::string>& documentBaseURL = std::nullopt);
};

} // namespace XMLApiKit
