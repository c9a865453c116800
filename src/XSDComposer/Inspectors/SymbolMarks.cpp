/*
 * Draws small tinted symbol pictures for inspector rows: a status mark shown in a label, or a flat
 * borderless button. Each picture is 14 units square, scaled by the widget's device pixel ratio
 * and coloured to match whether the widget's palette is light or dark.
 */
#include "XSDComposer/Inspectors/SymbolMarks.h"

#include "XSDComposer/Canvas/CanvasColors.h"

#include "SharedUI/Appearance.h"
#include "SharedUI/NodeSymbols.h"

#include <QLabel>
#include <QToolButton>

namespace XSDComposer {

namespace {

constexpr int markSide = 14;

// Picks the colour for a tint from the widget's light or dark appearance; orange takes the
// canvas's yellow hue, and accent ignores the appearance.
QColor color(SymbolMarks::Tint tint, const QWidget& widget) {
    const bool dark = SharedUI::appearanceOf(widget.palette()) == SharedUI::Appearance::dark;
    switch (tint) {
    case SymbolMarks::Tint::green: return CanvasColors::hue(CanvasColors::Hue::green, dark);
    case SymbolMarks::Tint::red: return CanvasColors::hue(CanvasColors::Hue::red, dark);
    case SymbolMarks::Tint::orange: return CanvasColors::hue(CanvasColors::Hue::yellow, dark);
    case SymbolMarks::Tint::secondary: return CanvasColors::secondaryLabel(dark);
    case SymbolMarks::Tint::accent: return CanvasColors::accent();
    }
    // Reached only for a value outside the enum, since every enumerator returns above; it falls
    // back to the secondary label colour.
    return CanvasColors::secondaryLabel(dark);
}

QPixmap picture(std::string_view symbol, SymbolMarks::Tint tint, const QWidget& widget) {
    return SharedUI::NodeSymbols::tintedPixmap(SharedUI::NodeSymbols::icon(symbol), markSide,
                                               widget.devicePixelRatioF(), color(tint, widget));
}

} // namespace

void SymbolMarks::show(QLabel& mark, std::string_view symbol, Tint tint, const QString& toolTip) {
    mark.setPixmap(picture(symbol, tint, mark));
    mark.setToolTip(toolTip);
    mark.setFixedSize(markSide, markSide);
    mark.show();
}

void SymbolMarks::clear(QLabel& mark) {
    mark.clear();
    mark.setToolTip({});
    mark.hide();
}

// The picture is drawn for the new button itself, so its tint follows that button's palette and
// pixel ratio.
QToolButton* SymbolMarks::actionButton(std::string_view symbol, Tint tint, const QString& toolTip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    button->setIcon(QIcon(picture(symbol, tint, *button)));
    button->setIconSize(QSize(markSide, markSide));
    button->setToolTip(toolTip);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 1px; }"));
    return button;
}

} // namespace XSDComposer
