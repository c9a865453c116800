#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct _xmlError;

namespace XMLApiKit {

// Collects the structured errors one libxml2 schema context reports, warnings and
// errors alike, in the order reported. Give `handler` to the context with the
// collector as its data.
class StructuredErrorCollector {
public:
    struct CollectedError {
        std::string message;
        std::optional<std::string> file;
        std::optional<std::int64_t> line;
        std::optional<std::int64_t> column;
    };

    const std::vector<CollectedError>& errors() const { return errors_; }
    std::vector<std::string> messages() const;

    static void handler(void* collector, _xmlError* error);

private:
    std::vector<CollectedError> errors_;
};

} // namespace XMLApiKit
