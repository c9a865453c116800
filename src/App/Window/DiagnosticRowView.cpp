/*
 * Draws each finding of the diagnostics list as one row and turns presses on a row's action button
 * into a call to that action. `layout` works out where the symbol, wrapped message, location line
 * and button of a row lie, given the row's top-left corner and width. `sizeHint`, `paint`,
 * `actionButtonRect` and `editorEvent` each call it, so measured and drawn positions agree.
 * Findings are read by the index's row from the vector given at construction. `pressedButtonRow_`
 * is the state shared between a press, the sunken drawing and the matching release.
 */
#include "App/Window/DiagnosticRowView.h"

#include "App/Window/PanelStyle.h"

#include "SharedUI/NodeSymbols.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionButton>
#include <QTextLayout>

#include <climits>

namespace App {

namespace {

using XMLEngine::Diagnostic;

// Pixel measures used by layout: padding around the row, the side of the square severity symbol,
// the gap between symbol and text, and the gap above each line under the message.
constexpr int horizontalPadding = 8;
constexpr int verticalPadding = 2;
constexpr int symbolSide = 16;
constexpr int spacing = 8;
constexpr int lineSpacing = 2;

// Long words (paths, URLs) break anywhere rather than run out of the row.
struct WrappedText {
    QTextLayout layout;
    int height = 0;

    // Places the text one line at a time at `width`, stacking each line below the last; `height`
    // is the stack rounded up, e.g. three lines of 15.4 give y 46.2 and height 47.
    WrappedText(const QString& text, const QFont& font, int width) : layout(text, font) {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A zero or negative width is raised to 1, so every line still gets a width.
            line.setLineWidth(std::max(1, width));
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        height = int(std::ceil(y));
    }
};

// The explicit byte count keeps the whole string, embedded NULs included, without needing a
// terminator.
QString qText(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The tint of each severity's symbol; a value outside the three cases falls back to red, as
// `symbolName` falls back to the error symbol.
QColor severityColour(Diagnostic::Severity severity) {
    switch (severity) {
    case Diagnostic::Severity::error: return PanelStyle::red();
    case Diagnostic::Severity::warning: return PanelStyle::orange();
    case Diagnostic::Severity::info: return PanelStyle::blue();
    }
    return PanelStyle::red();
}

// Used both to size the button in `layout` and to draw it in `paint`, so both start from the
// view's palette and state and the caption font's metrics. It is enabled and raised; `paint` makes
// it sunken while pressed.
QStyleOptionButton buttonOption(const QString& label, const QFont& font, const QAbstractItemView& view) {
    QStyleOptionButton option;
    option.initFrom(&view);
    option.text = label;
    option.fontMetrics = QFontMetrics(font);
    option.state = QStyle::State_Enabled | QStyle::State_Raised;
    return option;
}

} // namespace

QString locationText(std::int64_t line, std::optional<std::int64_t> column) {
    QString text = QStringLiteral("Line ") + QString::number(line);
    if (column) text += QStringLiteral(", Column ") + QString::number(*column);
    return text;
}

DiagnosticRowView::DiagnosticRowView(const std::vector<Diagnostic>& rows, QAbstractItemView& view)
    : QStyledItemDelegate(&view), rows_(rows), view_(view) {}

void DiagnosticRowView::copyMessage(const Diagnostic& diagnostic) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(qText(diagnostic.message));
}

const char* DiagnosticRowView::symbolName(Diagnostic::Severity severity) {
    switch (severity) {
    case Diagnostic::Severity::error: return "xmark.circle.fill";
    case Diagnostic::Severity::warning: return "exclamationmark.triangle.fill";
    case Diagnostic::Severity::info: return "info.circle.fill";
    }
    return "xmark.circle.fill";
}

// Null for an invalid index or a row outside `rows_`, which callers read as nothing to draw or
// handle. The pointer refers into `rows_` and holds only until that vector changes.
const Diagnostic* DiagnosticRowView::diagnosticAt(const QModelIndex& index) const {
    if (!index.isValid() || index.row() < 0 || std::size_t(index.row()) >= rows_.size()) return nullptr;
    return &rows_[std::size_t(index.row())];
}

QString DiagnosticRowView::locationLine(int row) const {
    QStringList parts;
    if (sourceNames_ && row >= 0 && std::size_t(row) < sourceNames_->size())
        if (const auto& name = (*sourceNames_)[std::size_t(row)]) parts << qText(*name);
    if (row >= 0 && std::size_t(row) < rows_.size())
        if (const Diagnostic& diagnostic = rows_[std::size_t(row)]; diagnostic.line)
            parts << locationText(*diagnostic.line, diagnostic.column);
    return parts.join(QStringLiteral("    "));
}

// Stacks the parts downwards in a text column to the right of the symbol. Example at origin (0,0),
// width 300: the symbol starts at x 8, the text at 8+16+8 = 32 and is 300−8−32 = 260 wide.
DiagnosticRowView::Layout DiagnosticRowView::layout(const Diagnostic& diagnostic, int row, QPoint origin,
                                                    int width) const {
    Layout parts;
    const QFont base = view_.font();
    int left = origin.x() + horizontalPadding;
    int top = origin.y() + verticalPadding;
    parts.symbol = QRect(left, top + 1, symbolSide, symbolSide);
    int textLeft = left + symbolSide + spacing;
    // At least 40 wide, so a very narrow view still wraps into a usable column.
    int textWidth = std::max(40, origin.x() + width - horizontalPadding - textLeft);

    WrappedText message(qText(diagnostic.message), PanelStyle::calloutFont(base), textWidth);
    parts.message = QRect(textLeft, top, textWidth, message.height);
    int bottom = parts.message.bottom() + 1;
    // A location rectangle exists only when there is location text; `paint` tests that rectangle
    // and not the text.
    if (!locationLine(row).isEmpty()) {
        QFontMetrics caption(PanelStyle::captionFont(base));
        parts.location = QRect(textLeft, bottom + lineSpacing, textWidth, caption.height());
        bottom = parts.location->bottom() + 1;
    }
    if (diagnostic.action) {
        QFont font = PanelStyle::captionFont(base);
        QString label = qText(diagnostic.action->label);
        QStyleOptionButton option = buttonOption(label, font, view_);
        // The style's own push-button size around the label, so the button is as big as the
        // platform draws it.
        QSize size = view_.style()->sizeFromContents(QStyle::CT_PushButton, &option,
                                                     QFontMetrics(font).size(Qt::TextSingleLine, label), &view_);
        parts.button = QRect(QPoint(textLeft, bottom + lineSpacing), size);
        bottom = parts.button->bottom() + 1;
    }
    // The lower of text stack and symbol plus bottom padding, relative to the origin. Example: a
    // 17-high message at top 2 ends at 19, the symbol (top 3, side 16) also at 19, giving 19+2 =
    // 21.
    parts.height = std::max(bottom, parts.symbol.bottom() + 1) + verticalPadding - origin.y();
    return parts;
}

QSize DiagnosticRowView::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const Diagnostic* diagnostic = diagnosticAt(index);
    if (!diagnostic) return {};
    // The viewport's width rather than the option's, so row heights follow the width the rows are
    // drawn in.
    int width = view_.viewport()->width();
    return {width, layout(*diagnostic, index.row(), QPoint(0, 0), width).height};
}

// Lays the row out at its visual rectangle, so the result is in viewport coordinates. It is empty
// for a row without a finding, without an action, or when the view has no model.
std::optional<QRect> DiagnosticRowView::actionButtonRect(int row) const {
    QModelIndex index = view_.model() ? view_.model()->index(row, 0) : QModelIndex();
    const Diagnostic* diagnostic = diagnosticAt(index);
    if (!diagnostic) return std::nullopt;
    QRect rowRect = view_.visualRect(index);
    return layout(*diagnostic, row, rowRect.topLeft(), rowRect.width()).button;
}

void DiagnosticRowView::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const Diagnostic* diagnostic = diagnosticAt(index);
    if (!diagnostic) return;
    Layout parts = layout(*diagnostic, index.row(), option.rect.topLeft(), option.rect.width());
    const QPalette& palette = option.palette;
    painter->save();

    // Drawn at the device's pixel ratio so the symbol stays sharp on high-density screens.
    QPixmap symbol = SharedUI::NodeSymbols::tintedPixmap(SharedUI::NodeSymbols::icon(symbolName(diagnostic->severity)),
                                                         symbolSide, painter->device()->devicePixelRatioF(),
                                                         severityColour(diagnostic->severity));
    painter->drawPixmap(parts.symbol.topLeft(), symbol);

    // Laid out again with the font and width `layout` used, so the lines fall within the measured
    // rectangle.
    WrappedText message(qText(diagnostic->message), PanelStyle::calloutFont(view_.font()), parts.message.width());
    painter->setPen(palette.color(QPalette::Text));
    message.layout.draw(painter, parts.message.topLeft());

    if (parts.location) {
        painter->setFont(PanelStyle::captionFont(view_.font()));
        painter->setPen(palette.color(QPalette::PlaceholderText));
        painter->drawText(*parts.location, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          locationLine(index.row()));
    }
    if (parts.button) {
        QFont font = PanelStyle::captionFont(view_.font());
        QStyleOptionButton button = buttonOption(qText(diagnostic->action->label), font, view_);
        button.rect = *parts.button;
        // The pressed row's button is drawn sunken until the release clears `pressedButtonRow_`.
        if (pressedButtonRow_ == index.row())
            button.state = (button.state & ~QStyle::State_Raised) | QStyle::State_Sunken;
        painter->setFont(font);
        view_.style()->drawControl(QStyle::CE_PushButton, &button, painter, &view_);
    }
    // The save and restore keep this row's font and pen from carrying over to the next row
    // painted.
    painter->restore();
}

// Only left presses and releases are handled; anything not consumed returns false so the view
// still sees it. A press on a button is consumed so the row is not also clicked. Example: press on
// row 3's button, release on row 5's button: `pressedRow` is 3, not 5, so nothing runs.
bool DiagnosticRowView::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    // A release ends a press wherever it happens.
    std::optional<int> pressedRow;
    // `std::exchange` yields the old row and clears it. The whole viewport is repainted, since the
    // pressed row may not be the one released on.
    if (event->type() == QEvent::MouseButtonRelease && (pressedRow = std::exchange(pressedButtonRow_, std::nullopt)))
        view_.viewport()->update();
    const Diagnostic* diagnostic = diagnosticAt(index);
    if (!diagnostic || !diagnostic->action) return false;
    Layout parts = layout(*diagnostic, index.row(), option.rect.topLeft(), option.rect.width());
    bool onButton = parts.button && parts.button->contains(mouse->position().toPoint());
    if (event->type() == QEvent::MouseButtonPress) {
        if (!onButton) return false;
        pressedButtonRow_ = index.row();
        view_.viewport()->update(option.rect);
        return true;
    }
    if (pressedRow != index.row() || !onButton) return false;
    // The action may change what the list shows (a grant validates again): it runs
    // after the view has finished with this event.
    std::function<void()> handler = diagnostic->action->handler;
    if (handler) QMetaObject::invokeMethod(&view_, std::move(handler), Qt::QueuedConnection);
    return true;
}

} // namespace App
