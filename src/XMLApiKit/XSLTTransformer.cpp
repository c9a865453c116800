#include "XMLApiKit/XSLTTransformer.h"

#include "XMLApiKit/LibraryCall.h"
#include "XMLApiKit/ResourceLoaderScope.h"

#include "Platform/FileIO.h"
#include "Platform/FileURL.h"
#include "Platform/UTF8.h"

#include <libxml/globals.h>
#include <libxml/xmlIO.h>
#include <libxslt/imports.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <mutex>
#include <vector>

// Declared by the library's header only when its debugger is built in, as it is
// everywhere the program runs; the hook below is what the debugger uses.
extern "C" int xsltSetDebuggerCallbacks(int count, void* callbacks);

namespace XMLApiKit {

namespace {

// The transformation engine calls its debugger hook before every instruction it
// carries out, which is where a run's budget is asked. Nothing else of the debugger
// is used: a call frame is never recorded.
void beforeInstruction(xmlNodePtr, xmlNodePtr, xsltTemplatePtr, xsltTransformContextPtr) {
    if (RunBudget* budget = RunBudget::current()) budget->exhausted();
}
int recordNoCall(xsltTemplatePtr, xmlNodePtr) { return 0; }
void dropNoCall() {}

void installInstructionHookOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        void* callbacks[] = {reinterpret_cast<void*>(beforeInstruction), reinterpret_cast<void*>(recordNoCall),
                             reinterpret_cast<void*>(dropNoCall)};
        xsltSetDebuggerCallbacks(3, callbacks);
    });
}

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

// Result bytes as the serializer hands them over, cut off at the output bound.
struct OutputSink {
    std::size_t limit;
    std::string bytes{};
    bool overflowed = false;

    static int write(void* context, const char* buffer, int length) {
        auto& sink = *static_cast<OutputSink*>(context);
        if (length < 0 || sink.bytes.size() + static_cast<std::size_t>(length) > sink.limit) {
            sink.overflowed = true;
            return -1; // the serializer stops writing
        }
        sink.bytes.append(buffer, static_cast<std::size_t>(length));
        return length;
    }
    static int close(void*) { return 0; }
};

std::string megabytes(std::size_t bytes) {
    return bytes % (std::size_t{1} << 20) == 0 ? std::to_string(bytes >> 20) + " MB" : std::to_string(bytes) + " bytes";
}

// The result serialized as the stylesheet's xsl:output asks, in its encoding.
std::string serialize(xmlDoc* result, xsltStylesheet* stylesheet, std::size_t limit) {
    // A result without content saves as no text at all: that is an empty output.
    if (!result->children) return {};
    const xmlChar* encoding = nullptr;
    XSLT_GET_IMPORT_PTR(encoding, stylesheet, encoding)
    xmlCharEncodingHandlerPtr encoder = nullptr;
    if (encoding) {
        encoder = xmlFindCharEncodingHandler(reinterpret_cast<const char*>(encoding));
        if (encoder && xmlStrEqual(reinterpret_cast<const xmlChar*>(encoder->name), BAD_CAST "UTF-8")) encoder = nullptr;
    }
    OutputSink sink{limit};
    xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(OutputSink::write, OutputSink::close, &sink, encoder);
    if (!buffer) throw XMLProcessingError::xsltSerializationFailed(-1);
    int saved;
    {
        IndentedTreeOutput indented;
        saved = xsltSaveResultTo(buffer, result, stylesheet);
    }
    xmlOutputBufferClose(buffer);
    if (sink.overflowed)
        throw XMLProcessingError::limitExceeded("Transformation output exceeds " + megabytes(limit) + ".");
    if (saved < 0) throw XMLProcessingError::xsltSerializationFailed(saved);
    return std::move(sink.bytes);
}

std::string run(std::string_view xml, std::string_view xslt, const XSLTTransformer::Parameters& parameters,
                const std::optional<std::string>& baseURL, LibraryCall::Input input = LibraryCall::Input::utf8Text,
                const RunLimits& limits = {}, const std::optional<std::string>& documentBaseURL = std::nullopt) {
    if (xml.empty()) throw XMLProcessingError::invalidInput("XML input is empty.");
    if (xslt.empty()) throw XMLProcessingError::invalidInput("XSLT input is empty.");
    LibraryCall call;
    installInstructionHookOnce();
    RunBudget budget(limits, limits.memoryLimit);
    SecurityPrefsPointer prefs = securityPrefs();
    DefaultSecurityPrefs defaults(prefs.get());

    DocumentPointer document = call.readDocument(xml, documentBaseURL, true, input);
    DocumentPointer stylesheetDocument = call.readDocument(xslt, baseURL, false, input);
    budget.throwIfStopped();
    StylesheetPointer stylesheet(xsltParseStylesheetDoc(stylesheetDocument.get()));
    if (stylesheet) stylesheetDocument.release(); // the stylesheet owns it now
    budget.throwIfStopped();
    // libxslt hands back a stylesheet that had compile errors too; running it would
    // silently skip what it could not compile.
    if (!stylesheet || stylesheet->errors > 0)
        throw XMLProcessingError::xsltParseFailed(call.capturedMessages("Unable to parse stylesheet."));

    constexpr const char* applyFallback = "Unable to apply stylesheet.";
    TransformContextPointer context(xsltNewTransformContext(stylesheet.get(), document.get()));
    if (!context) throw XMLProcessingError::xsltTransformationFailed(call.capturedMessages(applyFallback));
    xsltSetCtxtSecurityPrefs(prefs.get(), context.get());
    // Any status but none makes the engine call the instruction hook.
    context->debugStatus = XSLT_DEBUG_RUN;
    budget.watch(context.get());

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
    budget.watch(nullptr);
    budget.throwIfStopped();
    if (!result || context->state != XSLT_STATE_OK)
        throw XMLProcessingError::xsltTransformationFailed(call.capturedMessages(applyFallback));
    return serialize(result.get(), stylesheet.get(), limits.outputLimit);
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
                                                                          const std::optional<std::string>& baseURL,
                                                                          const RunLimits& limits,
                                                                          const std::optional<std::string>& documentBaseURL) {
    ResourceLoaderScope scope([](const std::string&) -> std::optional<std::string> { return std::nullopt; },
                              ResourceLoaderScope::Recording::on);
    try {
        return {run(xml, xslt, parameters, baseURL, LibraryCall::Input::utf8Text, limits, documentBaseURL),
                scope.failedAccesses()};
    } catch (...) {
        throw TransformTrackingError(std::current_exception(), scope.failedAccesses());
    }
}

} // namespace XMLApiKit
