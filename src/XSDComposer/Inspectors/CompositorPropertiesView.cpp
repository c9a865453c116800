/*
 * Shows a compositor node's kind, its occurrence and its children. When the node is writable and
 * its XML element can be found, min and max rows edit the occurrence through the composer and
 * refresh afterwards. Otherwise a plain Occurrence row shows the node's occurrence text, if any.
 * Refresh guards against re-entry with refreshing_, because finding the element can itself trigger
 * another refresh.
 */
#include "XSDComposer/Inspectors/CompositorPropertiesView.h"

#include "XSDComposer/Inspectors/InspectorSupport.h"
#include "XSDComposer/Inspectors/PropertyViews.h"
#include "XSDComposer/Inspectors/TypePickers.h"
#include "XSDComposer/State/ComposerState.h"

#include <QVBoxLayout>

namespace XSDComposer {

CompositorPropertiesView::CompositorPropertiesView(ComposerState& composerState, QWidget* parent)
    : NodeInspector(composerState, parent),
      occurrenceRows_(OccurrenceRows::make(thenShow(editHandler(&ComposerState::changeMinOccurs, false), [this] { refresh(); }),
                                           thenShow(editHandler(&ComposerState::changeMaxOccurs, false), [this] { refresh(); }))) {
    section_ = new PropertySection(QStringLiteral("Compositor"));
    typeRow_ = new PropertyRow(QStringLiteral("Type"), {});
    occurrenceRow_ = new PropertyRow(QStringLiteral("Occurrence"), {});
    section_->addRow(typeRow_);
    section_->addRow(occurrenceRows_.minimum);
    section_->addRow(occurrenceRows_.maximum);
    section_->addRow(occurrenceRow_);
    column()->addWidget(section_);
    children_.emplace(QStringLiteral("Children"), true, this, column());
}

// Returns null for no node or a read-only node, which therefore never gets editable occurrence
// rows.
XMLApiKit::XMLElementRef CompositorPropertiesView::compositorElement() const {
    const SchemaNodeRef& node = this->node();
    if (!node || node->isReadOnly()) return nullptr;
    if (node->compositorElement()) return node->compositorElement();
    // The factory links a compositor's element only where it met it; the composer
    // finds the others when asked.
    return composerState().resolveCompositorElement(*node);
}

void CompositorPropertiesView::refresh() {
    // Finding the compositor's element links it to the node, which reports the change;
    // the refresh under way shows it.
    if (refreshing_ || !node()) return;
    refreshing_ = true;
    const SchemaNodeRef& node = this->node();
    const auto element = compositorElement();
    typeRow_->setValue(qText(node->kind().displayName()));
    // Min and max rows appear only when an element was found to write to.
    occurrenceRows_.minimum->setVisible(element != nullptr);
    occurrenceRows_.maximum->setVisible(element != nullptr);
    occurrenceRows_.show(element);
    // Without an element, the plain row shows the node's occurrence text and hides when the node
    // has none.
    occurrenceRow_->setVisible(!element && node->occurrenceText());
    occurrenceRow_->setValue(QString::fromStdString(node->occurrenceText().value_or(std::string())));
    children_->show(*node);
    refreshing_ = false;
}

} // namespace XSDComposer
