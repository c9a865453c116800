#pragma once

#include "Platform/Date.h"
#include "Platform/UUID.h"

#include <optional>
#include <string>

namespace ProjectEngine {

// One file of a project, by its path relative to the project folder ("/" between
// components, "../" steps for files outside it). The id is fixed when the value is
// made; everything else may change.
class ProjectFileRef {
public:
    explicit ProjectFileRef(Platform::UUID id, std::string relativePath,
                            std::optional<Platform::Date> lastReadTime = std::nullopt,
                            std::optional<Platform::Date> lastWriteTime = std::nullopt)
        : relativePath(std::move(relativePath)), lastReadTime(lastReadTime), lastWriteTime(lastWriteTime), id_(id) {}

    const Platform::UUID& id() const { return id_; }

    std::string relativePath;
    std::optional<Platform::Date> lastReadTime;
    std::optional<Platform::Date> lastWriteTime;

    // The last component of the path, trailing "/" ignored: what the sidebar shows.
    std::string displayName() const;

    friend bool operator==(const ProjectFileRef&, const ProjectFileRef&) = default;

private:
    Platform::UUID id_;
};

} // namespace ProjectEngine
