#pragma once

// The library headers before the engine's: moc cannot read the C++20 headers that the
// engine header would bring in first.
#include <QRect>
#include <QStyledItemDelegate>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "XMLEngine/Diagnostic.h"

class QAbstractItemView;

namespace App {

// The position of a finding as rows show it: "Line 120, Column 3", or "Line 1" without
// a column. The transformation console's rows use it too.
QString locationText(std::int64_t line, std::optional<std::int64_t> column);

// Draws the rows of the diagnostics list, one finding each: its severity symbol, the
// message, the position when the finding has a line, and the finding's action button
// when it has one. A press on that button runs the action; the row itself is the
// list's to click.
//
// A delegate rather than a widget per row, because a schema validation of a large
// document may report many thousands of findings.
class DiagnosticRowView : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `rows` are the findings in row order; they outlive the delegate's use of them.
    DiagnosticRowView(const std::vector<XMLEngine::Diagnostic>& rows, QAbstractItemView& view);

    // "Copy Message": the clipboard then holds the message as plain text, and nothing else.
    static void copyMessage(const XMLEngine::Diagnostic& diagnostic);
    // The symbol of a severity.
    static const char* symbolName(XMLEngine::Diagnostic::Severity severity);

    // The name of the file each row's finding lies in, shown before its position; rows
    // past the list's end have none. The list outlives the delegate's use of it.
    void setSourceNames(const std::vector<std::optional<std::string>>* names) { sourceNames_ = names; }
    // The text under a row's message: the file's name and the position, each when
    // there is one (a column alone is no position).
    QString locationLine(int row) const;

    // Where the action button of a row lies in the view, when the row has one.
    std::optional<QRect> actionButtonRect(int row) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    struct Layout {
        QRect symbol;
        QRect message;
        std::optional<QRect> location;
        std::optional<QRect> button;
        int height = 0;
    };
    // The parts of a row whose top left corner is `origin` in a view `width` wide.
    Layout layout(const XMLEngine::Diagnostic& diagnostic, int row, QPoint origin, int width) const;
    const XMLEngine::Diagnostic* diagnosticAt(const QModelIndex& index) const;

    const std::vector<XMLEngine::Diagnostic>& rows_;
    const std::vector<std::optional<std::string>>* sourceNames_ = nullptr;
    QAbstractItemView& view_;
    std::optional<int> pressedButtonRow_;
};

} // namespace App
