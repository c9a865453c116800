#include "TransformEngine/TransformInput.h"

#include "Platform/FileIO.h"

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

} // namespace TransformEngine
