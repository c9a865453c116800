#pragma once

#include "XMLEditor/EditorTypes.h"

#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QRectF>

#include <memory>
#include <optional>

class QPainter;

namespace XMLEditor {

// How one proposal's row of the completion window is drawn: its symbol (when it has
// one) in a 16-point column, its label in the monospaced body font and, at the right
// end, its detail in the caption font. Documentation and required attributes are not
// shown in the row. In a list where some rows have a symbol, every row keeps the
// column (`symbolColumn`), so that the labels line up.
class CompletionRowView {
public:
    explicit CompletionRowView(const EditorCompletionItem& item);

    static constexpr qreal horizontalPadding = 6;
    static constexpr qreal verticalPadding = 2;
    static constexpr qreal spacing = 6;
    static constexpr qreal symbolWidth = 16;

    // Where each part goes in a row; the label is cut short rather than run into the
    // detail or past the row's end.
    struct Layout {
        std::optional<QRectF> symbol;
        QRectF label;
        std::optional<QRectF> detail;
    };
    Layout layout(const QRectF& row, bool symbolColumn = false) const;
    // The row's size with nothing cut short.
    QSizeF sizeHint(bool symbolColumn = false) const;
    void paint(QPainter& painter, const QRectF& row, const QPalette& palette, bool selected,
               bool symbolColumn = false) const;
    bool hasSymbol() const { return hasSymbol_; }

    static QFont labelFont();
    static QFont detailFont();

private:
    QString label_;
    QString detail_;
    bool hasSymbol_;
    QIcon icon_;
    QFont labelFont_ = labelFont();
    QFont detailFont_ = detailFont();
};

// One proposal as the completion window lists it. Its identity is the label, a hyphen
// and the insert text, so two proposals with the same texts are the same row; its row
// view is built once, with the item, and shared by every copy.
class XMLCompletionItem {
public:
    explicit XMLCompletionItem(EditorCompletionItem item);

    const QString& id() const { return id_; }
    const EditorCompletionItem& item() const { return item_; }
    const CompletionRowView& view() const { return *view_; }

private:
    QString id_;
    EditorCompletionItem item_;
    std::shared_ptr<const CompletionRowView> view_;
};

} // namespace XMLEditor
