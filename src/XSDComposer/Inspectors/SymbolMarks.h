#pragma once

#include <QString>

#include <string_view>

class QLabel;
class QToolButton;
class QWidget;

namespace XSDComposer {

// Symbol pictures the simple type inspector puts beside values: status marks and the
// small borderless action buttons of its list rows.
struct SymbolMarks {
    enum class Tint { green, red, orange, secondary, accent };

    // The symbol, 14 points square, in the tint, with the tooltip.
    static void show(QLabel& mark, std::string_view symbol, Tint tint, const QString& toolTip);
    // No picture and no tooltip.
    static void clear(QLabel& mark);
    // A borderless button showing the symbol, whose tooltip names its action.
    static QToolButton* actionButton(std::string_view symbol, Tint tint, const QString& toolTip, QWidget* parent);
};

} // namespace XSDComposer
