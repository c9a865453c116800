/*
 * Builds the Appearance settings tab around a working copy of the syntax colour scheme held in
 * scheme_. Choosing a preset, resetting, or picking a colour in any of the wells changes scheme_,
 * and apply saves it to the user defaults, hands it to the theme and then redraws through
 * showScheme. showScheme sets the picker, the sixteen wells and the sample from scheme_. The
 * sample is always coloured for the appearance current when the tab was built. ColorWell is a
 * small button that paints its colour and opens a colour dialog, reporting the accepted colour
 * through picked.
 */
#include "App/Settings/AppearanceSettingsTab.h"

#include "App/Settings/SettingsForm.h"
#include "App/State/AppState.h"

#include "SharedUI/AppTheme.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace App {

namespace {

using SharedUI::Appearance;
using SharedUI::CodableColor;
using SharedUI::SyntaxColorRole;
using SharedUI::SyntaxColorScheme;
using SharedUI::SyntaxColorTheme;

// The wells' width; the Light and Dark captions use it too, so each caption centres over its
// column.
constexpr int wellWidth = 44;
constexpr int themePickerWidth = 280;
// The sample is a size smaller than the labels around it, as 12 is to 13 points,
// the size of the labels on the desktop this window was drawn for. Taken from the
// labels' own size, it keeps the six lines inside the window's width whatever
// size the desktop's fonts have.
constexpr double previewFontScale = 12.0 / 13.0;
// Space inside the sample around the text, also counted into the sample's fixed height.
constexpr int previewMargin = 8;
constexpr int previewCornerRadius = 6;

struct RoleRow {
    SyntaxColorRole role;
    const char* label;
};

// Rows appear in this order in the grid, and wells_ is filled in the same order, two wells per
// role.
constexpr std::array<RoleRow, 8> roleRows{{
    {SyntaxColorRole::element, QT_TRANSLATE_NOOP("App::AppearanceSettingsTab", "Elements (tags)")},
    {SyntaxColorRole::attributeName, QT_TRANSLATE_NOOP("App::AppearanceSettingsTab", "Attribute names")},
    {SyntaxColorRole::attributeValue, QT_TRANSLATE_NOOP("App::AppearanceSettingsTab", "Attribute values")},
    {SyntaxColorRole::text, QT_TRANSLATE_NOOP("App::AppearanceSettingsTab", "Text")},
    {SyntaxColorRole::comment, QT_TRANSLATE_NOOP("App::AppearanceSettingsTab", "Comments")},
    {SyntaxColorRole::cdata, QT_TRANSLATE_NOOP("App::AppearanceSettingsTab", "CDATA")},
    {SyntaxColorRole::processingInstruction, QT_TRANSLATE_NOOP("App::AppearanceSettingsTab", "Processing instr.")},
    {SyntaxColorRole::doctype, QT_TRANSLATE_NOOP("App::AppearanceSettingsTab", "DOCTYPE")},
}};

CodableColor colorOf(const SyntaxColorScheme& scheme, SyntaxColorRole role, Appearance appearance) {
    return scheme.color(role).resolve(appearance);
}

// An invalid colour gives an invalid result from toRgb, so the colour as picked is kept instead.
CodableColor codable(const QColor& picked) {
    // A colour of another model (or another colour space) is read as sRGB components.
    QColor rgb = picked.toRgb();
    if (!rgb.isValid()) rgb = picked;
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

// The picker shows each theme's raw value as its title.
QString themeTitle(SyntaxColorTheme theme) { return QString::fromUtf8(SharedUI::rawValue(theme)); }

} // namespace

// ---- ColorWell ------------------------------------------------------------------------

ColorWell::ColorWell(QWidget* parent) : QToolButton(parent) {
    // Fixed at 44 by 22, so every well in the grid has the same size.
    setFixedSize(wellWidth, 22);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, &ColorWell::openDialog);
}

void ColorWell::setColor(const QColor& color) {
    // An unchanged colour causes no repaint.
    if (color_ == color) return;
    color_ = color;
    update();
}

void ColorWell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by 1.5 so the 1-pixel border lies wholly inside the button, on pixel centres.
    QRectF frame = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // A see-through colour shows over a checkerboard, as colour pickers show opacity.
    painter.setPen(Qt::NoPen);
    // The fill is painted over the pattern, so alpha 0.5 shows half of the checkerboard through
    // it.
    painter.setBrush(QBrush(Qt::lightGray, Qt::Dense4Pattern));
    painter.drawRoundedRect(frame, 4, 4);
    painter.setBrush(color_);
    painter.drawRoundedRect(frame, 4, 4);
    QColor border = palette().color(QPalette::WindowText);
    // The border is darker with focus, marking a keyboard-selected well.
    border.setAlphaF(hasFocus() ? 0.6f : 0.3f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, 4, 4);
}

void ColorWell::openDialog() {
    // A second click raises the open dialog rather than opening another one.
    if (dialog_) {
        dialog_->raise();
        return;
    }
    dialog_ = new QColorDialog(color_, this);
    dialog_->setObjectName(QStringLiteral("colorDialog"));
    // ShowAlphaChannel lets opacity be picked; the dialog's colorSelected fires only when a colour
    // is accepted.
    dialog_->setOptions(QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog_, &QColorDialog::colorSelected, this, &ColorWell::picked);
    dialog_->open();
}

// ---- the tab --------------------------------------------------------------------------

const std::vector<AppearanceSettingsTab::PreviewSegment>& AppearanceSettingsTab::previewSegments() {
    using R = SyntaxColorRole;
    // Segments with no role are drawn in the text colour by buildPreview; the newlines and indents
    // lay the sample out over six lines.
    static const std::vector<PreviewSegment> segments{
        {"<?", R::processingInstruction},
        {"xml version", R::processingInstruction},
        {"=", std::nullopt},
        {"\"1.0\"", R::attributeValue},
        {" encoding", R::processingInstruction},
        {"=", std::nullopt},
        {"\"UTF-8\"", R::attributeValue},
        {"?>", R::processingInstruction},
        {"\n", std::nullopt},
        {"<!-- Sample document -->", R::comment},
        {"\n", std::nullopt},
        {"<", R::element},
        {"root", R::element},
        {" xmlns:ns", R::attributeName},
        {"=", std::nullopt},
        {"\"http://example.com\"", R::attributeValue},
        {">", R::element},
        {"\n  ", std::nullopt},
        {"<", R::element},
        {"element", R::element},
        {" attr", R::attributeName},
        {"=", std::nullopt},
        {"\"value\"", R::attributeValue},
        {">", R::element},
        {"Text content", R::text},
        {"</", R::element},
        {"element", R::element},
        {">", R::element},
        {"\n  ", std::nullopt},
        {"<![CDATA[", R::cdata},
        {"raw data", R::cdata},
        {"]]>", R::cdata},
        {"\n", std::nullopt},
        {"</", R::element},
        {"root", R::element},
        {">", R::element},
    };
    return segments;
}

// The selected theme comes from the stored scheme's theme name, and the appearance is read once
// here and used for the sample from then on.
AppearanceSettingsTab::AppearanceSettingsTab(AppState& appState, QWidget* parent)
    : QWidget(parent), appState_(appState), scheme_(appState.theme().syntaxColorScheme()),
      selectedTheme_(SharedUI::syntaxColorTheme(scheme_.themeName)), appearance_(SharedUI::currentAppearance()),
      themePicker_(new QComboBox), preview_(new QTextEdit) {
    setObjectName(QStringLiteral("appearanceSettingsTab"));
    auto* form = new SettingsForm(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    QFormLayout* themeSection = form->addSection(tr("Color Theme"), QStringLiteral("colorThemeSection"));
    auto* themeRow = new QWidget;
    auto* themeLayout = new QHBoxLayout(themeRow);
    themeLayout->setContentsMargins(0, 0, 0, 0);
    auto* themeLabel = new QLabel(tr("Theme"));
    themeLabel->setBuddy(themePicker_);
    themePicker_->setObjectName(QStringLiteral("themePicker"));
    // The label and picker together take themePickerWidth, so a 50-point label leaves 230 for the
    // picker.
    themePicker_->setFixedWidth(themePickerWidth - themeLabel->sizeHint().width());
    for (SyntaxColorTheme theme : SharedUI::allSyntaxColorThemes) themePicker_->addItem(themeTitle(theme));
    // The picker's items follow allSyntaxColorThemes, so the activated index picks the theme at
    // that position.
    connect(themePicker_, &QComboBox::activated, this,
            [this](int index) { chooseTheme(SharedUI::allSyntaxColorThemes[static_cast<std::size_t>(index)]); });
    auto* reset = new QPushButton(tr("Reset to Xcode"));
    reset->setObjectName(QStringLiteral("resetToXcodeButton"));
    connect(reset, &QPushButton::clicked, this, &AppearanceSettingsTab::resetToXcode);
    themeLayout->addWidget(themeLabel);
    themeLayout->addWidget(themePicker_);
    themeLayout->addWidget(reset);
    themeLayout->addStretch(1);
    themeSection->addRow(themeRow);

    QFormLayout* colorSection = form->addSection(tr("Syntax Colors"), QStringLiteral("syntaxColorsSection"));
    auto* grid = new QWidget;
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    // Column 0, the role names, takes all spare width, so the wells stay at the right edge.
    cells->setColumnStretch(0, 1);
    int column = 1;
    for (const QString& heading : {tr("Light"), tr("Dark")}) {
        QLabel* label = SettingsForm::caption(heading);
        label->setFixedWidth(wellWidth);
        label->setAlignment(Qt::AlignCenter);
        cells->addWidget(label, 0, column++);
    }
    int row = 1;
    for (const RoleRow& entry : roleRows) {
        cells->addWidget(new QLabel(tr(entry.label)), row, 0);
        column = 1;
        for (Appearance appearance : {Appearance::light, Appearance::dark}) {
            auto* well = new ColorWell;
            QString name = QString::fromUtf8(SharedUI::rawValue(entry.role));
            // For a role whose raw value is "comment", the names are "colorWell.comment.light" and
            // "colorWell.comment.dark".
            well->setObjectName(QStringLiteral("colorWell.") + name +
                                (appearance == Appearance::dark ? QStringLiteral(".dark") : QStringLiteral(".light")));
            well->setAccessibleName(tr(entry.label) + u' ' +
                                    (appearance == Appearance::dark ? tr("Dark") : tr("Light")));
            SyntaxColorRole role = entry.role;
            connect(well, &ColorWell::picked, this,
                    [this, role, appearance](const QColor& color) { setColor(role, appearance, color); });
            cells->addWidget(well, row, column++);
            wells_.push_back(well);
        }
        ++row;
    }
    colorSection->addRow(grid);

    QFormLayout* previewSection = form->addSection(tr("Preview"), QStringLiteral("previewSection"));
    preview_->setObjectName(QStringLiteral("appearancePreview"));
    preview_->setReadOnly(true);
    preview_->setFrameShape(QFrame::NoFrame);
    preview_->setLineWrapMode(QTextEdit::NoWrap);
    preview_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    preview_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    preview_->setFocusPolicy(Qt::NoFocus);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // With 13-point labels the sample is set at 12 points.
    mono.setPointSizeF(font().pointSizeF() * previewFontScale);
    preview_->setFont(mono);
    preview_->document()->setDefaultFont(mono);
    preview_->document()->setDocumentMargin(previewMargin);
    preview_->setStyleSheet(QStringLiteral("QTextEdit#appearancePreview { background: palette(base); "
                                           "border-radius: %1px; }")
                                .arg(previewCornerRadius));
    // Six lines plus the margin on both sides plus 4: with 15-point line spacing that gives 90 +
    // 16 + 4 = 110.
    preview_->setFixedHeight(QFontMetrics(mono).lineSpacing() * 6 + 2 * previewMargin + 4);
    previewSection->addRow(preview_);

    showScheme();
}

ColorWell* AppearanceSettingsTab::well(SyntaxColorRole role, Appearance appearance) const {
    // Found by the role's numeric value, two wells per role with light first: a role of value 3 in
    // dark is wells_[7], so this depends on the roles running from 0 in roleRows order.
    return wells_[static_cast<std::size_t>(role) * 2 + (appearance == Appearance::dark ? 1 : 0)];
}

void AppearanceSettingsTab::chooseTheme(SyntaxColorTheme theme) {
    // Choosing the theme already selected changes nothing and stores nothing.
    if (theme == selectedTheme_) return;
    selectedTheme_ = theme;
    // "Custom" names no colours of its own: what is shown stays, and nothing is stored.
    if (theme == SyntaxColorTheme::custom) return;
    scheme_ = SyntaxColorScheme::preset(theme);
    apply();
}

// Unlike chooseTheme, this always applies, even when the preset is already selected.
void AppearanceSettingsTab::resetToXcode() {
    selectedTheme_ = SyntaxColorTheme::xcode;
    scheme_ = SyntaxColorScheme::preset(SyntaxColorTheme::xcode);
    apply();
}

// Only the chosen appearance's colour for this role changes; the other appearance keeps its own.
void AppearanceSettingsTab::setColor(SyntaxColorRole role, Appearance appearance, const QColor& color) {
    (appearance == Appearance::dark ? scheme_.dark(role) : scheme_.light(role)) = codable(color);
    // The colours no longer are a preset's.
    scheme_.themeName.reset();
    selectedTheme_ = SyntaxColorTheme::custom;
    apply();
}

void AppearanceSettingsTab::apply() {
    // Saved first, then given to the theme, then redrawn, so the defaults, the editors and the tab
    // all agree.
    scheme_.saveToDefaults(appState_.userDefaults());
    appState_.theme().setSyntaxColorScheme(scheme_);
    showScheme();
}

void AppearanceSettingsTab::showScheme() {
    // Indexed by the theme's enum value, so this depends on allSyntaxColorThemes listing the
    // themes in enum order.
    themePicker_->setCurrentIndex(static_cast<int>(selectedTheme_));
    for (const RoleRow& entry : roleRows)
        for (Appearance appearance : {Appearance::light, Appearance::dark})
            well(entry.role, appearance)->setColor(colorOf(scheme_, entry.role, appearance).qColor());
    buildPreview();
}

void AppearanceSettingsTab::buildPreview() {
    // The sample is redrawn in full from the segments, never patched.
    preview_->clear();
    QTextCursor cursor(preview_->document());
    for (const PreviewSegment& segment : previewSegments()) {
        QTextCharFormat format;
        // Colours are resolved for the appearance stored when the tab was built, not for the one
        // current now.
        format.setForeground(colorOf(scheme_, segment.role.value_or(SyntaxColorRole::text), appearance_).qColor());
        cursor.insertText(QString::fromUtf8(segment.text.data(), qsizetype(segment.text.size())), format);
    }
}

} // namespace App
