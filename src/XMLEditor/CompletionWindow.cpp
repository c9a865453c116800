/*
 * A floating list of completion proposals. A list model holds the items, a delegate paints each
 * row through the item's own view, and CompletionWindow places the list at the caret and moves its
 * selection with keys the text view forwards to it. present replaces the items, selects the first
 * row, sizes the window from the rows' size hints and fits it on the anchor's screen. A key or a
 * double click ends in accept, which reads the selection, hides the window and only then calls
 * onAccept. The delegate reads its rows through the model, so both always see the same list.
 */
#include "XMLEditor/CompletionWindow.h"

#include <QAbstractListModel>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace XMLEditor {

class CompletionListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Resetting the whole model makes the view drop its current index and cached sizes;
    // hasSymbols_ is set before endResetModel, so a view that re-reads rows after the reset sees
    // the flag that matches the new items.
    void setItems(QList<XMLCompletionItem> items) {
        beginResetModel();
        items_ = std::move(items);
        hasSymbols_ = std::any_of(items_.begin(), items_.end(), [](const auto& item) { return item.view().hasSymbol(); });
        endResetModel();
    }
    const QList<XMLCompletionItem>& items() const { return items_; }
    // Whether the rows keep a symbol column (some row has a symbol).
    bool hasSymbols() const { return hasSymbols_; }

    // A flat list: only the invisible root has rows.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(items_.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= items_.size()) return {};
        const auto& item = items_[index.row()].item();
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return item.label;
        // The tooltip role answers only when the item has a detail; an empty QVariant shows no
        // tooltip.
        if (role == Qt::ToolTipRole && item.detail) return *item.detail;
        return {};
    }

private:
    QList<XMLCompletionItem> items_;
    bool hasSymbols_ = false;
};

namespace {

// Draws each row with its proposal's own row view.
class CompletionRowDelegate : public QStyledItemDelegate {
public:
    // The model is held by reference and must outlive the delegate.
    CompletionRowDelegate(const CompletionListModel& model, QObject* parent)
        : QStyledItemDelegate(parent), model_(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.row() >= model_.items().size()) return;
        bool selected = option.state & QStyle::State_Selected;
        // hasSymbols is passed so that every row keeps the symbol column as soon as any one row
        // has a symbol.
        model_.items()[index.row()].view().paint(*painter, option.rect, option.palette, selected, model_.hasSymbols());
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        if (index.row() >= model_.items().size()) return {};
        return model_.items()[index.row()].view().sizeHint(model_.hasSymbols()).toSize();
    }

private:
    const CompletionListModel& model_;
};

} // namespace

CompletionWindow::CompletionWindow(QWidget* owner)
    : QFrame(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      model_(new CompletionListModel(this)), list_(new QListView(this)) {
    setObjectName(QStringLiteral("completionWindow"));
    // With Qt::WindowDoesNotAcceptFocus and the no-focus policies below, showing the window leaves
    // the keyboard with the text view, which must pass keys on through handleKey.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::StyledPanel);
    list_->setObjectName(QStringLiteral("completionList"));
    list_->setModel(model_);
    list_->setItemDelegate(new CompletionRowDelegate(*model_, list_));
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setFrameShape(QFrame::NoFrame);
    // The view takes every row to be as tall as the first; preferredSize likewise gives every row
    // the tallest row's height.
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setTextElideMode(Qt::ElideRight);
    auto* layout = new QVBoxLayout(this);
    // The 1-pixel margin on each side is the `frame = 2` that preferredSize adds to both
    // dimensions.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(list_);
    connect(list_, &QListView::doubleClicked, this, [this] { accept(); });
}

const QList<XMLCompletionItem>& CompletionWindow::items() const { return model_->items(); }

// Gives a copy of the proposal, or nullopt when no row is current (row -1), as after an empty
// list.
std::optional<XMLCompletionItem> CompletionWindow::selectedItem() const {
    int row = list_->currentIndex().row();
    if (row < 0 || row >= model_->items().size()) return std::nullopt;
    return model_->items()[row];
}

// Example: 12 items, widest hint 300.4, tallest 20, scroll bar 15: width ceil(300.4) + 15 + 2 =
// 318, inside [220, 640]; height 20 × min(12, 10) + 2 = 202.
QSize CompletionWindow::preferredSize() const {
    qreal width = 0, rowHeight = 0;
    for (const auto& item : model_->items()) {
        QSizeF size = item.view().sizeHint(model_->hasSymbols());
        width = std::max(width, size.width());
        rowHeight = std::max(rowHeight, size.height());
    }
    int rows = int(std::min<qsizetype>(model_->items().size(), visibleRows));
    // The scroll bar's width is reserved only when there are more items than visibleRows.
    int scrollBar = model_->items().size() > visibleRows ? list_->verticalScrollBar()->sizeHint().width() : 0;
    int frame = 2;
    return {std::clamp(int(std::ceil(width)) + scrollBar + frame, 220, 640), int(std::ceil(rowHeight)) * rows + frame};
}

void CompletionWindow::present(QList<XMLCompletionItem> items, QPoint anchor, int caretTop) {
    model_->setItems(std::move(items));
    // Selecting row 0 lets Return accept at once; an empty list has no current row, so accept only
    // hides.
    if (!model_->items().isEmpty()) list_->setCurrentIndex(model_->index(0));
    QSize size = preferredSize();
    QScreen* screen = QGuiApplication::screenAt(anchor);
    // screenAt gives null for a point off every screen; without any screen the available area is
    // the window's own rectangle at the anchor, so no flip happens and x stays at the anchor.
    if (!screen) screen = this->screen();
    QRect available = screen ? screen->availableGeometry() : QRect(anchor, size);
    QPoint at = anchor;
    // Example: bottom 1000, anchor y 900, height 202: 1102 overflows; caretTop 880 − 202 = 678
    // fits above, so y becomes 678. Without room above either, the list stays below.
    if (at.y() + size.height() > available.bottom() && caretTop - size.height() >= available.top())
        at.setY(caretTop - size.height());
    // The upper bound is at least available.left(), which keeps the bounds ordered as std::clamp
    // requires; a window wider than the screen sits at its left edge.
    at.setX(std::clamp(at.x(), available.left(), std::max(available.left(), available.right() - size.width())));
    // A refreshed list stays where it opened rather than following the caret along the word.
    if (isVisible() && pos().y() == at.y()) at.setX(pos().x());
    setGeometry(QRect(at, size));
    show();
    raise();
}

bool CompletionWindow::handleKey(QKeyEvent* event) {
    // Keys with Control, Alt or Meta go back to the text view, so its shortcuts still work.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    int rows = int(model_->items().size());
    int current = list_->currentIndex().row();
    // Clamps to the list: Down with no current row (-1) goes to 0, Page Down from row 5 of 12 goes
    // to 11, Up at row 0 stays there; an empty list does nothing.
    auto moveTo = [&](int row) {
        if (rows > 0) list_->setCurrentIndex(model_->index(std::clamp(row, 0, rows - 1)));
    };
    switch (event->key()) {
    case Qt::Key_Up: moveTo(current - 1); return true;
    case Qt::Key_Down: moveTo(current + 1); return true;
    case Qt::Key_PageUp: moveTo(current - visibleRows); return true;
    case Qt::Key_PageDown: moveTo(current + visibleRows); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab: accept(); return true;
    // Escape only hides; onAccept is not called.
    case Qt::Key_Escape: hide(); return true;
    default: return false;
    }
}

// The selection is read before hiding, and onAccept runs after it, so the callback finds the
// window closed.
void CompletionWindow::accept() {
    auto item = selectedItem();
    hide();
    if (item && onAccept) onAccept(*item);
}

} // namespace XMLEditor
