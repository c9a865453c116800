#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace XMLApiKit {

// The URLs that one validation or transformation needed and could not load (refused
// by the sandbox or the resource loader, or unreadable), in the order of the failed
// attempts; a URL that failed twice is there twice. Shared between the library's
// input handlers and whoever reads the result, so it guards itself.
//
// Most refusals speak for themselves (the sandbox does not grant the file, nothing
// supplies the remote URL, the URL names nothing that can be read); a refusal for
// another reason (a FIFO or device, a file past the size bound, an element with too
// many attributes) carries that reason, for the user to read.
class FailedAccessCollector {
public:
    struct Failure {
        std::string url;
        std::string reason; // empty when the refusal speaks for itself
    };

    std::vector<std::string> urls() const;
    std::vector<Failure> failures() const;
    void record(std::string url, std::string reason = {});

private:
    mutable std::mutex mutex_;
    std::vector<Failure> failures_;
};

} // namespace XMLApiKit
