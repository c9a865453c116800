#include "XMLApiKit/XSLTTransformer.h"

#include "XMLApiKit/LibraryCall.h"
#include "XMLApiKit/ResourceLoaderScope.h"

#include "Platform/FileIO.h"
#include "Platform/FileURL.h"
#include "Platform/UTF8.h"

#include <libxml/globals.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <vector>

namespace XMLApiKit {

namespace {

struct StylesheetDeleter {
    void operator()(xsltStylesheet* stylesheet) const { xsltFreeStylesheet(stylesheet); }
};
struct TransformContextDeleter {
    void operator()(xsltTransformContext* context) const { xsltFreeTransformContext(context); }
};
struct SecurityPrefsDeleter {
    void operator()(xsltSecurityPrefs* prefs) const { xsltFreeSecurityPrefs(prefs); }
};
using StylesheetPointer = std::unique_ptr<xsltStylesheet, StylesheetDeleter>;
using TransformContextPointer = std::unique_ptr<xsltTransformContext, TransformContextDeleter>;
using SecurityPrefsPointer = std::unique_ptr<xsltSecurityPrefs, SecurityPrefsDeleter>;

// A refused write stops the run: a stylesheet whose output documents cannot be
// written has not done its job.
int forbidWriting(xsltSecurityPrefsPtr, xsltTransformContextPtr context, const char*) {
    if (context) context->state = XSLT_STATE_STOPPED;
    return 0;
}

// Remote documents come from nowhere during a transformation; the refusal is
// recorded like any resource the run could not load.
int refuseNetworkRead(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* url) {
    if (url)
        if (const auto& collector = inputBox().collector) collector->record(url);
    return 0;
}

SecurityPrefsPointer securityPrefs() {
    SecurityPrefsPointer prefs(xsltNewSecurityPrefs());
    if (!prefs) throw std::bad_alloc();
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_WRITE_FILE, forbidWriting);
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_CREATE_DIRECTORY, forbidWriting);
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_WRITE_NETWORK, forbidWriting);
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_READ_NETWORK, refuseNetworkRead);
    return prefs;
}

// The default preferences govern what happens while the stylesheet compiles
// (imports and includes), before any transformation context exists.
class DefaultSecurityPrefs {
public:
    explicit DefaultSecurityPrefs(xsltSecurityPrefsPtr prefs) : previous_(xsltGetDefaultSecurityPrefs()) {
        xsltSetDefaultSecurityPrefs(prefs);
    }
    ~DefaultSecurityPrefs() { xsltSetDefaultSecurityPrefs(previous_); }
    DefaultSecurityPrefs(const DefaultSecurityPrefs&) = delete;
    DefaultSecurityPrefs& operator=(const DefaultSecurityPrefs&) = delete;

private:
    xsltSecurityPrefsPtr previous_;
};

class IndentedTreeOutput {
public:
    IndentedTreeOutput() : previous_(xmlIndentTreeOutput) { xmlIndentTreeOutput = 1; }
    ~IndentedTreeOutput() { xmlIndentTreeOutput = previous_; }
    IndentedTreeOutput(const IndentedTreeOutput&) = delete;
    IndentedTreeOutput& operator=(const IndentedTreeOutput&) = delete;

private:
    int previous_;
};

std::string run(std::string_view xml, std::string_view xslt, const XSLTTransformer::Parameters& parameters,
                const std::optional<std::string>& baseURL, LibraryCall::Input input = LibraryCall::Input::utf8Text) {
    if (xml.empty()) throw XMLProcessingError::invalidInput("XML input is empty.");
    if (xslt.empty()) throw XMLProcessingError::invalidInput("XSLT input is empty.");
    LibraryCall call;
    SecurityPrefsPointer prefs = securityPrefs();
    DefaultSecurityPrefs defaults(prefs.get());

    DocumentPointer document = call.readDocument(xml, std::nullopt, true, input);
    DocumentPointer stylesheetDocument = call.readDocument(xslt, baseURL, false, input);
    StylesheetPointer stylesheet(xsltParseStylesheetDoc(stylesheetDocument.get()));
    if (stylesheet) stylesheetDocument.release(); // the stylesheet owns it now
    // libxslt hands back a stylesheet that had compile errors too; running it would
    // silently skip what it could not compile.
    if (!stylesheet || stylesheet->errors > 0)
        throw XMLProcessingError::xsltParseFailed(call.capturedMessages("Unable to parse stylesheet."));

    constexpr const char* applyFallback = "Unable to apply stylesheet.";
    TransformContextPointer context(xsltNewTransformContext(stylesheet.get(), document.get()));
    if (!context) throw XMLProcessingError::xsltTransformationFailed(call.capturedMessages(applyFallback));
    xsltSetCtxtSecurityPrefs(prefs.get(), context.get());

    // Name and value pairs, then a null entry; quoted user parameters are string
    // values, so nothing in a value is read as XPath.
    std::vector<const char*> pairs;
    pairs.reserve(parameters.size() * 2 + 1);
    for (const auto& [name, value] : parameters) {
        pairs.push_back(name.c_str());
        pairs.push_back(value.c_str());
    }
    pairs.push_back(nullptr);
    if (xsltQuoteUserParams(context.get(), pairs.data()) != 0)
        throw XMLProcessingError::xsltTransformationFailed(call.capturedMessages(applyFallback));

    DocumentPointer result(
        xsltApplyStylesheetUser(stylesheet.get(), document.get(), nullptr, nullptr, nullptr, context.get()));
    if (!result || context->state != XSLT_STATE_OK)
        throw XMLProcessingError::xsltTransformationFailed(call.capturedMessages(applyFallback));

    xmlChar* text = nullptr;
    int length = 0;
    int saved;
    {
        IndentedTreeOutput indented;
        saved = xsltSaveResultToString(&text, &length, result.get(), stylesheet.get());
    }
    if (saved < 0) {
        xmlFree(text);
        throw XMLProcessingError::xsltSerializationFailed(saved);
    }
    // A result without content saves as no text at all: that is an empty output.
    std::string output = text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length))
                              : std::string();
    xmlFree(text);
    return output;
}

std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error.";
    }
}

} // namespace

TransformTrackingError::TransformTrackingError(std::exception_ptr underlying,
                                               std::shared_ptr<FailedAccessCollector> failedAccesses)
    : underlying_(std::move(underlying)), failedAccesses_(std::move(failedAccesses)),
      description_(describe(underlying_)) {}

std::string XSLTTransformer::transform(std::string_view xml, std::string_view xslt, const Parameters& parameters,
                                       const std::optional<std::string>& baseURL) {
    return run(xml, xslt, parameters, baseURL);
}

std::string XSLTTransformer::transformText(std::string_view xml, std::string_view xslt, const Parameters& parameters) {
    std::string output = run(xml, xslt, parameters, std::nullopt);
    if (!Platform::UTF8::isValid(output)) throw XMLProcessingError::invalidUTF8Output();
    return output;
}

std::string XSLTTransformer::transformFiles(const std::filesystem::path& xml, const std::filesystem::path& xslt,
                                            const Parameters& parameters) {
    return run(Platform::readFile(xml), Platform::readFile(xslt), parameters, Platform::fileURL(xslt),
               LibraryCall::Input::fileBytes);
}

std::string XSLTTransformer::transformDocument(const XMLDocument& document, std::string_view xslt,
                                               const Parameters& parameters) {
    return run(compactText(document), xslt, parameters, std::nullopt);
}

XSLTTransformer::TrackedOutput XSLTTransformer::transformTrackingAccesses(std::string_view xml, std::string_view xslt,
                                                                          const Parameters& parameters,
                                                                          const std::optional<std::string>& baseURL) {
    ResourceLoaderScope scope([](const std::string&) -> std::optional<std::string> { return std::nullopt; },
                              ResourceLoaderScope::Recording::on);
    try {
        return {run(xml, xslt, parameters, baseURL), scope.failedAccesses()};
    } catch (...) {
        throw TransformTrackingError(std::current_exception(), scope.failedAccesses());
    }
}

} // namespace XMLApiKit
