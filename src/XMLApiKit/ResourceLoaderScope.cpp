/*
 * Swaps this scope's loader and recorder into the shared input box and restores the replaced pair
 * on destruction.
 */
#include "XMLApiKit/ResourceLoaderScope.h"

#include "XMLApiKit/LibraryCall.h"

#include <utility>

namespace XMLApiKit {

ResourceLoaderScope::ResourceLoaderScope(ResourceLoader loader, Recording recording) : lock_(libraryMutex()) {
    if (recording == Recording::on) collector_ = std::make_shared<FailedAccessCollector>();
    auto& box = inputBox();
    previousLoader_ = std::exchange(box.loader, std::move(loader));
    // With recording off this installs a null collector, so an outer scope's recorder gets nothing
    // from this one.
    previousCollector_ = std::exchange(box.collector, collector_);
}

ResourceLoaderScope::~ResourceLoaderScope() {
    auto& box = inputBox();
    box.loader = std::move(previousLoader_);
    box.collector = std::move(previousCollector_);
}

} // namespace XMLApiKit
