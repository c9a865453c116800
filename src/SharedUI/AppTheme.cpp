/*
 * Keeps the theme's eight syntax colours in step with a colour scheme and reports changes through
 * Qt signals. Every colour write goes through assign(), which emits the signal held at the role's
 * index in colorSignals, and only when the value differs.
 */
#include "SharedUI/AppTheme.h"

#include <QFontDatabase>

namespace SharedUI {

namespace {
// Indexed by the numeric value of SyntaxColorRole, so its order must follow the enum and the
// accessors' fixed indices.
constexpr std::array<void (AppTheme::*)(), 8> colorSignals{
    &AppTheme::elementColorChanged, &AppTheme::attributeNameColorChanged,
    &AppTheme::attributeValueColorChanged, &AppTheme::textColorChanged,
    &AppTheme::commentColorChanged, &AppTheme::cdataColorChanged,
    &AppTheme::processingInstructionColorChanged, &AppTheme::doctypeColorChanged};
}

AppTheme::AppTheme(std::optional<SyntaxColorScheme> scheme, Metrics metrics, Platform::UserDefaults& defaults)
    : scheme_(scheme ? std::move(*scheme) : SyntaxColorScheme::loadFromDefaults(defaults)), metrics_(std::move(metrics)) {
    // Filled directly, without assign(), because nothing can be connected to the signals during
    // construction.
    for (auto role : allSyntaxColorRoles) colors_[static_cast<std::size_t>(role)] = scheme_.color(role);
}

AppTheme& AppTheme::shared() {
    // Allocated on first call and never deleted, so it is not destroyed even at exit.
    static AppTheme* theme = new AppTheme(); // lives for the process, like the application
    return *theme;
}

void AppTheme::setColor(SyntaxColorRole role, const AppearanceColor& color) {
    auto index = static_cast<std::size_t>(role);
    assign(colors_[index], color, colorSignals[index]);
}

void AppTheme::setSyntaxColorScheme(const SyntaxColorScheme& scheme) {
    // Compared before the overwrite. The colours are reapplied even for an equal scheme, which
    // undoes any earlier setColor() calls.
    bool changed = !(scheme_ == scheme);
    scheme_ = scheme;
    applySyntaxColors(scheme_);
    if (changed) emit syntaxColorSchemeChanged();
}

void AppTheme::applySyntaxColors(const SyntaxColorScheme& scheme) {
    for (auto role : allSyntaxColorRoles) setColor(role, scheme.color(role));
}

QFont AppTheme::editorFont() const {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setWeight(QFont::Normal);
    font.setPointSizeF(metrics_.editorFontSize);
    return font;
}

} // namespace SharedUI
