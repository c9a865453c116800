#include "XSDComposer/Inspectors/AnyPropertiesView.h"

#include "XSDComposer/Inspectors/InspectorSupport.h"
#include "XSDComposer/Inspectors/PropertyViews.h"
#include "XSDComposer/Inspectors/TypePickers.h"
#include "XSDComposer/State/ComposerState.h"

#include <QVBoxLayout>

namespace XSDComposer {

namespace {
const QString anyNamespace = QStringLiteral("##any");
const QString strict = QStringLiteral("strict");
} // namespace

// Every operation gets its own hold on the node: the rebuild it causes hands this
// view the node's successor while the operation still runs. Afterwards the rows
// show the node again: a refused change would leave a menu on the user's choice.
// Only rows in use act: a row hidden for the node now shown still reports when its
// field loses the focus as it goes.
AnyPropertiesView::AnyPropertiesView(ComposerState& composerState, QWidget* parent)
    : NodeInspector(composerState, parent),
      occurrenceRows_(OccurrenceRows::make(
          [this](const QString& value) {
              if (!occurrence_->isVisibleTo(this)) return;
              this->composerState().changeMinOccurs(SchemaNodeRef(node()), value.toStdString());
              refresh();
          },
          [this](const QString& value) {
              if (!occurrence_->isVisibleTo(this)) return;
              this->composerState().changeMaxOccurs(SchemaNodeRef(node()), value.toStdString());
              refresh();
          })) {
    constraints_ = new PropertySection(QStringLiteral("Constraints"));
    namespaceField_ = new TextFieldPropertyRow(QStringLiteral("Namespace"), {}, anyNamespace, [this](const QString& value) {
        if (namespaceField_->isVisibleTo(this)) this->composerState().changeNamespace(SchemaNodeRef(node()), value.toStdString());
    });
    processPicker_ = new PickerPropertyRow(QStringLiteral("Process"), {}, {strict, QStringLiteral("lax"), QStringLiteral("skip")},
                                           [this](const QString& value) {
                                               if (!processPicker_->isVisibleTo(this)) return;
                                               this->composerState().changeProcessContents(SchemaNodeRef(node()),
                                                                                           value.toStdString());
                                               refresh();
                                           });
    namespaceRow_ = new PropertyRow(QStringLiteral("Namespace"), {});
    processRow_ = new PropertyRow(QStringLiteral("Process"), {});
    constraints_->addRow(namespaceField_);
    constraints_->addRow(processPicker_);
    constraints_->addRow(namespaceRow_);
    constraints_->addRow(processRow_);
    column()->addWidget(constraints_);

    occurrence_ = new PropertySection(QStringLiteral("Occurrence"));
    occurrence_->addRow(occurrenceRows_.minimum);
    occurrence_->addRow(occurrenceRows_.maximum);
    column()->addWidget(occurrence_);
}

QString AnyPropertiesView::shownAttribute(std::string_view name, const QString& implied) const {
    const SchemaNodeViewModel& node = *this->node();
    if (const auto& element = node.wildcardElement()) {
        const std::string* value = element->attribute(name);
        return value ? QString::fromStdString(*value) : implied;
    }
    // A wildcard of an imported schema has no element here; what the schema reader
    // kept of it says what it holds (for an anyAttribute, the process mode the
    // diagram shows as its type).
    const bool namespaceAttribute = name == "namespace";
    if (const auto* record = node.xsdAnyElement()) {
        if (!namespaceAttribute) return qText(XMLApiKit::keywordText(record->processContents));
        if (record->namespaceName) return QString::fromStdString(*record->namespaceName);
    } else if (!namespaceAttribute && node.typeName()) {
        return QString::fromStdString(*node.typeName());
    }
    return implied;
}

void AnyPropertiesView::refresh() {
    const SchemaNodeRef& node = this->node();
    if (!node) return;
    const bool editable = node->wildcardElement() && !node->isReadOnly();
    const QString namespaceText = shownAttribute("namespace", anyNamespace);
    const QString process = shownAttribute("processContents", strict);
    namespaceField_->setVisible(editable);
    processPicker_->setVisible(editable);
    namespaceRow_->setVisible(!editable);
    processRow_->setVisible(!editable);
    namespaceField_->setValue(namespaceText);
    processPicker_->setSelection(process);
    namespaceRow_->setValue(namespaceText);
    processRow_->setValue(process);
    occurrence_->setVisible(editable && node->kind() == SchemaNodeKind::any);
    occurrenceRows_.show(node->wildcardElement());
}

} // namespace XSDComposer
