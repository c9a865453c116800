#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

class QVBoxLayout;

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace XSDComposer {

class SchemaNodeViewModel;

// One display-only line of a list inside a section (a compositor's children, a
// group's members, a type's attributes): an optional symbol in a 14-point column, a
// name on one line cut at its end when the row is too narrow, and an optional note
// at the trailing edge. It reacts to no click.
class InspectorListRow : public QWidget {
    Q_OBJECT
public:
    struct Note {
        QString text;
        // Secondary label colour when absent.
        std::optional<QColor> color;
    };

    InspectorListRow(std::optional<std::string_view> symbol, const QString& name, const QFont& nameFont,
                     std::optional<Note> note, QWidget* parent = nullptr);

    // A child node: its kind's symbol, its name, and its occurrence as a note when
    // `withOccurrence` and the node has one.
    static InspectorListRow* forNode(const SchemaNodeViewModel& node, bool withOccurrence, QWidget* parent = nullptr);

    QString name() const { return name_; }
    QString noteText() const { return note_ ? note_->text() : QString(); }
    // The system's orange, for marks such as "required".
    static QColor orange(const QWidget& widget);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elideName();
    void paintSymbol();

    std::optional<std::string> symbol_;
    QString name_;
    QLabel* symbolLabel_ = nullptr;
    QLabel* nameLabel_;
    QLabel* note_ = nullptr;
    std::optional<QColor> noteColor_;
};

class PropertySection;

// A section titled with a word and the number of entries ("Attributes (3)") holding
// one row per entry, made by `makeRow`. A schema may give a node thousands of
// children, which would take seconds to lay out as rows: past the first
// `maximumListedRows` a line says how many more there are.
constexpr std::size_t maximumListedRows = 500;
PropertySection* makeListSection(const QString& titleWord, std::size_t count,
                                 const std::function<QWidget*(std::size_t index)>& makeRow);

// The section that lists a node's loaded children, one InspectorListRow each, titled
// with their number: a compositor's "Children (2)", a group's "Members (3)". Hidden
// while there are none; its rows are made again only when the list changes.
class ChildNodeList {
public:
    // Puts the list's column into `outer`.
    ChildNodeList(const QString& titleWord, bool withOccurrence, QWidget* owner, QVBoxLayout* outer);
    void show(const SchemaNodeViewModel& node);

private:
    QString titleWord_;
    bool withOccurrence_;
    QVBoxLayout* column_;
    // kind, name and note of each row on screen
    std::vector<std::string> shown_;
};

} // namespace XSDComposer
