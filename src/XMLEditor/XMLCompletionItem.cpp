/*
 * Measures and paints one completion row, and builds the item that owns it. CompletionRowView
 * copies the label, detail and symbol icon from the item once. layout places these parts inside
 * the padded row, and paint draws them in the rectangles it gets back. XMLCompletionItem builds
 * one such view for each item and holds it through a shared pointer.
 */
#include "XMLEditor/XMLCompletionItem.h"

#include "SharedUI/NodeSymbols.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace XMLEditor {

namespace {
// The secondary foreground: the text colour at half strength.
QColor secondary(QColor color) {
    // Scales the current alpha to 0.55, so a colour that is already translucent becomes fainter
    // still.
    color.setAlphaF(color.alphaF() * 0.55f);
    return color;
}
} // namespace

CompletionRowView::CompletionRowView(const EditorCompletionItem& item)
    : label_(item.label), detail_(item.detail.value_or(QString())), hasSymbol_(item.symbolName.has_value()) {
    // The icon is looked up only for items that name a symbol; otherwise it stays null and paint
    // draws no symbol.
    if (hasSymbol_) icon_ = SharedUI::NodeSymbols::icon(item.symbolName->toStdString());
}

QFont CompletionRowView::labelFont() {
    // The system's fixed-pitch font at the application font's point size, so labels line up by
    // character without growing larger than the surrounding text.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(QApplication::font().pointSizeF());
    return font;
}

QFont CompletionRowView::detailFont() {
    QFont font = QApplication::font();
    // Detail text is 85% of the application font size.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

CompletionRowView::Layout CompletionRowView::layout(const QRectF& row, bool symbolColumn) const {
    Layout result;
    QRectF content = row.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    qreal x = content.left();
    // The symbol square is centred vertically in the padded content.
    if (hasSymbol_) result.symbol = QRectF(x, content.center().y() - symbolWidth / 2, symbolWidth, symbolWidth);
    // Rows without a symbol still skip the column when the list asks for it, which keeps labels
    // aligned.
    if (hasSymbol_ || symbolColumn) x += symbolWidth + spacing;
    qreal labelEnd = content.right();
    if (!detail_.isEmpty()) {
        qreal width = std::ceil(QFontMetricsF(detailFont_).horizontalAdvance(detail_));
        // The detail sits at the right edge but is never pushed left of the label's start, so a
        // long detail takes the label's room first. In a 200-wide row at x 0 with a symbol, the
        // content spans 6 to 194, the label starts at 28, and a 40-wide detail starts at 154,
        // leaving the label at most 120.
        qreal left = std::max(content.right() - width, x);
        result.detail = QRectF(left, content.top(), content.right() - left, content.height());
        labelEnd = left - spacing;
    }
    qreal labelWidth = std::ceil(QFontMetricsF(labelFont_).horizontalAdvance(label_));
    // Clamped at zero when the detail leaves no room for the label.
    result.label = QRectF(x, content.top(), std::max<qreal>(0, std::min(labelWidth, labelEnd - x)), content.height());
    return result;
}

QSizeF CompletionRowView::sizeHint(bool symbolColumn) const {
    QFontMetricsF label(labelFont_), detail(detailFont_);
    bool column = hasSymbol_ || symbolColumn;
    qreal width = 2 * horizontalPadding + std::ceil(label.horizontalAdvance(label_));
    if (column) width += symbolWidth + spacing;
    if (!detail_.isEmpty()) width += 2 * spacing + std::ceil(detail.horizontalAdvance(detail_));
    // The height is the tallest of the label line, the detail line and, when there is a column,
    // the 16-unit symbol; both paddings are added after rounding up.
    qreal height = std::max({label.height(), detail_.isEmpty() ? 0.0 : detail.height(), column ? symbolWidth : 0.0});
    return {width, std::ceil(height) + 2 * verticalPadding};
}

void CompletionRowView::paint(QPainter& painter, const QRectF& row, const QPalette& palette, bool selected,
                              bool symbolColumn) const {
    // save and restore keep the font and pen changes made here from reaching the caller's next
    // row.
    painter.save();
    if (selected) painter.fillRect(row, palette.color(QPalette::Highlight));
    QColor text = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    Layout parts = layout(row, symbolColumn);
    if (parts.symbol && !icon_.isNull()) {
        // A template image in the secondary style, so that it follows light, dark and
        // the selection like the text beside it.
        qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        // The pixmap is made at the device's pixel ratio so the symbol stays sharp on high-density
        // screens.
        QPixmap symbol = SharedUI::NodeSymbols::tintedPixmap(icon_, int(symbolWidth), ratio, secondary(text));
        painter.drawPixmap(parts.symbol->toAlignedRect(), symbol, symbol.rect());
    }
    painter.setFont(labelFont_);
    painter.setPen(text);
    QString label = QFontMetricsF(labelFont_).elidedText(label_, Qt::ElideRight, parts.label.width() + 1);
    painter.drawText(parts.label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
    if (parts.detail) {
        painter.setFont(detailFont_);
        painter.setPen(secondary(text));
        QString detail = QFontMetricsF(detailFont_).elidedText(detail_, Qt::ElideRight, parts.detail->width() + 1);
        painter.drawText(*parts.detail, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, detail);
    }
    painter.restore();
}

// id_ reads item before it is moved into item_, and view_ is built from item_. The members are
// declared in this same order, which is what makes this initialization order hold.
XMLCompletionItem::XMLCompletionItem(EditorCompletionItem item)
    : id_(item.label + u'-' + item.insertText), item_(std::move(item)),
      view_(std::make_shared<const CompletionRowView>(item_)) {}

} // namespace XMLEditor
