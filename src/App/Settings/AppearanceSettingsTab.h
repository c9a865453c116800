#pragma once

#include "SharedUI/Appearance.h"
#include "SharedUI/SyntaxColorScheme.h"

#include <QColorDialog>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <optional>
#include <string_view>
#include <vector>

class QComboBox;
class QTextEdit;

namespace App {

class AppState;

// A swatch of one colour; a click opens the colour dialog (with opacity), and the
// colour confirmed there is reported.
class ColorWell : public QToolButton {
    Q_OBJECT
public:
    explicit ColorWell(QWidget* parent = nullptr);
    const QColor& color() const { return color_; }
    void setColor(const QColor& color);
    // The dialog open now, if any.
    QColorDialog* dialog() const { return dialog_; }

signals:
    void picked(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openDialog();

    QColor color_;
    QPointer<QColorDialog> dialog_;
};

// The Appearance tab: a preset colour theme, or each of the sixteen syntax colours
// (a light and a dark one per role) chosen by hand, with a coloured sample. It edits a
// working copy of the theme's scheme; after every change the copy is stored under
// "syntaxColorScheme" and handed to the shared theme, which recolours every open
// editor at once. A colour edited by hand makes the scheme "Custom"; choosing
// "Custom" itself changes nothing.
class AppearanceSettingsTab : public QWidget {
    Q_OBJECT
public:
    struct PreviewSegment {
        std::string_view text;
        std::optional<SharedUI::SyntaxColorRole> role; // none: the text colour
    };
    // The sample, in order: a declaration, a comment, an element with a namespace, a
    // child with an attribute and text, and a CDATA section, on six lines.
    static const std::vector<PreviewSegment>& previewSegments();

    explicit AppearanceSettingsTab(AppState& appState, QWidget* parent = nullptr);

    const SharedUI::SyntaxColorScheme& scheme() const { return scheme_; }
    SharedUI::SyntaxColorTheme selectedTheme() const { return selectedTheme_; }
    ColorWell* well(SharedUI::SyntaxColorRole role, SharedUI::Appearance appearance) const;
    QTextEdit* preview() const { return preview_; }

private:
    void chooseTheme(SharedUI::SyntaxColorTheme theme);
    void resetToXcode();
    void setColor(SharedUI::SyntaxColorRole role, SharedUI::Appearance appearance, const QColor& color);
    // Stores the working scheme and gives it to the theme.
    void apply();
    void showScheme();
    void buildPreview();

    AppState& appState_;
    SharedUI::SyntaxColorScheme scheme_;
    SharedUI::SyntaxColorTheme selectedTheme_;
    // Read once, when the tab is built: the sample does not follow a later change.
    SharedUI::Appearance appearance_;
    QComboBox* themePicker_;
    std::vector<ColorWell*> wells_; // light, dark of each role in role order
    QTextEdit* preview_;
};

} // namespace App
