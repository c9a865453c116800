/*
 * Shows a wildcard node's namespace constraint and processContents mode, and for kind any its
 * minimum and maximum occurrence. The constructor builds two row pairs in one Constraints section:
 * an editable field and picker, and plain read-only rows. Refresh shows one pair or the other and
 * fills both with the same text from shownAttribute. Edits go through editHandler to the
 * composer's change operations, and the process and occurrence edits refresh the view afterwards.
 */
#include "XSDComposer/Inspectors/AnyPropertiesView.h"

#include "XSDComposer/Inspectors/InspectorSupport.h"
#include "XSDComposer/Inspectors/PropertyViews.h"
#include "XSDComposer/Inspectors/TypePickers.h"
#include "XSDComposer/State/ComposerState.h"

#include <QVBoxLayout>

namespace XSDComposer {

namespace {
// Shown when a wildcard has no namespace attribute, and also used as the namespace field's
// placeholder.
const QString anyNamespace = QStringLiteral("##any");
// Shown when no process mode is found; it is also the first of the picker's three choices.
const QString strict = QStringLiteral("strict");
} // namespace

// Min and max edits, like a process change, call refresh after the composer operation so the rows
// reread the node; a namespace edit does not.
AnyPropertiesView::AnyPropertiesView(ComposerState& composerState, QWidget* parent)
    : NodeInspector(composerState, parent),
      occurrenceRows_(OccurrenceRows::make(thenShow(editHandler(&ComposerState::changeMinOccurs, false), [this] { refresh(); }),
                                           thenShow(editHandler(&ComposerState::changeMaxOccurs, false), [this] { refresh(); }))) {
    constraints_ = new PropertySection(QStringLiteral("Constraints"));
    namespaceField_ = new TextFieldPropertyRow(QStringLiteral("Namespace"), {}, anyNamespace,
                                               editHandler(&ComposerState::changeNamespace, false));
    processPicker_ = new PickerPropertyRow(QStringLiteral("Process"), {}, {strict, QStringLiteral("lax"), QStringLiteral("skip")},
                                           thenShow(editHandler(&ComposerState::changeProcessContents, false),
                                                    [this] { refresh(); }));
    // Plain counterparts of the field and picker; refresh always makes exactly one of the two
    // pairs visible.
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

// With a wildcard element, the attribute is read from it, and a missing attribute gives implied:
// no processContents attribute shows "strict".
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
    // A reader record gives the process mode from its keyword; the namespace comes from
    // namespaceName, falling through to implied when that is absent.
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
    // Only a node with its own wildcard element that is not read-only gets the editable field and
    // picker.
    const bool editable = node->wildcardElement() && !node->isReadOnly();
    const QString namespaceText = shownAttribute("namespace", anyNamespace);
    const QString process = shownAttribute("processContents", strict);
    namespaceField_->setVisible(editable);
    processPicker_->setVisible(editable);
    namespaceRow_->setVisible(!editable);
    processRow_->setVisible(!editable);
    // The hidden pair is filled too, so whichever pair is visible always holds current text.
    namespaceField_->setValue(namespaceText);
    processPicker_->setSelection(process);
    namespaceRow_->setValue(namespaceText);
    processRow_->setValue(process);
    // The Occurrence section appears only for an editable node of kind any; every other kind hides
    // it.
    occurrence_->setVisible(editable && node->kind() == SchemaNodeKind::any);
    occurrenceRows_.show(node->wildcardElement());
}

} // namespace XSDComposer
