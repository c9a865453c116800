#pragma once

#include <QStyledItemDelegate>

#include <string_view>

namespace App {

// Draws the rows of the project tree: the item's symbol in the secondary strength,
// 16 points wide, then, 6 points on, its name on one line, shortened in the middle
// when the column is too narrow. A group always shows a folder; a file shows the
// symbol of its kind, told by its extension.
class ProjectItemRow : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The model's roles the rows read, besides the name (Qt::DisplayRole).
    enum Role {
        symbolRole = Qt::UserRole + 1, // text: the symbol name
        itemIDRole,                    // bytes: the item's id
        isGroupRole,                   // bool
    };

    static constexpr int symbolWidth = 16;
    static constexpr int spacing = 6;
    static constexpr std::string_view groupSymbol = "folder";

    // The symbol of a file row: by the extension of the path's last component, in
    // lower case; "doc" for any other or none.
    static std::string_view fileSymbol(std::string_view relativePath);

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace App
