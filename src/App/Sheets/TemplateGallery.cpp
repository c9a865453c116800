/*
 * Shows document templates as a scrolled grid of painted cards, and rebuilds that grid whenever
 * the chosen tab or the set of custom templates changes. The constructor sizes the scroll area and
 * the grid from the Layout, creates the tab selector, subscribes to the template manager's
 * custom-templates signal and then runs the first refresh. refresh() is the one place that brings
 * the selector up to date and replaces every card, and both setSelectedTab and
 * customTemplatesChanged end in it. Each card's click handler holds its own copy of the template,
 * so templateChosen carries a value that does not depend on the card or the list.
 */
#include "App/Sheets/TemplateGallery.h"

#include "App/Sheets/TextStyles.h"

#include "SharedUI/NodeSymbols.h"

#include "DocumentEngine/DocumentTemplate.h"
#include "DocumentEngine/TemplateManager.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QGridLayout>
#include <QPainter>
#include <QStyle>

namespace App {

using namespace TextStyles;

namespace {

// A template: its symbol over its name, on a rounded card that the accent colour
// tints and outlines while the pointer is over it.
class TemplateCard final : public QAbstractButton {
public:
    // The icon is looked up once, from the template's symbol name. The name becomes the button
    // text that paintEvent elides, the description becomes the tooltip, and the id is kept as a
    // dynamic property readable through property("templateID").
    TemplateCard(const DocumentEngine::DocumentTemplate& documentTemplate, QSize size, QWidget* parent)
        : QAbstractButton(parent), symbol_(SharedUI::NodeSymbols::icon(documentTemplate.symbolName)) {
        setObjectName(QStringLiteral("templateCard"));
        setText(QString::fromStdString(documentTemplate.displayName));
        setToolTip(QString::fromStdString(documentTemplate.description));
        setProperty("templateID", QString::fromStdString(documentTemplate.id));
        // A fixed size keeps the grid cell from stretching or shrinking the card; the grid centres
        // the card in its cell.
        setFixedSize(size);
    }

protected:
    // Hover is tracked by hand because paintEvent draws everything itself; update() schedules the
    // repaint that switches the fill, the symbol tint and the outline.
    void enterEvent(QEnterEvent* event) override {
        isHovering_ = true;
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override {
        isHovering_ = false;
        update();
        QAbstractButton::leaveEvent(event);
    }

    // Paints in three layers, in this order: the rounded fill, then the symbol and the name, then
    // the outline over them.
    void paintEvent(QPaintEvent*) override {
        constexpr double radius = 8;
        constexpr int symbolSide = 28;
        constexpr int spacing = 8;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette& colors = palette();
        // Inset by half a pixel so that the 1-pixel outline drawn last falls on whole pixels
        // instead of straddling two.
        QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(Qt::NoPen);
        // On hover the fill is the accent colour at 10% opacity; otherwise it is the base colour
        // at half opacity.
        painter.setBrush(isHovering_ ? faded(accent(colors), 0.1) : faded(colors.color(QPalette::Base), 0.5));
        painter.drawRoundedRect(card, radius, radius);

        QFont nameFont = caption(font(), QFont::Medium);
        QFontMetrics metrics(nameFont);
        // Centres the symbol-and-name block vertically. For example, a 100-pixel card with a
        // 14-pixel caption line gives a block of 28 + 8 + 14 = 50, so the block starts at top 25.
        int top = (height() - (symbolSide + spacing + metrics.height())) / 2;
        QPixmap symbol = SharedUI::NodeSymbols::tintedPixmap(symbol_, symbolSide, devicePixelRatioF(),
                                                             isHovering_ ? primary(colors) : secondary(colors));
        // When the pixmap is null, only the name is drawn, at the same position.
        if (!symbol.isNull()) painter.drawPixmap(QRect((width() - symbolSide) / 2, top, symbolSide, symbolSide), symbol);
        painter.setFont(nameFont);
        painter.setPen(primary(colors));
        // The name keeps a 4-pixel margin on each side and is elided to that width, so a long name
        // ends in an ellipsis instead of being cut off.
        painter.drawText(QRect(4, top + symbolSide + spacing, width() - 8, metrics.height()), Qt::AlignCenter,
                         metrics.elidedText(text(), Qt::ElideRight, width() - 8));

        // Kept for the keyboard's focus as well, which has no pointer to follow.
        bool outlined = isHovering_ || hasFocus();
        // With no brush, only the outline of the same rounded rect is stroked over the fill and
        // contents.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(outlined ? accent(colors) : QColor(Qt::transparent), 1));
        painter.drawRoundedRect(card, radius, radius);
    }

private:
    QIcon symbol_;
    bool isHovering_ = false;
};

} // namespace

// hadCustomTemplates_ is taken from the manager before the subscription, so that
// customTemplatesChanged can tell when the set goes from empty to non-empty or back.
TemplateGallery::TemplateGallery(DocumentEngine::TemplateManager& templates, Layout layout, QWidget* parent)
    : QScrollArea(parent), templates_(templates), layout_(layout),
      hadCustomTemplates_(!templates.customTemplates().empty()) {
    setObjectName(QStringLiteral("templateGallery"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The width is the grid plus the scroll bar's extent, so the bar never covers the right
    // column. The height is fixed by the layout, and taller content scrolls.
    setFixedSize(gridWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent), layout_.height);
    viewport()->setAutoFillBackground(false);
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("templateGrid"));
    grid->setFixedWidth(gridWidth());
    grid->setAutoFillBackground(false);
    grid_ = new QGridLayout(grid);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(layout_.spacing);
    grid_->setVerticalSpacing(layout_.spacing);
    // Minimum column widths keep every column at full width even when a row holds fewer cards than
    // there are columns, for example a single custom template.
    for (int column = 0; column < layout_.columnCount; ++column)
        grid_->setColumnMinimumWidth(column, layout_.columnWidth);
    setWidget(grid);
    // Not resizable: the grid keeps its fixed width, and refresh sets its height through
    // adjustSize, which gives the vertical scroll range.
    setWidgetResizable(false);

    // The selector is created with a count of 0 and is a child of the gallery, not of the grid;
    // the refresh below sets its real count, selection and visibility.
    selector_ = new TemplateTabSelector(selectedTab_, 0, this);
    connect(selector_, &TemplateTabSelector::selectionChanged, this, &TemplateGallery::setSelectedTab);
    customTemplatesConnection_ = templates_.customTemplatesChanged().connect([this] { customTemplatesChanged(); });
    refresh();
}

TemplateGallery::~TemplateGallery() = default;

int TemplateGallery::gridWidth() const {
    // Example: 3 columns of 120 with a spacing of 12 give 3 * 120 + 2 * 12 = 384.
    return layout_.columnCount * layout_.columnWidth + (layout_.columnCount - 1) * layout_.spacing;
}

void TemplateGallery::setSelectedTab(TemplateTab tab) {
    // A repeat of the current tab returns early, so the cards are not rebuilt for nothing.
    if (selectedTab_ == tab) return;
    selectedTab_ = tab;
    refresh();
}

// Only a change between having and not having custom templates updates hadCustomTemplates_; any
// change, such as an edit or one more template, still rebuilds the grid.
void TemplateGallery::customTemplatesChanged() {
    bool hasCustomTemplates = !templates_.customTemplates().empty();
    if (hasCustomTemplates != hadCustomTemplates_) {
        hadCustomTemplates_ = hasCustomTemplates;
        // The last custom template went (deleted elsewhere): back to the built-in ones.
        if (!hasCustomTemplates) selectedTab_ = TemplateTab::builtIn;
    }
    refresh();
}

void TemplateGallery::refresh() {
    const auto& customTemplates = templates_.customTemplates();
    // The selector is brought in line with the manager first, so its count and visibility match
    // the cards built below.
    selector_->setVisible(!customTemplates.empty());
    selector_->setCustomCount(static_cast<int>(customTemplates.size()));
    selector_->setSelection(selectedTab_);

    QWidget* grid = widget();
    // Every QAbstractButton under the grid counts as a card. The selector is a child of the
    // gallery, outside the grid, so it is not caught here.
    for (QAbstractButton* card : grid->findChildren<QAbstractButton*>()) {
        // Each old card is hidden and taken out of the layout at once, so it neither shows nor
        // holds a cell while it waits for deletion.
        card->hide();
        grid_->removeWidget(card);
        // Later: the change may come from a card's own click.
        card->deleteLater();
    }
    const auto& shown =
        selectedTab_ == TemplateTab::custom ? customTemplates : DocumentEngine::DocumentTemplate::builtInTemplates();
    for (std::size_t index = 0; index < shown.size(); ++index) {
        auto* card = new TemplateCard(shown[index], layout_.cardSize, grid);
        // A copy for the click handler, so that the emitted template stays valid after the list
        // changes.
        DocumentEngine::DocumentTemplate documentTemplate = shown[index];
        connect(card, &QAbstractButton::clicked, this, [this, documentTemplate] { emit templateChosen(documentTemplate); });
        int position = static_cast<int>(index);
        // Cards are placed row by row: with 3 columns, index 4 lands in row 1, column 1.
        grid_->addWidget(card, position / layout_.columnCount, position % layout_.columnCount, Qt::AlignCenter);
        card->show();
    }
    // Resizes the grid to its new number of rows, so the scroll range follows the number of cards.
    grid->adjustSize();
}

} // namespace App
