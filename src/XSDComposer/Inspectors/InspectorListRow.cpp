/*
 * Builds the read-only rows and list sections that inspectors use for children, members and
 * attributes. An InspectorListRow lays out an optional symbol, a name and an optional note, and it
 * elides the name again on each resize. It repaints the symbol and the default note colour when
 * the palette changes. makeListSection caps the number of rows it builds. ChildNodeList keeps a
 * summary of the rows it showed and rebuilds its section through the list-column helpers only when
 * that summary changes.
 */
#include "XSDComposer/Inspectors/InspectorListRow.h"

#include "XSDComposer/Inspectors/InspectorSupport.h"
#include "XSDComposer/Inspectors/PropertyViews.h"
#include "XSDComposer/Model/SchemaNodeViewModel.h"

#include "SharedUI/Appearance.h"
#include "SharedUI/NodeSymbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace XSDComposer {

namespace {
// Also the pixel size the symbol is tinted at, so the pixmap fills its column.
constexpr int symbolColumnWidth = 14;
}

InspectorListRow::InspectorListRow(std::optional<std::string_view> symbol, const QString& name, const QFont& nameFont,
                                   std::optional<Note> note, QWidget* parent)
    : QWidget(parent), name_(name) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (symbol) {
        symbol_ = std::string(*symbol);
        symbolLabel_ = new QLabel(this);
        symbolLabel_->setFixedWidth(symbolColumnWidth);
        symbolLabel_->setAlignment(Qt::AlignCenter);
        layout->addWidget(symbolLabel_, 0, Qt::AlignVCenter);
        // The symbol is painted only after the label exists, and paintSymbol skips rows without
        // one.
        paintSymbol();
    }
    nameLabel_ = new QLabel(this);
    nameLabel_->setTextFormat(Qt::PlainText);
    nameLabel_->setFont(nameFont);
    nameLabel_->setToolTip(name);
    // The name gives way to the note and is cut at its end instead of widening the row.
    nameLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nameLabel_->setMinimumWidth(0);
    layout->addWidget(nameLabel_, 1, Qt::AlignVCenter);
    if (note) {
        note_ = new QLabel(note->text, this);
        note_->setTextFormat(Qt::PlainText);
        note_->setFont(InspectorStyle::caption());
        // Only a colour the caller gave is kept; without one, the row follows the palette.
        noteColor_ = note->color;
        InspectorStyle::setTextColor(*note_, noteColor_.value_or(InspectorStyle::secondaryLabel(*this)));
        layout->addWidget(note_, 0, Qt::AlignVCenter);
    }
    // Before the first layout the label's width is zero, and elideName then falls back to the full
    // text width.
    elideName();
}

InspectorListRow* InspectorListRow::forNode(const SchemaNodeViewModel& node, bool withOccurrence, QWidget* parent) {
    std::optional<Note> note;
    // The occurrence is shown only when it is asked for and the node has one.
    if (withOccurrence && node.occurrenceText()) note = Note{QString::fromStdString(*node.occurrenceText()), {}};
    return new InspectorListRow(node.kind().iconName(), QString::fromStdString(node.name()), QFont(), std::move(note),
                                parent);
}

QColor InspectorListRow::orange(const QWidget& widget) {
    // Each appearance gets its own fixed orange: the dark one is 255,159,10 and the light one is
    // 255,149,0.
    return SharedUI::appearanceOf(widget.palette()) == SharedUI::Appearance::dark ? QColor(255, 159, 10)
                                                                                  : QColor(255, 149, 0);
}

void InspectorListRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    elideName();
}

void InspectorListRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only palette changes matter here, because the symbol tint and the default note colour come
    // from the palette.
    if (event->type() != QEvent::PaletteChange) return;
    paintSymbol();
    // A note with its own colour keeps it, and only a note in the default colour is recoloured.
    if (note_ && !noteColor_) InspectorStyle::setTextColor(*note_, InspectorStyle::secondaryLabel(*this));
}

void InspectorListRow::elideName() {
    // The full name is kept in name_, so a wider row later shows more of it again.
    const int width = nameLabel_->width() > 0 ? nameLabel_->width() : nameLabel_->fontMetrics().horizontalAdvance(name_);
    nameLabel_->setText(nameLabel_->fontMetrics().elidedText(name_, Qt::ElideRight, width));
}

void InspectorListRow::paintSymbol() {
    if (!symbolLabel_ || !symbol_) return;
    const QPixmap pixmap = SharedUI::NodeSymbols::tintedPixmap(SharedUI::NodeSymbols::icon(*symbol_), symbolColumnWidth,
                                                               devicePixelRatioF(), InspectorStyle::secondaryLabel(*this));
    symbolLabel_->setPixmap(pixmap);
}

PropertySection* makeListSection(const QString& titleWord, std::size_t count,
                                 const std::function<QWidget*(std::size_t index)>& makeRow) {
    // With 1200 entries the title reads "Members (1200)", 500 rows are built, and a caption reads
    // "… and 700 more".
    auto* section = new PropertySection(titleWord + QStringLiteral(" (") + QString::number(count) + QStringLiteral(")"));
    const std::size_t listed = std::min(count, maximumListedRows);
    for (std::size_t index = 0; index < listed; ++index) section->addRow(makeRow(index));
    if (listed < count) {
        auto* rest = new QLabel(QStringLiteral("\u2026 and ") + QString::number(count - listed) + QStringLiteral(" more"));
        rest->setFont(InspectorStyle::caption());
        InspectorStyle::setTextColor(*rest, InspectorStyle::secondaryLabel(*section));
        section->addRow(rest);
    }
    return section;
}

ChildNodeList::ChildNodeList(const QString& titleWord, bool withOccurrence, QWidget* owner, QVBoxLayout* outer)
    : titleWord_(titleWord), withOccurrence_(withOccurrence), column_(addListColumn(owner, outer)) {}

// Each entry holds the child's kind and name, plus its occurrence when that is shown, so changes
// to any of these rebuild the list.
void ChildNodeList::show(const SchemaNodeViewModel& node) {
    std::vector<std::string> shown;
    for (const auto& child : node.children()) {
        shown.push_back(std::string(child->kind().rawValue()) + ":" + child->name());
        if (withOccurrence_) shown.back() += "\n" + child->occurrenceText().value_or(std::string());
    }
    // An equal list keeps its rows, unless the column is empty, as it is before the first show.
    if (shown == shown_ && !column_->isEmpty()) return;
    shown_ = std::move(shown);
    discardListSection(column_);
    // With no children the column is left empty, and discardListSection has already hidden it.
    if (shown_.empty()) return;
    const auto& children = node.children();
    column_->addWidget(makeListSection(titleWord_, children.size(), [&](std::size_t index) {
        return InspectorListRow::forNode(*children[index], withOccurrence_);
    }));
    // The holder starts hidden and is hidden again by each discard, so it is shown once a section
    // is in it.
    column_->parentWidget()->show();
}

} // namespace XSDComposer
