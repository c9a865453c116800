#pragma once

// Inside the bridge only: what every call into libxml2 and libxslt shares.

#include "XMLApiKit/FailedAccessCollector.h"
#include "XMLApiKit/ResourceLoaderScope.h"
#include "XMLApiKit/RunLimits.h"
#include "XMLApiKit/XMLDocument.h"
#include "XMLApiKit/XMLProcessingError.h"

#include <libxml/parser.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _xsltTransformContext;

namespace XMLApiKit {

// The most attributes one element may have in anything handed to the libraries:
// their attribute checks take time that grows with the square of the count.
inline constexpr std::size_t maximumAttributesPerElement = 10'000;

// Whether some start tag in the bytes holds more than `bound` attributes. Exact for
// every start tag the libraries could read; text that only looks like a tag (in a
// comment, say) may count too.
bool hasElementWithMoreAttributesThan(std::string_view bytes, std::size_t bound = maximumAttributesPerElement);

// The error for bytes that hold such an element.
XMLProcessingError tooManyAttributes();

// What one run of the libraries may still spend, for the thread that runs it while
// the budget lives. The libraries call back often enough (the transformation engine
// before each instruction, the allocator on every block, the parser on every element)
// for `exhausted` to be asked within moments of a limit being reached; when it is,
// a watched transformation is told to stop and its XPath evaluation to end, so the
// libraries unwind on their own and free what they built. The caller then ends the
// run with `throwIfStopped`.
class RunBudget {
public:
    enum class Stop { none, timeLimit, cancelled, memory };

    // `memoryLimit`: the most bytes the libraries may hold beyond what they held when
    // the budget began; none means memory is not counted.
    explicit RunBudget(const RunLimits& limits, std::optional<std::size_t> memoryLimit = std::nullopt);
    ~RunBudget();
    RunBudget(const RunBudget&) = delete;
    RunBudget& operator=(const RunBudget&) = delete;

    // The calling thread's innermost budget, or null.
    static RunBudget* current();

    // Whether the run must stop; once true, true for good.
    bool exhausted();
    Stop stop() const { return stop_; }
    // Throws what a stopped run ends with: XMLProcessingError::timedOut, a
    // CancellationError or XMLProcessingError::limitExceeded for memory.
    void throwIfStopped() const;

    // A transformation to stop when the budget runs out; null for none.
    void watch(_xsltTransformContext* transformation);

    bool countsMemory() const { return memoryLimit_.has_value(); }
    void noteAllocated(std::ptrdiff_t bytes);

private:
    void halt(Stop reason);

    RunLimits limits_;
    std::chrono::steady_clock::time_point deadline_;
    std::optional<std::size_t> memoryLimit_;
    static constexpr unsigned allocationsPerLook = 256;
    std::ptrdiff_t allocated_ = 0;
    unsigned allocations_ = 0;
    Stop stop_ = Stop::none;
    _xsltTransformContext* transformation_ = nullptr;
    RunBudget* outer_;
};

// The one process-wide lock of the bridge. libxml2 and libxslt keep their input
// handlers, entity loader and error handlers process-wide; every call that installs
// them holds this lock.
std::recursive_mutex& libraryMutex();

// The loader and recorder of the innermost ResourceLoaderScope; read and written
// only under libraryMutex().
struct InputBox {
    ResourceLoader loader;
    std::shared_ptr<FailedAccessCollector> collector;
};
InputBox& inputBox();

// A tree as the libraries are handed it: one line, attributes in name order, no
// declaration.
std::string compactText(const XMLDocument& document);

// Library text without the surrounding white space and line breaks.
std::string trimmedLibraryText(std::string_view text);

struct DocumentDeleter {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using DocumentPointer = std::unique_ptr<xmlDoc, DocumentDeleter>;

// One call into the libraries. For its lifetime it holds the process-wide lock and
// has installed, on top of the one-time initialization:
// - input handlers that are the only ones the libraries consult: remote URLs go to
//   the scope's loader (or are refused), files are read only through the sandbox,
//   and whatever cannot be supplied is recorded by the scope's recorder; nothing
//   falls through to the libraries' own file or network handlers;
// - an external entity loader that maps a public identifier through the system's
//   XML catalog (/etc/xml/catalog) and otherwise goes straight to those handlers;
// - a capture of both libraries' generic error output (nothing reaches standard
//   error while the call runs).
// Destruction restores the handlers, loader and error functions it replaced. A call
// made inside another on the same thread shares the outer one's installation.
class LibraryCall {
public:
    LibraryCall();
    ~LibraryCall();
    LibraryCall(const LibraryCall&) = delete;
    LibraryCall& operator=(const LibraryCall&) = delete;

    // What the bytes handed to readDocument are. Text in memory is always UTF-8,
    // whatever encoding its declaration names: the document was decoded when it was
    // opened. The bytes of a file keep their own encoding.
    enum class Input { utf8Text, fileBytes };

    // What a document is read for. An instance (a document to validate or
    // transform, a stylesheet) has the external DTD its document type names loaded,
    // its entities and default attributes applied; a schema is read as it stands.
    enum class Reading { instance, schema };

    // Reads bytes into a library document. When `expandXIncludes` is set, XIncludes
    // are resolved as well, through the same handlers. Line numbers past 65535 stay
    // exact. Throws XMLProcessingError::xmlParseFailed with the library's last error
    // message, limitExceeded for an element with too many attributes.
    DocumentPointer readDocument(std::string_view bytes, const std::optional<std::string>& baseURL,
                                 bool expandXIncludes, Input input, Reading reading = Reading::instance) const;

    // The captured generic error output as its non-empty lines, or only `fallback`.
    std::vector<std::string> capturedMessages(std::string_view fallback) const;

    struct Capture;

private:
    std::unique_lock<std::recursive_mutex> lock_;
    LibraryCall* outer_;
    std::unique_ptr<Capture> capture_;
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

} // namespace XMLApiKit
