#pragma once

#include "XMLApiKit/FailedAccessCollector.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace XMLApiKit {

// Supplies the bytes of a remote (http, https) resource, or nothing. The
// application's loader reads its schema cache and the schemas it ships; it does not
// download on its own (downloads go through the schema cache, under the user's
// settings and time limits), and the bridge never opens a network connection either.
// Called on the thread that runs the validation, while the libraries' process-wide
// state belongs to that call: it must not call the bridge itself.
using ResourceLoader = std::function<std::optional<std::string>(const std::string& url)>;

// For its lifetime, library calls made on this thread get their remote resources
// from `loader` and, when recording, note every resource that could not be supplied
// (a refused remote URL, a file the sandbox refused or that could not be read).
//
// The libraries' input state is process-wide, so a scope holds the bridge's one
// process-wide lock from construction to destruction: a scope on another thread
// waits, and each scope sees only its own loader and records only its own failures.
// A scope opened inside another on the same thread replaces the outer loader and
// recorder until it ends, then puts them back.
class ResourceLoaderScope {
public:
    enum class Recording { off, on };

    ResourceLoaderScope(ResourceLoader loader, Recording recording);
    ~ResourceLoaderScope();
    ResourceLoaderScope(const ResourceLoaderScope&) = delete;
    ResourceLoaderScope& operator=(const ResourceLoaderScope&) = delete;

    // What this scope recorded so far; null when it does not record. Still valid
    // after the scope ends, also when its body failed.
    const std::shared_ptr<FailedAccessCollector>& failedAccesses() const { return collector_; }

private:
    std::unique_lock<std::recursive_mutex> lock_;
    std::shared_ptr<FailedAccessCollector> collector_;
    ResourceLoader previousLoader_;
    std::shared_ptr<FailedAccessCollector> previousCollector_;
};

} // namespace XMLApiKit
