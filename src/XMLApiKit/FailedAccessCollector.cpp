#include "XMLApiKit/FailedAccessCollector.h"

namespace XMLApiKit {

std::vector<std::string> FailedAccessCollector::urls() const {
    std::lock_guard lock(mutex_);
    return urls_;
}

void FailedAccessCollector::record(std::string url) {
    std::lock_guard lock(mutex_);
    urls_.push_back(std::move(url));
}

} // namespace XMLApiKit
