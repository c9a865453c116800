#pragma once

#include "TransformEngine/TransformDiagnostic.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TransformEngine {

// One transformation request.
struct TransformInput {
    using Parameters = std::map<std::string, std::string>;

    std::string xmlContent;
    std::string xsltContent;
    Parameters parameters{}; // name to value; each value is a plain string, never an expression
    // The source document's folder, against which the built-in processor resolves the
    // document's own relative references (its DTD, its inclusions).
    std::optional<std::filesystem::path> baseURL{};
    std::optional<std::string> xmlDisplayName{};
    std::optional<std::string> xsltDisplayName{};
    // The stylesheet's file, against which its own imports and includes resolve.
    std::optional<std::filesystem::path> xsltFileURL{};

    // Both files read as UTF-8 text, the document first; a read failure
    // (Platform::FileError) is passed on and nothing is built. `baseURL` is the
    // document's folder; display names and `xsltFileURL` stay absent.
    static TransformInput fromFiles(const std::filesystem::path& xmlURL, const std::filesystem::path& xsltURL,
                                    Parameters parameters = {});
};

// Whether a processor takes the name as a parameter name and nothing else: an
// NCName, or two joined by one colon. A processor would read anything else as
// something of its own (an option form) or drop it without a word.
bool isParameterName(std::string_view name);

// One finding for each parameter whose name is no parameter name, in name order.
std::vector<TransformDiagnostic> invalidParameterNames(const TransformInput::Parameters& parameters);

} // namespace TransformEngine
