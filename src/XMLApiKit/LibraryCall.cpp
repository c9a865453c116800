#include "XMLApiKit/LibraryCall.h"

#include "XMLApiKit/XMLDocumentSerializer.h"
#include "XMLApiKit/XMLProcessingError.h"

#include "Platform/FileIO.h"
#include "Platform/FileURL.h"
#include "Platform/Sandbox.h"

#include <libexslt/exslt.h>
#include <libxml/globals.h>
#include <libxml/parserInternals.h>
#include <libxml/xinclude.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltutils.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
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

void* refuse(std::string url) {
    if (const auto& collector = inputBox().collector) collector->record(std::move(url));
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

// The only handler set the libraries see during a call, so a refusal here is final:
// nothing falls through to their own file or network handlers.
int inputMatch(const char* uri) { return uri ? 1 : 0; }

void* inputOpen(const char* uri) {
    if (!uri) return nullptr;
    std::string_view text(uri);
    if (Platform::hasURIScheme(text, "http") || Platform::hasURIScheme(text, "https")) {
        if (!isUsableRemoteURL(text)) return nullptr;
        ResourceLoader loader = inputBox().loader; // a copy that nothing the loader does can take away
        if (!loader) return nullptr;
        std::string url(text);
        std::optional<std::string> bytes;
        try {
            bytes = loader(url);
        } catch (...) {
            // The loader's own failure is a resource it could not supply.
        }
        if (!bytes) return refuse(std::move(url));
        return new InputContext{std::move(*bytes)};
    }
    std::filesystem::path path;
    if (Platform::hasURIScheme(text, "file")) {
        auto decoded = Platform::filePath(text);
        if (!decoded) return nullptr;
        path = std::move(*decoded);
    } else if (Platform::hasURIScheme(text)) {
        return refuse(std::string(text)); // ftp:, jar:, …: nothing we read
    } else {
        path = std::filesystem::path(text);
    }
    try {
        return new InputContext{Platform::Sandbox::shared().readFile(path)};
    } catch (...) {
        return refuse(Platform::fileURL(path));
    }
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

// Straight to the input handlers: the system catalogs would map references to files
// the user never granted, and the default loader's network shortcut is not wanted.
xmlParserInputPtr entityLoader(const char* url, const char*, xmlParserCtxtPtr context) {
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

DocumentPointer LibraryCall::readDocument(std::string_view bytes, const std::optional<std::string>& baseURL,
                                          bool expandXIncludes, Input input) const {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        throw XMLProcessingError::invalidInput("XML input is larger than 2 GB.");
    // Big lines: without it every line past 65535 is reported as 65535. Entities are
    // substituted only where a document type can declare them: substituting costs
    // the parser dearly on large documents.
    int options = XML_PARSE_BIG_LINES | XML_PARSE_COMPACT | (inputBox().loader ? 0 : XML_PARSE_NONET) |
                  (mayContain(bytes, "<!DOCTYPE") ? XML_PARSE_NOENT : 0);
    // A declaration of another encoding on text that is already UTF-8 would make
    // the library decode it a second time.
    const bool isText = input == Input::utf8Text;
    xmlResetLastError();
    DocumentPointer document(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()),
                                           baseURL ? baseURL->c_str() : nullptr, isText ? "UTF-8" : nullptr,
                                           options | (isText ? XML_PARSE_IGNORE_ENC : 0)));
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
