#pragma once

// Inside the bridge only: what every call into libxml2 and libxslt shares.

#include "XMLApiKit/FailedAccessCollector.h"
#include "XMLApiKit/ResourceLoaderScope.h"
#include "XMLApiKit/XMLDocument.h"

#include <libxml/parser.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace XMLApiKit {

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
// - an external entity loader that goes straight to those handlers, without the
//   system catalogs;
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

    // Reads bytes into a library document. Entities are substituted (the schema
    // validator cannot walk entity references); when `expandXIncludes` is set,
    // XIncludes are resolved as well, through the same handlers. Line numbers past
    // 65535 stay exact. Throws
    // XMLProcessingError::xmlParseFailed with the library's last error message.
    DocumentPointer readDocument(std::string_view bytes, const std::optional<std::string>& baseURL,
                                 bool expandXIncludes, Input input) const;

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
