/*
 * Tests the application theme, which builds its colours from an explicit scheme or, when given
 * none, from the scheme stored in user defaults, falling back to the default preset. It emits a
 * signal for the scheme, for each colour and for each metric only when the value actually changes.
 * ThemeEnvironment finds the theme set on the nearest ancestor widget, or else the shared one.
 */
#include "SharedUI/AppTheme.h"
#include "SharedUI/ThemeEnvironment.h"

#include <QFontInfo>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

using namespace SharedUI;

TEST(AppTheme, BuildsItsColoursFromTheStoredSchemeOrTheXcodePreset) {
    auto empty = Platform::UserDefaults::inMemory();
    // No scheme is passed and nothing is stored, so the default preset is used; each role colour
    // has a light and a dark variant, picked by appearance.
    AppTheme theme(std::nullopt, {}, *empty);
    EXPECT_EQ(theme.syntaxColorScheme(), SyntaxColorScheme::xcode());
    EXPECT_EQ(theme.elementColor().qColor(Appearance::light).name(), "#116644");
    EXPECT_EQ(theme.elementColor().qColor(Appearance::dark).name(), "#41c7b9");

    auto stored = Platform::UserDefaults::inMemory();
    SyntaxColorScheme::oneDark().saveToDefaults(*stored);
    AppTheme fromStore(std::nullopt, {}, *stored);
    EXPECT_EQ(fromStore.syntaxColorScheme(), SyntaxColorScheme::oneDark());

    const auto& m = theme.metrics();
    EXPECT_EQ((std::array{m.editorFontSize, m.spacingSmall, m.spacingMedium, m.spacingLarge, m.cornerRadius}),
              (std::array{13.0, 4.0, 8.0, 16.0, 6.0}));
    // Every node kind's background is a faint tint, about ten percent opaque.
    for (const QColor& background : {m.elementNodeBackground, m.complexTypeNodeBackground, m.simpleTypeNodeBackground,
                                     m.sequenceNodeBackground, m.choiceNodeBackground, m.allNodeBackground,
                                     m.groupNodeBackground, m.attributeNodeBackground})
        EXPECT_NEAR(background.alphaF(), 0.1, 0.005);
}

TEST(AppTheme, SchemeChangesTellObserversOnlyWhenTheSchemeDiffers) {
    AppTheme theme(SyntaxColorScheme::xcode());
    QSignalSpy scheme(&theme, &AppTheme::syntaxColorSchemeChanged);
    QSignalSpy text(&theme, &AppTheme::textColorChanged);
    QSignalSpy element(&theme, &AppTheme::elementColorChanged);

    // Setting an equal scheme emits nothing, neither the scheme signal nor any colour signal.
    theme.setSyntaxColorScheme(SyntaxColorScheme::xcode());
    EXPECT_EQ(scheme.count(), 0);
    EXPECT_EQ(text.count(), 0);

    theme.setSyntaxColorScheme(SyntaxColorScheme::monokai());
    EXPECT_EQ(scheme.count(), 1);
    EXPECT_EQ(text.count(), 1);
    EXPECT_EQ(theme.textColor().qColor(Appearance::light).name(), "#f8f8f2");
    EXPECT_EQ(theme.textColor().qColor(Appearance::dark).name(), "#f8f8f2");

    // Only the colours that really changed are announced.
    auto oneColour = SyntaxColorScheme::monokai();
    oneColour.commentLight = CodableColor::fromHex("#010203");
    oneColour.themeName.reset();
    // Only the light comment colour and the name differ, so the scheme signal fires again while
    // the text and element signals stay at one.
    theme.setSyntaxColorScheme(oneColour);
    EXPECT_EQ(scheme.count(), 2);
    EXPECT_EQ(text.count(), 1);
    EXPECT_EQ(element.count(), 1);
    EXPECT_EQ(theme.commentColor().light, CodableColor::fromHex("#010203"));
}

TEST(AppTheme, MetricsNotifyOnRealChangesAndDriveTheEditorFont) {
    AppTheme theme(SyntaxColorScheme::xcode());
    QSignalSpy size(&theme, &AppTheme::editorFontSizeChanged);
    // 13 is the starting size, as the metrics check above shows, so setting it again is not a
    // change.
    theme.setEditorFontSize(13);
    EXPECT_EQ(size.count(), 0);
    theme.setEditorFontSize(16);
    EXPECT_EQ(size.count(), 1);
    QFont font = theme.editorFont();
    EXPECT_EQ(font.pointSizeF(), 16);
    // The editor font follows the size and is a fixed-pitch face.
    EXPECT_TRUE(QFontInfo(font).fixedPitch());
}

TEST(ThemeEnvironment, AWidgetReadsTheNearestThemeOrTheSharedOne) {
    QWidget root;
    auto* child = new QWidget(&root);
    auto* grandchild = new QWidget(child);
    EXPECT_EQ(&ThemeEnvironment::theme(grandchild), &AppTheme::shared());
    AppTheme theme(SyntaxColorScheme::monokai());
    ThemeEnvironment::setTheme(child, &theme);
    // The lookup walks up from the widget to the nearest ancestor with a theme, so the grandchild
    // sees the child's theme while the root, above the child, still gets the shared one.
    EXPECT_EQ(&ThemeEnvironment::theme(grandchild), &theme);
    EXPECT_EQ(&ThemeEnvironment::theme(&root), &AppTheme::shared());
}
