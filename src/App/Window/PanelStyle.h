#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>

class QPalette;

namespace App {

// The few looks the window's panels share: label strengths derived from the palette
// (so that they follow light and dark), the signal colours of findings, the two small
// fonts, and symbols drawn as template images.
namespace PanelStyle {

enum class Label { primary, secondary, tertiary, quaternary };

// The palette's text colour at the strength of the level.
QColor labelColor(const QPalette& palette, Label level);

QColor red();
QColor orange();
QColor blue();
QColor green();

// The base font in a heavier weight, for the title a sheet begins with.
QFont headlineFont(const QFont& base);
// A little smaller than the base font, for messages.
QFont calloutFont(const QFont& base);
// Smaller still, for positions and captions.
QFont captionFont(const QFont& base);

} // namespace PanelStyle

// A symbol drawn in one colour, which it asks for at every paint, so that it follows
// the palette.
class SymbolLabel : public QWidget {
public:
    using Colour = std::function<QColor(const QPalette&)>;

    SymbolLabel(std::string_view symbol, int side, Colour colour, QWidget* parent = nullptr);
    // In a label strength of the palette.
    SymbolLabel(std::string_view symbol, int side, PanelStyle::Label level, QWidget* parent = nullptr);

    const std::string& symbol() const { return symbol_; }
    void setSymbol(std::string_view symbol);
    QSize sizeHint() const override { return {side_, side_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol_;
    int side_;
    Colour colour_;
};

// One line of text that gives up its middle, not its ends, when it is too narrow;
// it asks for little width of its own, so that a long name never widens a column.
class ElidingLabel : public QWidget {
public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    // The text as the current width shows it.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace App
