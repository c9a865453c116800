/*
 * Lists the enumeration values of a type in a collapsible section, with one row per value up to
 * shownValueLimit and a field for adding a new value. Every change (add, remove, move, in-place
 * edit) is computed by EnumerationEdits as a list of entries and handed to the update handler. The
 * section never changes enumerations_ itself. The owner is expected to pass the result back
 * through setEnumerations or resetEnumerations. Rows are created on demand, reused and hidden
 * rather than deleted, and each row's buttons act on its fixed index. editingIndex_ records the
 * row whose label is swapped for a line editor.
 */
#include "XSDComposer/Inspectors/EnumerationListSection.h"

#include "XSDComposer/Inspectors/PropertyViews.h"
#include "XSDComposer/Inspectors/SymbolMarks.h"
#include "XSDComposer/Operations/SchemaShape.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <utility>

namespace XSDComposer {

// Returns an empty note up to the limit. One value past the limit gives "Showing the first N of
// N+1 values."
QString moreValuesNote(std::size_t count) {
    if (count <= shownValueLimit) return {};
    return QStringLiteral("Showing the first %1 of %2 values.").arg(shownValueLimit).arg(count);
}

namespace EnumerationEdits {

// Each entry keeps its value together with its position in the given list. ["a","b"] becomes
// {"a",0},{"b",1}.
Entries unchanged(const std::vector<std::string>& values) {
    Entries entries;
    entries.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) entries.push_back({values[i], i});
    return entries;
}

// Surrounding blanks are trimmed. A blank value gives nullopt and so adds nothing. A new value is
// appended with no original position.
std::optional<Entries> adding(const std::vector<std::string>& values, std::string_view typed) {
    std::string value = SchemaShape::trimmedBlanks(typed);
    if (value.empty()) return std::nullopt;
    Entries entries = unchanged(values);
    entries.push_back({std::move(value), std::nullopt});
    return entries;
}

// An index past the end returns the list unchanged.
Entries removing(const std::vector<std::string>& values, std::size_t index) {
    Entries entries = unchanged(values);
    if (index < entries.size()) entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    return entries;
}

// Positions travel with their values. Swapping 0 and 1 in ["a","b","c"] gives
// {"b",1},{"a",0},{"c",2}. An index out of range leaves the list as it was.
Entries swapping(const std::vector<std::string>& values, std::size_t first, std::size_t second) {
    Entries entries = unchanged(values);
    if (first < entries.size() && second < entries.size()) std::swap(entries[first], entries[second]);
    return entries;
}

// Gives nullopt for an index out of range, a blank value, or a value equal to the current one.
// Otherwise the entry keeps its original position with the new trimmed value.
std::optional<Entries> editing(const std::vector<std::string>& values, std::size_t index, std::string_view typed) {
    std::string value = SchemaShape::trimmedBlanks(typed);
    if (index >= values.size() || value.empty() || value == values[index]) return std::nullopt;
    Entries entries = unchanged(values);
    entries[index].value = std::move(value);
    return entries;
}

} // namespace EnumerationEdits

// The section is titled with the value count, and its expandedChanged signal is forwarded
// unchanged.
EnumerationListSection::EnumerationListSection(std::vector<std::string> enumerations, bool expanded,
                                               UpdateHandler onUpdate, QWidget* parent)
    : QWidget(parent), enumerations_(std::move(enumerations)), onUpdate_(std::move(onUpdate)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    section_ = new CollapsiblePropertySection(title(enumerations_.size()), expanded, this);
    layout->addWidget(section_);
    connect(section_, &CollapsiblePropertySection::expandedChanged, this, &EnumerationListSection::expandedChanged);

    rowsHolder_ = new QWidget(section_);
    auto* rowsLayout = new QVBoxLayout(rowsHolder_);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(4);
    section_->addRow(rowsHolder_);
    moreValues_ = new QLabel(section_);
    moreValues_->setTextFormat(Qt::PlainText);
    moreValues_->setFont(InspectorStyle::caption());
    InspectorStyle::setTextColor(*moreValues_, InspectorStyle::secondaryLabel(*this));
    section_->addRow(moreValues_);

    auto* addRow = new QWidget(section_);
    auto* addLayout = new QHBoxLayout(addRow);
    addLayout->setContentsMargins(0, 0, 0, 0);
    newValueField_ = new QLineEdit(addRow);
    // Lifts QLineEdit's default maximum length of 32767 characters, so long values are not cut
    // off.
    newValueField_->setMaxLength(std::numeric_limits<int>::max());
    newValueField_->setPlaceholderText(QStringLiteral("New value"));
    newValueField_->setFont(InspectorStyle::monospacedBody());
    addLayout->addWidget(newValueField_, 1);
    addButton_ = SymbolMarks::actionButton("plus.circle.fill", SymbolMarks::Tint::accent,
                                           QStringLiteral("Add enumeration"), addRow);
    addLayout->addWidget(addButton_);
    section_->addRow(addRow);

    // The add button is enabled only while the field holds something besides blanks. It is run
    // once here so the button starts disabled for the empty field.
    auto updateAddButton = [this] {
        addButton_->setEnabled(!SchemaShape::trimmedBlanks(newValueField_->text().toStdString()).empty());
    };
    connect(newValueField_, &QLineEdit::textChanged, this, updateAddButton);
    connect(newValueField_, &QLineEdit::returnPressed, this, [this] { add(); });
    connect(addButton_, &QToolButton::clicked, this, [this] { add(); });
    updateAddButton();
    showRows();
}

QString EnumerationListSection::title(std::size_t count) {
    return QStringLiteral("Enumerations (%1)").arg(count);
}

// An identical list changes nothing, so an edit in progress survives a refresh that hands back the
// same values. A different list ends the edit without writing it.
void EnumerationListSection::setEnumerations(std::vector<std::string> enumerations) {
    if (enumerations == enumerations_) return;
    enumerations_ = std::move(enumerations);
    editingIndex_.reset();
    section_->setTitle(title(enumerations_.size()));
    showRows();
}

// Unlike setEnumerations, it always redraws, even for an identical list, and it always drops the
// edit in progress.
void EnumerationListSection::resetEnumerations(std::vector<std::string> enumerations) {
    // Cleared before the editor is hidden, so that losing its focus writes nothing.
    editingIndex_.reset();
    enumerations_ = std::move(enumerations);
    section_->setTitle(title(enumerations_.size()));
    showRows();
}

// The new row's index is the current row count. Because rows are only appended, index i always
// belongs to row i. The label gets the event filter for double-clicks, and the editor starts
// hidden and gets the filter for focus and Escape.
EnumerationListSection::ValueRow& EnumerationListSection::makeRow() {
    const std::size_t index = rows_.size();
    auto* row = new QWidget(rowsHolder_);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* value = new QLabel(row);
    value->setTextFormat(Qt::PlainText);
    value->setFont(InspectorStyle::monospacedBody());
    value->setToolTip(QStringLiteral("Double-click to edit"));
    value->installEventFilter(this);
    layout->addWidget(value, 1);
    auto* editor = new QLineEdit(row);
    editor->setMaxLength(std::numeric_limits<int>::max());
    editor->setFont(InspectorStyle::monospacedBody());
    editor->installEventFilter(this);
    editor->hide();
    layout->addWidget(editor, 1);
    auto* up = SymbolMarks::actionButton("chevron.up", SymbolMarks::Tint::secondary, QStringLiteral("Move up"), row);
    auto* down =
        SymbolMarks::actionButton("chevron.down", SymbolMarks::Tint::secondary, QStringLiteral("Move down"), row);
    auto* remove = SymbolMarks::actionButton("xmark.circle.fill", SymbolMarks::Tint::secondary,
                                             QStringLiteral("Remove enumeration"), row);
    layout->addWidget(up);
    layout->addWidget(down);
    layout->addWidget(remove);
    rowsHolder_->layout()->addWidget(row);

    // Each action works on the list the row was last drawn with.
    connect(up, &QToolButton::clicked, this, [this, index] {
        if (index >= 1) update(EnumerationEdits::swapping(enumerations_, index, index - 1));
    });
    connect(down, &QToolButton::clicked, this, [this, index] {
        if (index + 1 < enumerations_.size()) update(EnumerationEdits::swapping(enumerations_, index, index + 1));
    });
    connect(remove, &QToolButton::clicked, this, [this, index] {
        if (index < enumerations_.size()) update(EnumerationEdits::removing(enumerations_, index));
    });
    connect(editor, &QLineEdit::returnPressed, this, [this, index] { finishEditing(index, true); });
    rows_.push_back({row, value, editor, up, down, remove});
    return rows_.back();
}

// Rows past shownCount are hidden, not deleted. Three values after five leave rows 3 and 4 hidden
// for later reuse. Move up is disabled on the first row and move down on the last value.
void EnumerationListSection::showRows() {
    const std::size_t shownCount = std::min(enumerations_.size(), shownValueLimit);
    while (rows_.size() < shownCount) makeRow();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        auto& row = rows_[i];
        const bool shown = i < shownCount;
        row.row->setVisible(shown);
        if (!shown) continue;
        row.value->setText(QString::fromStdString(enumerations_[i]));
        const bool editing = editingIndex_ == i;
        row.value->setVisible(!editing);
        row.editor->setVisible(editing);
        row.moveUp->setEnabled(i > 0);
        row.moveDown->setEnabled(i + 1 < enumerations_.size());
    }
    // With no values the empty row holder is hidden. The note appears only past the limit.
    rowsHolder_->setVisible(!enumerations_.empty());
    moreValues_->setText(moreValuesNote(enumerations_.size()));
    moreValues_->setVisible(enumerations_.size() > shownValueLimit);
}

// The field is cleared only when a value was accepted, so blank input stays as typed.
void EnumerationListSection::add() {
    auto entries = EnumerationEdits::adding(enumerations_, newValueField_->text().toStdString());
    if (!entries) return;
    newValueField_->clear();
    update(*entries);
}

// Starting a new edit first finishes the previous one and keeps its text.
void EnumerationListSection::beginEditing(std::size_t index) {
    if (index >= std::min(enumerations_.size(), rows_.size())) return;
    if (editingIndex_ && *editingIndex_ != index) finishEditing(*editingIndex_, true);
    // Finishing the earlier edit calls the update handler, which can hand back a shorter list, so
    // the index is checked again.
    if (index >= enumerations_.size()) return;
    editingIndex_ = index;
    auto& row = rows_[index];
    // The editor is filled before showRows makes it visible. It then takes the focus with all its
    // text selected, so typing replaces the value.
    row.editor->setText(QString::fromStdString(enumerations_[index]));
    showRows();
    row.editor->setFocus(Qt::OtherFocusReason);
    row.editor->selectAll();
}

void EnumerationListSection::finishEditing(std::size_t index, bool keep) {
    if (editingIndex_ != index) return;
    // Cleared first: hiding the editor takes its focus away, which finishes again.
    editingIndex_.reset();
    // The typed text is read before showRows hides the editor. With keep false it is discarded.
    const QString typed = rows_[index].editor->text();
    showRows();
    if (!keep) return;
    if (auto entries = EnumerationEdits::editing(enumerations_, index, typed.toStdString())) update(*entries);
}

// A double-click on a value label starts editing that row. Leaving the editor's focus finishes the
// edit, keeping the text only while the editor is visible. Escape finishes without keeping and is
// consumed, so it goes no further.
bool EnumerationListSection::eventFilter(QObject* watched, QEvent* event) {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (watched == rows_[i].value && event->type() == QEvent::MouseButtonDblClick) {
            beginEditing(i);
            return true;
        }
        if (watched == rows_[i].editor) {
            // Taken off screen with its inspector, the editor's text is dropped, not written.
            if (isFocusLeaving(*event)) finishEditing(i, rows_[i].editor->isVisible());
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                finishEditing(i, false);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Without a handler, an edit is simply dropped.
void EnumerationListSection::update(const EnumerationEdits::Entries& entries) {
    if (onUpdate_) onUpdate_(entries);
}

} // namespace XSDComposer
