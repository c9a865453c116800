#include "TransformEngine/TransformInput.h"

#include "XMLApiKit/XMLDOMParser.h"

#include "Platform/FileIO.h"
#include "Platform/UTF8.h"

namespace TransformEngine {

TransformInput TransformInput::fromFiles(const std::filesystem::path& xmlURL, const std::filesystem::path& xsltURL,
                                         Parameters parameters) {
    std::string xml = Platform::readTextFile(xmlURL);
    std::string xslt = Platform::readTextFile(xsltURL);
    return TransformInput{.xmlContent = std::move(xml),
                          .xsltContent = std::move(xslt),
                          .parameters = std::move(parameters),
                          .baseURL = xmlURL.parent_path()};
}

bool isParameterName(std::string_view name) {
    auto scalars = Platform::UTF8::decode(name);
    if (!scalars || scalars->empty()) return false;
    bool atPartStart = true;
    bool hadColon = false;
    for (char32_t c : *scalars) {
        if (c == U':') {
            if (atPartStart || hadColon) return false;
            hadColon = atPartStart = true;
            continue;
        }
        if (atPartStart ? !XMLApiKit::XMLDOMParser::isNameStartCharacter(c)
                        : !XMLApiKit::XMLDOMParser::isNameCharacter(c))
            return false;
        atPartStart = false;
    }
    return !atPartStart;
}

std::vector<TransformDiagnostic> invalidParameterNames(const TransformInput::Parameters& parameters) {
    std::vector<TransformDiagnostic> diagnostics;
    for (const auto& [name, value] : parameters) {
        if (isParameterName(name)) continue;
        diagnostics.push_back(TransformDiagnostic::make(
            TransformDiagnostic::Severity::error,
            "Invalid parameter name \"" + name + "\": a parameter name must be an XML qualified name."));
    }
    return diagnostics;
}

} // namespace TransformEngine
