#pragma once

#include "Platform/UUID.h"

#include <map>
#include <string>

namespace ProjectEngine {

// The transformation settings of one project document: its stylesheet and the
// stylesheet's parameters, both paths relative to the project folder.
class TransformationBinding {
public:
    TransformationBinding(Platform::UUID id, std::string xmlPath, std::string xslPath,
                          std::map<std::string, std::string> parameters = {})
        : xmlPath(std::move(xmlPath)), xslPath(std::move(xslPath)), parameters(std::move(parameters)), id_(id) {}

    const Platform::UUID& id() const { return id_; }

    std::string xmlPath;
    std::string xslPath;
    std::map<std::string, std::string> parameters;

    friend bool operator==(const TransformationBinding&, const TransformationBinding&) = default;

private:
    Platform::UUID id_;
};

} // namespace ProjectEngine
