/*
 * Shows a node's general facts as read-only rows, with the documentation editor below them. The
 * constructor stacks the four rows in one section above the documentation view. refresh rereads
 * the node every time, hides each row whose value the node lacks, and passes the node on to the
 * documentation view.
 */
#include "XSDComposer/Inspectors/PlainPropertiesView.h"

#include "XSDComposer/Inspectors/DocumentationEditorView.h"
#include "XSDComposer/Inspectors/PropertyViews.h"

#include <QVBoxLayout>

namespace XSDComposer {

PlainPropertiesView::PlainPropertiesView(ComposerState& composerState, QWidget* parent)
    : NodeInspector(composerState, parent), general_(new PropertySection(QStringLiteral("General"), this)),
      name_(new PropertyRow(QStringLiteral("Name"), {}, general_)),
      type_(new PropertyRow(QStringLiteral("Type"), {}, general_)),
      ref_(new PropertyRow(QStringLiteral("Ref"), {}, general_)),
      occurrence_(new PropertyRow(QStringLiteral("Occurs"), {}, general_)),
      documentation_(new DocumentationEditorView(composerState, this)) {
    for (auto* row : {name_, type_, ref_, occurrence_}) general_->addRow(row);
    column()->addWidget(general_);
    column()->addWidget(documentation_);
}

void PlainPropertiesView::refresh() {
    // Dereferences node() unchecked, so a node must be set before refresh runs.
    const auto& shown = *node();
    name_->setValue(QString::fromStdString(shown.name()));
    // A hidden row keeps its last value; the value is written only while the node has one.
    auto showOptional = [](PropertyRow* row, const std::optional<std::string>& value) {
        row->setVisible(value.has_value());
        if (value) row->setValue(QString::fromStdString(*value));
    };
    showOptional(type_, shown.typeName());
    // A reference name shows only for a node that is a reference.
    showOptional(ref_, shown.isReference() ? shown.referenceName() : std::nullopt);
    showOptional(occurrence_, shown.occurrenceText());
    documentation_->setNode(node());
}

} // namespace XSDComposer
