#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace XMLApiKit {

// The URLs that one validation or transformation needed and could not load (refused
// by the sandbox or the resource loader, or unreadable), in the order of the failed
// attempts; a URL that failed twice is there twice. Shared between the library's
// input handlers and whoever reads the result, so it guards itself.
class FailedAccessCollector {
public:
    std::vector<std::string> urls() const;
    void record(std::string url);

private:
    mutable std::mutex mutex_;
    std::vector<std::string> urls_;
};

} // namespace XMLApiKit
