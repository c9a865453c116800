/*
 * Paints rows of a project item view: the current style draws the background, then a 14-pixel
 * symbol tinted to the row's state, then the item text elided in the middle. The symbol name comes
 * from each index's symbolRole data, and fileSymbol maps a relative path's extension to such a
 * name. sizeHint gives every row the same size from a fixed formula.
 */
#include "App/Project/ProjectItemRow.h"

#include "App/Window/PanelStyle.h"

#include "SharedUI/NodeSymbols.h"

#include <QApplication>
#include <QPainter>

#include <array>
#include <filesystem>
#include <utility>

namespace App {

// The lookup is case-insensitive. For "styles/Main.XSLT/" the trailing slash is dropped, the
// extension becomes "xslt", and the result is "arrow.triangle.branch". A dot-file such as
// ".profile" has no std::filesystem extension, so it gets "doc".
std::string_view ProjectItemRow::fileSymbol(std::string_view relativePath) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> symbols{{
        {"xml", "doc.text"},
        {"xsd", "doc.badge.gearshape"},
        {"xsl", "arrow.triangle.branch"},
        {"xslt", "arrow.triangle.branch"},
        {"html", "globe"},
        {"xhtml", "globe"},
        {"svg", "photo"},
        {"dtd", "list.bullet.rectangle"},
    }};
    // A trailing "/" does not make the last component empty.
    while (relativePath.size() > 1 && relativePath.back() == '/') relativePath.remove_suffix(1);
    std::string extension = std::filesystem::path(relativePath).filename().extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    QString lower = QString::fromStdString(extension).toLower();
    for (const auto& [known, symbol] : symbols)
        if (lower == QLatin1String(known.data(), qsizetype(known.size()))) return symbol;
    return "doc";
}

void ProjectItemRow::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    QString name = row.text;
    // The background (selection, hover) as the style draws it; symbol and text are ours.
    row.text.clear();
    row.icon = QIcon();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);

    bool selected = option.state & QStyle::State_Selected;
    QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    QColor textColour = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    QColor symbolColour = textColour;
    // A selected row draws its symbol in the highlighted text colour; otherwise the symbol uses
    // the secondary label colour.
    if (!selected) symbolColour = PanelStyle::labelColor(option.palette, PanelStyle::Label::secondary);

    QRect bounds = option.rect.adjusted(2, 0, -4, 0);
    std::string symbolName = index.data(symbolRole).toString().toStdString();
    // Falls back to a ratio of 1.0 when the painter has no device.
    qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap symbol = SharedUI::NodeSymbols::tintedPixmap(SharedUI::NodeSymbols::icon(symbolName), 14, ratio,
                                                         symbolColour);
    if (!symbol.isNull()) {
        QSizeF size = symbol.deviceIndependentSize();
        // The symbol is centred inside a column symbolWidth wide.
        painter->drawPixmap(QPointF(bounds.left() + (symbolWidth - size.width()) / 2,
                                    bounds.top() + (bounds.height() - size.height()) / 2),
                            symbol);
    }
    QRect textBounds = bounds.adjusted(symbolWidth + spacing, 0, 0, 0);
    // Rows too narrow for any text stop after the symbol.
    if (textBounds.width() <= 0) return;
    // Saves and restores the painter so the font and pen do not carry over into the next paint.
    painter->save();
    painter->setFont(option.font);
    painter->setPen(textColour);
    QString shown = option.fontMetrics.elidedText(name, Qt::ElideMiddle, textBounds.width());
    painter->drawText(textBounds, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
    painter->restore();
}

QSize ProjectItemRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Every row alike, so that the view never measures thousands of them.
    return {symbolWidth + spacing + 40, std::max(22, option.fontMetrics.height() + 8)};
}

} // namespace App
