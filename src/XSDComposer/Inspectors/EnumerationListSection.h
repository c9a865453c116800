#pragma once

#include "XSDComposer/Inspectors/PropertyViews.h"

#include "XMLApiKit/XSDSimpleTypeNode.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QLineEdit;
class QToolButton;

namespace XSDComposer {

// The edits of a simple type's list of enumeration values. Each gives the whole new
// list, every value with the position of the value it continues, so that a value
// that is moved, edited or kept beside a removed equal one keeps its element in the
// schema, and with it its annotation. Values are identified by position, never by
// text: equal values are separate entries.
// At most this many values get a row of their own: a schema may list many thousands,
// and a row of widgets for each would stall the panel. The rest are counted in a note.
inline constexpr std::size_t shownValueLimit = 1000;
// The note under a list cut at shownValueLimit; empty for a list that is not.
QString moreValuesNote(std::size_t count);

namespace EnumerationEdits {

using Entry = XMLApiKit::XSDSimpleTypeNode::EnumerationEntry;
using Entries = std::vector<Entry>;

// The list as it is, each value continuing itself.
Entries unchanged(const std::vector<std::string>& values);
// The typed value, without the blanks around it, appended; none when nothing but
// blanks was typed. A value already listed is appended again.
std::optional<Entries> adding(const std::vector<std::string>& values, std::string_view typed);
// Without the value at the index (the list unchanged for an index out of range).
Entries removing(const std::vector<std::string>& values, std::size_t index);
// The values at the two indices exchanged (unchanged when either is out of range).
Entries swapping(const std::vector<std::string>& values, std::size_t first, std::size_t second);
// The value at the index replaced by the typed one without blanks around it; none
// when that is empty, equal to the old value, or the index is out of range.
std::optional<Entries> editing(const std::vector<std::string>& values, std::size_t index, std::string_view typed);

} // namespace EnumerationEdits

// The folding section of a simple type's enumeration values: one row per value with
// buttons to move it up or down and to remove it, a double-click on a value to edit
// it in place, and a field with a button to add a value. It keeps no copy of the
// list: each edit hands the whole new list to the update handler, and the inspector
// passes the list the schema then holds back in through setEnumerations.
class EnumerationListSection : public QWidget {
    Q_OBJECT
public:
    using UpdateHandler = std::function<void(const EnumerationEdits::Entries& entries)>;

    EnumerationListSection(std::vector<std::string> enumerations, bool expanded, UpdateHandler onUpdate,
                           QWidget* parent = nullptr);

    const std::vector<std::string>& enumerations() const { return enumerations_; }
    void setEnumerations(std::vector<std::string> enumerations);
    // The values of another type: a value being edited in place belonged to the list
    // shown before and is dropped, not written, even when the two lists are equal.
    void resetEnumerations(std::vector<std::string> enumerations);
    void setOnUpdate(UpdateHandler onUpdate) { onUpdate_ = std::move(onUpdate); }
    CollapsiblePropertySection* section() const { return section_; }

    // The parts of the value rows, by index, for the rows shown.
    struct ValueRow {
        QWidget* row;
        QLabel* value;
        QLineEdit* editor; // shown in place of the value while it is edited
        QToolButton* moveUp;
        QToolButton* moveDown;
        QToolButton* remove;
    };
    const ValueRow& valueRow(std::size_t index) const { return rows_.at(index); }
    QLineEdit* newValueField() const { return newValueField_; }
    QLabel* moreValuesLabel() const { return moreValues_; }
    QToolButton* addButton() const { return addButton_; }

signals:
    // The user opened or folded the section.
    void expandedChanged(bool expanded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QString title(std::size_t count);
    ValueRow& makeRow();
    void showRows();
    void add();
    void beginEditing(std::size_t index);
    void finishEditing(std::size_t index, bool keep);
    void update(const EnumerationEdits::Entries& entries);

    std::vector<std::string> enumerations_;
    UpdateHandler onUpdate_;
    CollapsiblePropertySection* section_;
    QWidget* rowsHolder_;
    // Rows are made as the list grows and hidden when it shrinks, never deleted: an
    // update may arrive while one of their own buttons is still being clicked.
    std::vector<ValueRow> rows_;
    QLabel* moreValues_;
    QLineEdit* newValueField_;
    QToolButton* addButton_;
    std::optional<std::size_t> editingIndex_;
};

} // namespace XSDComposer
