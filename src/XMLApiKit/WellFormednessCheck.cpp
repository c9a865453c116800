/*
 * Runs libxml2's parser over a text and turns what it reports into a Verdict. check first turns
 * away input too long for the library's int length, and input with an element holding too many
 * attributes. It then installs collect as the structured error handler and points the thread-local
 * collecting at this call's Collection for the duration of the parse. collect keeps fatal and
 * namespace errors, stops recording after the first fatal one, and records a depth-limit hit as
 * stoppedShort instead of as a finding.
 */
#include "XMLApiKit/WellFormednessCheck.h"

#include "XMLApiKit/LibraryCall.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <climits>

namespace XMLApiKit {

namespace {

struct ParserDeleter {
    void operator()(xmlParserCtxt* parser) const { xmlFreeParserCtxt(parser); }
};

struct Collection {
    WellFormednessCheck::Verdict& verdict;
    bool hadFatalError = false;
};

// The handler's context argument is ignored, so collect reaches the current Collection through
// this pointer. It is non-null only while xmlCtxtReadMemory runs inside check.
thread_local Collection* collecting = nullptr;

// The depth limit is recognised by the internal-error code together with the library's message
// text.
bool isDepthLimit(const xmlError& error) {
    return error.code == XML_ERR_INTERNAL_ERROR && error.message &&
           std::string_view(error.message).find("Excessive depth") != std::string_view::npos;
}

void collect(void*, xmlErrorPtr error) {
    if (!error || !collecting) return;
    // A depth stop becomes the reason the read stopped short, not a finding, so findings recorded
    // before it stand.
    if (isDepthLimit(*error)) {
        collecting->verdict.stoppedShort = "Elements nest more than 256 deep; XML's own check stops there.";
        return;
    }
    // Fatal errors break well-formedness; namespace errors are errors of their own
    // level, and every other error (an entity an external DTD may declare) is one
    // only a validating reader reports.
    const bool counts = error->level == XML_ERR_FATAL ||
                        (error->level == XML_ERR_ERROR && error->domain == XML_FROM_NAMESPACE);
    // What follows the first fatal error is mostly its echo.
    if (!counts || collecting->hadFatalError) return;
    // Namespace errors before the first fatal error are all recorded, and so is that fatal error
    // itself; anything reported after it is dropped.
    if (error->level == XML_ERR_FATAL) collecting->hadFatalError = true;
    std::string message = error->message ? trimmedLibraryText(error->message) : std::string();
    if (message.empty()) message = "XML error code " + std::to_string(error->code) + ".";
    WellFormednessCheck::Finding finding{std::move(message), std::nullopt, std::nullopt};
    if (error->line >= 1) finding.line = error->line;
    // int2 is read as the column; non-positive line or column values leave the field unset.
    if (error->int2 >= 1) finding.column = error->int2;
    collecting->verdict.findings.push_back(std::move(finding));
}

} // namespace

WellFormednessCheck::Verdict WellFormednessCheck::check(std::string_view text) {
    Verdict verdict;
    // xmlCtxtReadMemory takes an int length, so a longer text cannot be handed over.
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        verdict.findings.push_back({"XML input is larger than 2 GB.", std::nullopt, std::nullopt});
        return verdict;
    }
    // When this holds, the library is not called at all and the verdict carries no findings, only
    // the reason.
    if (hasElementWithMoreAttributesThan(text)) {
        verdict.stoppedShort = "An element has more than " + std::to_string(maximumAttributesPerElement) +
                               " attributes; XML's own check does not read the document.";
        return verdict;
    }
    LibraryCall call;
    std::unique_ptr<xmlParserCtxt, ParserDeleter> parser(xmlNewParserCtxt());
    if (!parser) throw std::bad_alloc();
    parser->sax->serror = collect;
    Collection collection{verdict};
    // The previous pointer is saved and put back afterwards, so an outer check on the same thread
    // gets its own Collection back.
    Collection* outer = std::exchange(collecting, &collection);
    // NONET forbids network loads, BIG_LINES keeps line numbers above 65535, COMPACT stores small
    // text nodes compactly, and IGNORE_ENC ignores the declaration's encoding in favour of the
    // "UTF-8" passed here.
    const int options = XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_COMPACT | XML_PARSE_IGNORE_ENC;
    DocumentPointer document(
        xmlCtxtReadMemory(parser.get(), text.data(), static_cast<int>(text.size()), nullptr, "UTF-8", options));
    collecting = outer;
    // The parse can fail, or clear nsWellFormed, without any report that collect keeps. In that
    // case a generic finding stops the text from reading as well-formed, unless a stop reason
    // already explains the shortfall.
    if ((!document || !parser->nsWellFormed) && verdict.findings.empty() && !verdict.stoppedShort)
        verdict.findings.push_back({"The document is not well-formed.", std::nullopt, std::nullopt});
    return verdict;
}

} // namespace XMLApiKit
