/*
 * Declares the shared theme object: eight syntax colours taken from a SyntaxColorScheme, plus node
 * backgrounds and layout numbers held in an AppThemeMetrics value. Reads are plain accessors. Each
 * write goes through the private assign() helper, which compares, stores and then emits that
 * property's own signal, so an unchanged value sends nothing. The colours match the scheme after
 * setSyntaxColorScheme() rebuilds them, but setColor() can move them away from it until the next
 * rebuild.
 */
#pragma once

#include "SharedUI/CodableColor.h"
#include "SharedUI/SyntaxColorScheme.h"

#include <QColor>
#include <QFont>
#include <QObject>

#include <optional>

namespace SharedUI {

// A standard colour at the opacity of node backgrounds.
inline QColor standardBackground(QRgb rgb) {
    // setAlphaF takes 0 to 1, so these backgrounds are drawn at a tenth of full opacity over
    // whatever lies beneath.
    QColor c(rgb);
    c.setAlphaF(0.1f);
    return c;
}

// The node backgrounds and metrics as every view starts with them.
struct AppThemeMetrics {
    QColor elementNodeBackground = standardBackground(0x2F6FEB);
    QColor complexTypeNodeBackground = standardBackground(0x9B51E0);
    QColor simpleTypeNodeBackground = standardBackground(0x2EA44F);
    QColor sequenceNodeBackground = standardBackground(0x1FB6D6);
    QColor choiceNodeBackground = standardBackground(0xF2C200);
    QColor allNodeBackground = standardBackground(0x10C9A6);
    QColor groupNodeBackground = standardBackground(0x5856C8);
    QColor attributeNodeBackground = standardBackground(0x2A9DB4);
    // In points: editorFont() passes it to setPointSizeF.
    double editorFontSize = 13;
    double spacingSmall = 4;
    double spacingMedium = 8;
    double spacingLarge = 16;
    double cornerRadius = 6;
};

// The colours, font size, spacing and corner radius every view shares. Each property
// has its own change signal, emitted only when a set changes the value.
class AppTheme : public QObject {
    Q_OBJECT
public:
    using Metrics = AppThemeMetrics;

    // Without a scheme, the one stored in `defaults` (the Xcode preset when none is).
    explicit AppTheme(std::optional<SyntaxColorScheme> scheme = std::nullopt, Metrics metrics = {},
                      Platform::UserDefaults& defaults = Platform::UserDefaults::standard());

    // The process-wide theme, built on first use from the stored scheme.
    static AppTheme& shared();

    // Indices 0 to 7 are the SyntaxColorRole values in enum order; color(role) reads the same slot
    // by casting the role.
    const AppearanceColor& elementColor() const { return colors_[0]; }
    const AppearanceColor& attributeNameColor() const { return colors_[1]; }
    const AppearanceColor& attributeValueColor() const { return colors_[2]; }
    const AppearanceColor& textColor() const { return colors_[3]; }
    const AppearanceColor& commentColor() const { return colors_[4]; }
    const AppearanceColor& cdataColor() const { return colors_[5]; }
    const AppearanceColor& processingInstructionColor() const { return colors_[6]; }
    const AppearanceColor& doctypeColor() const { return colors_[7]; }
    const AppearanceColor& color(SyntaxColorRole role) const { return colors_[static_cast<std::size_t>(role)]; }
    void setColor(SyntaxColorRole role, const AppearanceColor& color);

    // Can differ from the current colours after setColor().
    const SyntaxColorScheme& syntaxColorScheme() const { return scheme_; }
    // Always rebuilds the eight colours; tells observers only of a different scheme.
    // Storing the scheme is the caller's step.
    void setSyntaxColorScheme(const SyntaxColorScheme& scheme);

    const Metrics& metrics() const { return metrics_; }
    // Each setter writes one metrics field and emits its own signal only when the new value
    // differs.
    void setElementNodeBackground(const QColor& c) { assign(metrics_.elementNodeBackground, c, &AppTheme::elementNodeBackgroundChanged); }
    void setComplexTypeNodeBackground(const QColor& c) { assign(metrics_.complexTypeNodeBackground, c, &AppTheme::complexTypeNodeBackgroundChanged); }
    void setSimpleTypeNodeBackground(const QColor& c) { assign(metrics_.simpleTypeNodeBackground, c, &AppTheme::simpleTypeNodeBackgroundChanged); }
    void setSequenceNodeBackground(const QColor& c) { assign(metrics_.sequenceNodeBackground, c, &AppTheme::sequenceNodeBackgroundChanged); }
    void setChoiceNodeBackground(const QColor& c) { assign(metrics_.choiceNodeBackground, c, &AppTheme::choiceNodeBackgroundChanged); }
    void setAllNodeBackground(const QColor& c) { assign(metrics_.allNodeBackground, c, &AppTheme::allNodeBackgroundChanged); }
    void setGroupNodeBackground(const QColor& c) { assign(metrics_.groupNodeBackground, c, &AppTheme::groupNodeBackgroundChanged); }
    void setAttributeNodeBackground(const QColor& c) { assign(metrics_.attributeNodeBackground, c, &AppTheme::attributeNodeBackgroundChanged); }
    void setEditorFontSize(double v) { assign(metrics_.editorFontSize, v, &AppTheme::editorFontSizeChanged); }
    void setSpacingSmall(double v) { assign(metrics_.spacingSmall, v, &AppTheme::spacingSmallChanged); }
    void setSpacingMedium(double v) { assign(metrics_.spacingMedium, v, &AppTheme::spacingMediumChanged); }
    void setSpacingLarge(double v) { assign(metrics_.spacingLarge, v, &AppTheme::spacingLargeChanged); }
    void setCornerRadius(double v) { assign(metrics_.cornerRadius, v, &AppTheme::cornerRadiusChanged); }

    // The system's fixed-pitch font at the editor font size.
    QFont editorFont() const;

signals:
    // The first eight follow SyntaxColorRole order, the same order the colorSignals table uses to
    // find them by index.
    void elementColorChanged();
    void attributeNameColorChanged();
    void attributeValueColorChanged();
    void textColorChanged();
    void commentColorChanged();
    void cdataColorChanged();
    void processingInstructionColorChanged();
    void doctypeColorChanged();
    void syntaxColorSchemeChanged();
    void elementNodeBackgroundChanged();
    void complexTypeNodeBackgroundChanged();
    void simpleTypeNodeBackgroundChanged();
    void sequenceNodeBackgroundChanged();
    void choiceNodeBackgroundChanged();
    void allNodeBackgroundChanged();
    void groupNodeBackgroundChanged();
    void attributeNodeBackgroundChanged();
    void editorFontSizeChanged();
    void spacingSmallChanged();
    void spacingMediumChanged();
    void spacingLargeChanged();
    void cornerRadiusChanged();

private:
    // Compares with the field type's ==, then stores and calls the signal through the member
    // pointer; an equal value returns before any store or emission.
    template <typename T> void assign(T& field, const T& value, void (AppTheme::*changed)()) {
        if (field == value) return;
        field = value;
        emit(this->*changed)();
    }
    void applySyntaxColors(const SyntaxColorScheme& scheme);

    // One slot per SyntaxColorRole, indexed by its numeric value.
    std::array<AppearanceColor, 8> colors_;
    // The last scheme set; comparing against it decides whether syntaxColorSchemeChanged is
    // emitted.
    SyntaxColorScheme scheme_;
    // Starts from AppThemeMetrics' initialisers unless the constructor is given other values.
    Metrics metrics_;
};

} // namespace SharedUI
