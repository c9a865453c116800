/*
 * Every method holds the same mutex, so input handlers can record on one thread while another
 * thread reads; urls and failures return copies taken under the lock.
 */
#include "XMLApiKit/FailedAccessCollector.h"

namespace XMLApiKit {

std::vector<std::string> FailedAccessCollector::urls() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> urls;
    urls.reserve(failures_.size());
    for (const auto& failure : failures_) urls.push_back(failure.url);
    return urls;
}

std::vector<FailedAccessCollector::Failure> FailedAccessCollector::failures() const {
    std::lock_guard lock(mutex_);
    return failures_;
}

void FailedAccessCollector::record(std::string url, std::string reason) {
    std::lock_guard lock(mutex_);
    failures_.push_back({std::move(url), std::move(reason)});
}

} // namespace XMLApiKit
