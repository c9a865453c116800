#pragma once

#include "XMLEditor/EditorConfiguration.h"

#include <QStringView>

#include <optional>

namespace XMLEditor {

// Guesses the indentation a document already uses, so that an opened document keeps
// its own style; none when no line is indented.
struct IndentDetector {
    static std::optional<IndentStyle> detectIndentStyle(QStringView text);
};

} // namespace XMLEditor
