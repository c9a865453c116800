#include "XMLApiKit/LibraryCall.h"

#include "XMLApiKit/XMLDocumentSerializer.h"
#include "XMLApiKit/XMLProcessingError.h"

#include "Platform/FileIO.h"
#include "Platform/FileURL.h"
#include "Platform/Sandbox.h"

#include <libexslt/exslt.h>
#include <libxml/catalog.h>
#include <libxml/globals.h>
#include <libxml/parserInternals.h>
#include <libxml/xinclude.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlmemory.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace XMLApiKit {

std::recursive_mutex& libraryMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

InputBox& inputBox() {
    static InputBox box;
    return box;
}

std::string compactText(const XMLDocument& document) {
    return XMLDocumentSerializer::serialize(document, {.indent = "", .lineEnding = "", .sortAttributes = true,
                                                       .includeXMLDeclaration = false});
}

std::string trimmedLibraryText(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\r\v\f";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

// ---- the attributes of one element -----------------------------------------------

namespace {

bool isTagSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0'; }

// The attributes the start tag at `tag` holds, read as the libraries read them until
// the first thing that is no attribute. A UTF-16 text shows its ASCII as bytes with
// a zero beside them; the zeros count as space here.
std::size_t attributesOfTag(const char* tag, const char* end) {
    const char* at = tag + 1;
    auto skipSpace = [&] {
        while (at < end && isTagSpace(*at)) ++at;
    };
    auto skipName = [&] {
        const char* start = at;
        while (at < end && !isTagSpace(*at) && *at != '=' && *at != '>' && *at != '/' && *at != '"' && *at != '\'')
            ++at;
        return at > start;
    };
    skipSpace();
    if (!skipName()) return 0;
    std::size_t count = 0;
    for (;;) {
        skipSpace();
        if (!skipName()) return count;
        skipSpace();
        if (at >= end || *at != '=') return count;
        ++at;
        skipSpace();
        if (at >= end || (*at != '"' && *at != '\'')) return count;
        const char* close = static_cast<const char*>(std::memchr(at + 1, *at, static_cast<std::size_t>(end - at - 1)));
        if (!close) return count;
        ++count;
        at = close + 1;
    }
}

} // namespace

bool hasElementWithMoreAttributesThan(std::string_view bytes, std::size_t bound) {
    // No "<" stands inside a start tag after its first (attribute values cannot hold
    // one), and every attribute needs its "=". A stretch from one "<" to the next
    // with no more "=" than the bound therefore holds no tag past it, and only the
    // rare stretch with more is read closely.
    const char* end = bytes.data() + bytes.size();
    const char* at = static_cast<const char*>(std::memchr(bytes.data(), '<', bytes.size()));
    while (at) {
        const char* next = static_cast<const char*>(std::memchr(at + 1, '<', static_cast<std::size_t>(end - at - 1)));
        const char* stretchEnd = next ? next : end;
        if (static_cast<std::size_t>(std::count(at, stretchEnd, '=')) > bound && attributesOfTag(at, stretchEnd) > bound)
            return true;
        at = next;
    }
    return false;
}

XMLProcessingError tooManyAttributes() {
    return XMLProcessingError::limitExceeded("An element has more than " + std::to_string(maximumAttributesPerElement) +
                                             " attributes; the document is not read.");
}

// ---- budgets ---------------------------------------------------------------------

namespace {

thread_local RunBudget* activeBudget = nullptr;

void noteBlock(void* block, int sign) {
    if (block && activeBudget && activeBudget->countsMemory())
        activeBudget->noteAllocated(sign * static_cast<std::ptrdiff_t>(malloc_usable_size(block)));
}

// The libraries' allocator: the C library's, with every block counted against the
// budget of the thread that takes or frees it. Blocks stay plain malloc blocks, so
// memory the libraries took before these were installed is freed as before.
void* countedMalloc(std::size_t size) {
    void* block = std::malloc(size);
    noteBlock(block, 1);
    return block;
}

void countedFree(void* block) {
    noteBlock(block, -1);
    std::free(block);
}

void* countedRealloc(void* block, std::size_t size) {
    std::ptrdiff_t before = block ? static_cast<std::ptrdiff_t>(malloc_usable_size(block)) : 0;
    void* moved = std::realloc(block, size);
    if (moved && activeBudget && activeBudget->countsMemory())
        activeBudget->noteAllocated(static_cast<std::ptrdiff_t>(malloc_usable_size(moved)) - before);
    return moved;
}

char* countedStrdup(const char* text) {
    char* copy = strdup(text);
    noteBlock(copy, 1);
    return copy;
}

} // namespace

RunBudget::RunBudget(const RunLimits& limits, std::optional<std::size_t> memoryLimit)
    : limits_(limits), deadline_(std::chrono::steady_clock::now() + limits.timeLimit), memoryLimit_(memoryLimit),
      outer_(activeBudget) {
    activeBudget = this;
}

RunBudget::~RunBudget() { activeBudget = outer_; }

RunBudget* RunBudget::current() { return activeBudget; }

bool RunBudget::exhausted() {
    if (stop_ != Stop::none) return true;
    if (limits_.cancellation.isCancelled())
        halt(Stop::cancelled);
    else if (std::chrono::steady_clock::now() >= deadline_)
        halt(Stop::timeLimit);
    return stop_ != Stop::none;
}

void RunBudget::noteAllocated(std::ptrdiff_t bytes) {
    allocated_ += bytes;
    if (memoryLimit_ && allocated_ > static_cast<std::ptrdiff_t>(*memoryLimit_) && stop_ == Stop::none)
        halt(Stop::memory);
    // Blocks come and go far more often than a look at the clock is worth.
    else if (bytes > 0 && ++allocations_ % allocationsPerLook == 0)
        exhausted();
}

void RunBudget::watch(_xsltTransformContext* transformation) {
    transformation_ = transformation;
    if (stop_ != Stop::none) halt(stop_);
}

// Only flags are set here: this runs inside the libraries (in their allocator, even),
// where nothing may be freed. The transformation engine looks at its state between
// instructions, and XPath at its operation limit on every step.
void RunBudget::halt(Stop reason) {
    stop_ = reason;
    if (!transformation_) return;
    transformation_->state = XSLT_STATE_STOPPED;
    if (transformation_->xpathCtxt) {
        transformation_->xpathCtxt->opLimit = 1;
        transformation_->xpathCtxt->opCount = 2;
    }
}

void RunBudget::throwIfStopped() const {
    switch (stop_) {
    case Stop::none: return;
    case Stop::timeLimit: throw XMLProcessingError::timedOut(limits_.timeLimit);
    case Stop::cancelled: throw Platform::CancellationError();
    case Stop::memory:
        throw XMLProcessingError::limitExceeded("Stopped: the work needed more than " +
                                                std::to_string(*memoryLimit_ >> 20) + " MB of memory.");
    }
}

// The generic error output of one call: at most 16383 bytes of text, a position
// prefix before the text of each new library error, and whatever does not fit
// dropped.
struct LibraryCall::Capture {
    static constexpr std::size_t size = 16384;
    char buffer[size] = {};
    std::size_t count = 0;
    int lastLine = 0;
    const void* lastFile = nullptr;

    std::size_t room() const { return size - 1 - count; }
    void advance(int written) {
        if (written >= 1) count += std::min(static_cast<std::size_t>(written), room());
    }

    void append(const char* format, va_list arguments) {
        const xmlError* last = xmlGetLastError();
        if (last && last->line >= 1 && (last->line != lastLine || last->file != lastFile)) {
            lastLine = last->line;
            lastFile = last->file;
            if (room() >= 11) {
                advance(last->file ? std::snprintf(buffer + count, size - count, "%s:%d: ", last->file, last->line)
                                   : std::snprintf(buffer + count, size - count, "line %d: ", last->line));
            }
        }
        if (room() < 1) return;
        advance(std::vsnprintf(buffer + count, size - count, format, arguments));
    }
};

struct LibraryCall::Saved {
    xmlExternalEntityLoader entityLoader;
    xmlGenericErrorFunc genericError;
    void* genericErrorContext;
    xmlStructuredErrorFunc structuredError;
    void* structuredErrorContext;
    xmlGenericErrorFunc xsltError;
    void* xsltErrorContext;
};

namespace {

thread_local LibraryCall* activeCall = nullptr;

void initializeLibrariesOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlMemSetup(countedFree, countedMalloc, countedRealloc, countedStrdup);
        xmlInitParser();
        xsltInit();
        exsltRegisterAll();
    });
}

void captureGenericError(void* context, const char* format, ...) {
    if (!context || !format) return;
    va_list arguments;
    va_start(arguments, format);
    static_cast<LibraryCall::Capture*>(context)->append(format, arguments);
    va_end(arguments);
}

// ---- input handlers ------------------------------------------------------------

struct InputContext {
    std::string data;
    std::size_t position = 0;
};

void* refuse(std::string url, std::string reason = {}) {
    if (const auto& collector = inputBox().collector) collector->record(std::move(url), std::move(reason));
    return nullptr;
}

bool isUsableRemoteURL(std::string_view url) {
    std::string_view rest = url.substr(url.find(':') + 1);
    if (!rest.starts_with("//") || rest.size() == 2 || rest[2] == '/') return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
}

// Why a file read failed, where the failure does not speak for itself: the sandbox's
// refusal and a missing file do; a named pipe, a folder or a file past the size
// bound in a granted folder do not.
std::string reasonOf(const Platform::FileError& error) {
    switch (error.code()) {
    case EINVAL:
    case EISDIR:
    case EFBIG: return error.reason();
    default: return {};
    }
}

// The only handler set the libraries see during a call, so a refusal here is final:
// nothing falls through to their own file or network handlers. Every refusal is
// recorded with the URL as the library asked for it (a file path as its file URL).
int inputMatch(const char* uri) { return uri ? 1 : 0; }

void* inputOpen(const char* uri) {
    if (!uri) return nullptr;
    std::string_view text(uri);
    std::optional<std::string> bytes;
    std::string url;
    if (Platform::hasURIScheme(text, "http") || Platform::hasURIScheme(text, "https")) {
        url = std::string(text);
        ResourceLoader loader = inputBox().loader; // a copy that nothing the loader does can take away
        if (!loader || !isUsableRemoteURL(text)) return refuse(std::move(url));
        try {
            bytes = loader(url);
        } catch (...) {
            // The loader's own failure is a resource it could not supply.
        }
        if (!bytes) return refuse(std::move(url));
    } else {
        std::filesystem::path path;
        if (Platform::hasURIScheme(text, "file")) {
            url = std::string(text);
            auto decoded = Platform::filePath(text); // none for another host, a NUL, a relative path
            if (!decoded) return refuse(std::move(url));
            path = std::move(*decoded);
        } else if (Platform::hasURIScheme(text)) {
            return refuse(std::string(text)); // ftp:, jar:, …: nothing we read
        } else {
            path = std::filesystem::path(text);
            url = Platform::fileURL(path);
        }
        try {
            bytes = Platform::Sandbox::shared().readFile(path);
        } catch (const Platform::FileError& error) {
            return refuse(std::move(url), reasonOf(error));
        } catch (...) {
            return refuse(std::move(url));
        }
    }
    if (hasElementWithMoreAttributesThan(*bytes))
        return refuse(std::move(url), "an element in it has more than " + std::to_string(maximumAttributesPerElement) +
                                          " attributes");
    return new InputContext{std::move(*bytes)};
}

int inputRead(void* context, char* buffer, int length) {
    if (!context || !buffer) return -1;
    auto* input = static_cast<InputContext*>(context);
    std::size_t count = std::min(input->data.size() - input->position, static_cast<std::size_t>(std::max(length, 0)));
    if (count < 1) return 0;
    std::memcpy(buffer, input->data.data() + input->position, count);
    input->position += count;
    return static_cast<int>(count);
}

int inputClose(void* context) {
    if (!context) return -1;
    delete static_cast<InputContext*>(context);
    return 0;
}

// Whether the bytes may hold the ASCII text `marker`: they do, or their encoding
// (UTF-16 or UTF-32) hides it from a search of bytes.
bool mayContain(std::string_view bytes, std::string_view marker) {
    bool asciiCompatible = bytes.size() < 4 || (bytes[0] != '\0' && bytes[1] != '\0' && !bytes.starts_with("\xFE\xFF") &&
                                                !bytes.starts_with("\xFF\xFE"));
    return !asciiCompatible || bytes.find(marker) != std::string_view::npos;
}

// The system's XML catalog, read once. Debian's DTD packages enter their public
// identifiers there; its files are system data the sandbox lets the program read.
xmlCatalogPtr systemCatalog() {
    static xmlCatalogPtr catalog = [] {
        std::error_code ignored;
        const char* path = "/etc/xml/catalog";
        return std::filesystem::is_regular_file(path, ignored) ? xmlLoadACatalog(path) : nullptr;
    }();
    return catalog;
}

// A public identifier names a DTD or entity that the system may have installed: the
// catalog maps it to the file. Everything else goes straight to the input handlers,
// without the default loader's network shortcut and without the catalogs mapping
// system identifiers to files behind the document's back.
xmlParserInputPtr entityLoader(const char* url, const char* publicID, xmlParserCtxtPtr context) {
    if (publicID) {
        if (xmlCatalogPtr catalog = systemCatalog()) {
            xmlChar* resolved = xmlACatalogResolvePublic(catalog, reinterpret_cast<const xmlChar*>(publicID));
            if (resolved) {
                xmlParserInputPtr input = xmlNewInputFromFile(context, reinterpret_cast<const char*>(resolved));
                xmlFree(resolved);
                if (input) return input;
            }
        }
    }
    if (!url) return nullptr;
    return xmlNewInputFromFile(context, url);
}

} // namespace

LibraryCall::LibraryCall() : lock_(libraryMutex()), outer_(activeCall) {
    initializeLibrariesOnce();
    if (outer_) return;
    capture_ = std::make_unique<Capture>();
    saved_ = std::make_unique<Saved>(Saved{xmlGetExternalEntityLoader(), xmlGenericError, xmlGenericErrorContext,
                                           xmlStructuredError, xmlStructuredErrorContext, xsltGenericError,
                                           xsltGenericErrorContext});
    xmlCleanupInputCallbacks();
    xmlRegisterInputCallbacks(inputMatch, inputOpen, inputRead, inputClose);
    xmlSetExternalEntityLoader(entityLoader);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    xmlSetGenericErrorFunc(capture_.get(), captureGenericError);
    xsltSetGenericErrorFunc(capture_.get(), captureGenericError);
    activeCall = this;
}

LibraryCall::~LibraryCall() {
    if (outer_) return;
    activeCall = nullptr;
    xsltSetGenericErrorFunc(saved_->xsltErrorContext, saved_->xsltError);
    xmlSetGenericErrorFunc(saved_->genericErrorContext, saved_->genericError);
    xmlSetStructuredErrorFunc(saved_->structuredErrorContext, saved_->structuredError);
    xmlSetExternalEntityLoader(saved_->entityLoader);
    xmlCleanupInputCallbacks();
    xmlRegisterDefaultInputCallbacks();
}

namespace {

// The parser options for reading the bytes: network access only when a loader
// supplies remote resources; entities substituted where a document type can declare
// them (the schema validator cannot walk entity references).
int parseOptions(std::string_view bytes, LibraryCall::Input input, LibraryCall::Reading reading) {
    using Input = LibraryCall::Input;
    using Reading = LibraryCall::Reading;
    // Big lines: without it every line past 65535 is reported as 65535. Entities are
    // substituted only where a document type can declare them: substituting costs
    // the parser dearly on large documents.
    int options = XML_PARSE_BIG_LINES | XML_PARSE_COMPACT | (inputBox().loader ? 0 : XML_PARSE_NONET);
    if (mayContain(bytes, "<!DOCTYPE"))
        options |= XML_PARSE_NOENT | (reading == Reading::instance ? XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR : 0);
    // A declaration of another encoding on text that is already UTF-8 would make
    // the library decode it a second time.
    if (input == Input::utf8Text) options |= XML_PARSE_IGNORE_ENC;
    return options;
}

} // namespace

DocumentPointer LibraryCall::readDocument(std::string_view bytes, const std::optional<std::string>& baseURL,
                                          bool expandXIncludes, Input input, Reading reading) const {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        throw XMLProcessingError::invalidInput("XML input is larger than 2 GB.");
    if (hasElementWithMoreAttributesThan(bytes)) throw tooManyAttributes();
    const int options = parseOptions(bytes, input, reading);
    xmlResetLastError();
    DocumentPointer document(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()),
                                           baseURL ? baseURL->c_str() : nullptr,
                                           input == Input::utf8Text ? "UTF-8" : nullptr, options));
    if (!document) {
        const xmlError* last = xmlGetLastError();
        std::string message = last && last->message ? trimmedLibraryText(last->message) : std::string();
        throw XMLProcessingError::xmlParseFailed({message.empty() ? "Unable to parse XML document." : message});
    }
    // Included content replaces the include elements without leaving markers or
    // xml:base attributes behind, so a schema sees the document as its author meant.
    if (expandXIncludes && mayContain(bytes, "http://www.w3.org/2001/XInclude"))
        xmlXIncludeProcessFlags(document.get(), options | XML_PARSE_NOENT | XML_PARSE_NOXINCNODE | XML_PARSE_NOBASEFIX);
    return document;
}

std::vector<std::string> LibraryCall::capturedMessages(std::string_view fallback) const {
    const Capture& capture = outer_ ? *outer_->capture_ : *capture_;
    std::vector<std::string> lines;
    std::string_view text(capture.buffer, capture.count);
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty()) lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    if (lines.empty()) lines.emplace_back(fallback);
    return lines;
}

} // namespace XMLApiKit
