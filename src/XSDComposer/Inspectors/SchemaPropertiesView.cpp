/*
 * Shows and edits a ComposerState's schema element in a modal dialog: identity, form and
 * derivation defaults, namespace declarations, and the import, include and redefine sections.
 * Every edit runs through act, which clears the message line, applies the change to the state and
 * then calls refresh, which rereads the whole schema into rows that are updated in place. Text
 * rows go through commitFrom, which afterwards puts the stored value back in the field, and
 * buttons go through press, which first commits the field being typed in. Refusals from the state
 * appear in a message line under the header. Once the state is destroyed, the sheet disables its
 * sections, closes and ignores any further action.
 */
#include "XSDComposer/Inspectors/SchemaPropertiesView.h"

#include "XSDComposer/Inspectors/PropertyViews.h"
#include "XSDComposer/State/ComposerImportPrompts.h"
#include "XSDComposer/State/ComposerState.h"

#include "SharedUI/NodeSymbols.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace XSDComposer {

namespace {

// "unqualified" is both what a form picker shows when the attribute is absent and the choice that
// removes the attribute.
const QString unqualified = QStringLiteral("unqualified");

QString text(const std::string* value) { return value ? QString::fromStdString(*value) : QString(); }

// Empty text means "remove the attribute": "" gives none, while "1.0" gives "1.0".
std::optional<std::string> valueOrNone(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<std::string>(text.toStdString());
}

QFrame* makeDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

SchemaPropertiesSheet::SchemaPropertiesSheet(ComposerState& state, QWidget* parent)
    : QDialog(parent), composerState_(state), prompts_(ComposerImportPrompts::dialogs(this)) {
    setObjectName(QStringLiteral("composer.properties.schema"));
    setWindowTitle(QStringLiteral("Schema Properties"));
    // The sheet blocks only its parent window when it has one, and otherwise the whole
    // application.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setMinimumSize(600, 500);
    resize(800, 700);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildHeader(layout);
    layout->addWidget(makeDivider(this));

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);
    sections_ = new QWidget(content);
    column->addWidget(sections_);
    column->addStretch(1);
    // The fixed sections fill sections_, and empty slots for the directive sections are appended
    // after them.
    buildFixedSections(new QVBoxLayout(sections_));
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    // Every change to the schema node rereads the sheet.
    connect(&composerState_, &ComposerState::schemaNodeChanged, this, &SchemaPropertiesSheet::refresh);
    // The composer goes with its tab; the sheet has nothing left to edit then.
    connect(&composerState_, &QObject::destroyed, this, [this] {
        // refresh and act both check this flag, so nothing reaches the destroyed state after this
        // point.
        composerGone_ = true;
        sections_->setEnabled(false);
        // Closing can still make the focused field commit; act drops that commit because the flag
        // is already set.
        reject();
    });
    connect(&composerState_, &ComposerState::editRefused, this, [this](const QString& reason) { showMessage(reason); });
    // The rows are filled before the sheet is first shown.
    refresh();
}

SchemaPropertiesSheet::~SchemaPropertiesSheet() = default;

void SchemaPropertiesSheet::setImportPrompts(std::shared_ptr<ComposerImportPrompts> prompts) {
    // A null argument restores the dialog prompts, because chooseFile dereferences prompts_
    // without a check.
    prompts_ = prompts ? std::move(prompts) : std::shared_ptr<ComposerImportPrompts>(ComposerImportPrompts::dialogs(this));
}

// A hidden message reads as empty, whatever text the label still holds.
QString SchemaPropertiesSheet::message() const { return message_->isHidden() ? QString() : message_->text(); }

void SchemaPropertiesSheet::buildHeader(QVBoxLayout* layout) {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 12, 12, 12);
    auto* icon = new QLabel(header);
    icon->setPixmap(SharedUI::NodeSymbols::tintedPixmap(SharedUI::NodeSymbols::icon("slider.horizontal.3"), 16,
                                                        devicePixelRatioF(), InspectorStyle::secondaryLabel(*this)));
    row->addWidget(icon);
    auto* title = new QLabel(QStringLiteral("Schema Properties"), header);
    title->setFont(InspectorStyle::headline());
    row->addWidget(title);
    row->addStretch(1);
    done_ = new QPushButton(QStringLiteral("Done"), header);
    // As the default button, Done takes Return and closes the sheet through accept, except when
    // keyPressEvent swallows the key.
    done_->setDefault(true);
    connect(done_, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(done_);
    layout->addWidget(header);

    // What the last action was refused with, where it is seen whatever the scroll.
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("composer.properties.schema.message"));
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setFont(InspectorStyle::caption());
    message_->setContentsMargins(12, 0, 12, 8);
    InspectorStyle::setTextColor(*message_, InspectorStyle::warning(*this));
    message_->hide();
    layout->addWidget(message_);
}

void SchemaPropertiesSheet::keyPressEvent(QKeyEvent* event) {
    // Return in a field commits the field (the row does that); it does not also close
    // the sheet through its default button.
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only a focused line edit swallows Return; elsewhere, such as on a picker, Return reaches
    // QDialog and presses Done.
    if (isReturn && qobject_cast<QLineEdit*>(focusWidget())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SchemaPropertiesSheet::buildFixedSections(QVBoxLayout* column) {
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* identity = new PropertySection(QStringLiteral("Identity"), sections_);
    // Each row is made with no handler and gets one next, because the handler hands that same row
    // to commitFrom.
    targetNamespace_ = new TextFieldPropertyRow(QStringLiteral("targetNS"), {}, QStringLiteral("http://..."), {}, identity);
    targetNamespace_->setOnCommit([this](const QString& value) {
        commitFrom(targetNamespace_, [&] { composerState_.changeTargetNamespace(valueOrNone(value)); });
    });
    targetPrefix_ = new TextFieldPropertyRow(QStringLiteral("tns prefix"), {}, QStringLiteral("tns"), {}, identity);
    targetPrefix_->setOnCommit([this](const QString& value) {
        commitFrom(targetPrefix_, [&] {
            // With no schema nothing is written, and setPrefix also ignores an absent or empty
            // target namespace.
            if (const auto& schema = composerState_.schemaNode()) setPrefix(value, schema->targetNamespace());
        });
    });
    version_ = new TextFieldPropertyRow(QStringLiteral("version"), {}, QStringLiteral("1.0"), {}, identity);
    version_->setOnCommit([this](const QString& value) {
        commitFrom(version_, [&] { composerState_.changeSchemaAttribute("version", valueOrNone(value)); });
    });
    for (auto* row : {targetNamespace_, targetPrefix_, version_}) identity->addRow(row);
    column->addWidget(identity);

    auto* forms = new PropertySection(QStringLiteral("Form Defaults"), sections_);
    // The order of this list is the order of the menu items.
    const QStringList formOptions{unqualified, QStringLiteral("qualified")};
    auto formRow = [&](const QString& label, const char* attribute) {
        // Pickers go through act rather than commitFrom, since they have no typed text to put
        // back.
        return new PickerPropertyRow(label, unqualified, formOptions, [this, attribute](const QString& choice) {
            // The XML Schema default is left unwritten.
            act([&] { composerState_.changeSchemaAttribute(attribute, choice == unqualified ? std::nullopt
                                                                                           : valueOrNone(choice)); });
        }, forms);
    };
    elementForm_ = formRow(QStringLiteral("elementForm"), "elementFormDefault");
    attributeForm_ = formRow(QStringLiteral("attributeForm"), "attributeFormDefault");
    forms->addRow(elementForm_);
    forms->addRow(attributeForm_);
    column->addWidget(forms);

    auto* derivation = new PropertySection(QStringLiteral("Derivation Defaults"), sections_);
    const QString derivationPlaceholder = QStringLiteral("#all, restriction, extension...");
    auto derivationRow = [&](const char* attribute) {
        // The row's label is the attribute name itself, such as "blockDefault".
        auto* row = new TextFieldPropertyRow(QString::fromLatin1(attribute), {}, derivationPlaceholder, {}, derivation);
        row->setOnCommit([this, row, attribute](const QString& value) {
            commitFrom(row, [&] { composerState_.changeSchemaAttribute(attribute, valueOrNone(value)); });
        });
        derivation->addRow(row);
        return row;
    };
    blockDefault_ = derivationRow("blockDefault");
    finalDefault_ = derivationRow("finalDefault");
    column->addWidget(derivation);

    namespaces_ = new PropertySection(QStringLiteral("Namespaces"), sections_);
    column->addWidget(namespaces_);

    // Only empty slots are made here, placed after Namespaces in this order; refresh fills them
    // through replaceSection.
    for (DirectiveSection* directive : {&imports_, &includes_, &redefines_}) {
        directive->slot = new QVBoxLayout;
        directive->slot->setContentsMargins(0, 0, 0, 0);
        column->addLayout(directive->slot);
    }
}

// ---- Reading the schema ----

void SchemaPropertiesSheet::refresh() {
    if (composerGone_) return;
    const auto& schema = composerState_.schemaNode();
    // Without a schema node every section is hidden, and the rows are left as they were.
    sections_->setVisible(schema.has_value());
    if (!schema) return;
    const auto& element = *schema->element();
    const auto targetNamespace = schema->targetNamespace();
    // An absent target namespace shows as an empty field.
    targetNamespace_->setValue(QString::fromStdString(targetNamespace.value_or(std::string())));
    targetPrefix_->setValue(prefix(targetNamespace));
    version_->setValue(text(element.attribute("version")));
    auto form = [&](const char* attribute) {
        const std::string* value = element.attribute(attribute);
        // An absent form attribute shows as "unqualified", matching what the picker writes as
        // absence.
        return value ? QString::fromStdString(*value) : unqualified;
    };
    elementForm_->setSelection(form("elementFormDefault"));
    attributeForm_->setSelection(form("attributeFormDefault"));
    blockDefault_->setValue(text(element.attribute("blockDefault")));
    finalDefault_->setValue(text(element.attribute("finalDefault")));
    refreshNamespaces();
    refreshImports();
    refreshIncludes();
    refreshRedefines();
}

void SchemaPropertiesSheet::refreshNamespaces() {
    std::vector<std::pair<QString, QString>> declarations;
    // The dictionary is sorted by prefix, so the default namespace (no prefix) leads.
    for (const auto& [prefix, uri] : composerState_.schemaNode()->namespaceDeclarations())
        declarations.emplace_back(prefix.empty() ? QStringLiteral("default") : QStringLiteral("xmlns:") + QString::fromStdString(prefix),
                                  QString::fromStdString(uri));
    // The Namespaces section is hidden when the schema declares no namespaces.
    namespaces_->setVisible(!declarations.empty());
    // Rows are rebuilt only when the label and URI pairs differ, compared in order; otherwise the
    // existing rows stay.
    if (declarations == shownDeclarations_) return;
    // Read-only rows: none of them can be running a handler now.
    for (auto* row : namespaceRows_) row->deleteLater();
    namespaceRows_.clear();
    for (const auto& [label, uri] : declarations) {
        auto* row = new PropertyRow(label, uri, namespaces_);
        namespaces_->addRow(row);
        // Rows added to a section that is already visible stay hidden until they are shown.
        row->show();
        namespaceRows_.push_back(row);
    }
    shownDeclarations_ = std::move(declarations);
}

void SchemaPropertiesSheet::replaceSection(DirectiveSection& directive, CollapsiblePropertySection* section,
                                           std::size_t count) {
    if (directive.section) {
        // Hiding moves the keyboard focus out of a field of the old section; the text
        // in it belongs to an entry that may no longer be where it was, so it is not
        // committed.
        for (auto* row : directive.section->findChildren<TextFieldPropertyRow*>()) row->setOnCommit({});
        directive.section->hide();
        // The old section is taken out of its slot at once but deleted later, so a button of that
        // section whose click is still being handled is not destroyed beneath it.
        directive.slot->removeWidget(directive.section);
        directive.section->deleteLater();
    }
    directive.section = section;
    // The count stored is whatever the caller passes: for includes it is the number of rows, a
    // pending row included.
    directive.count = count;
    // A null section, as for zero redefines, leaves the slot empty.
    if (!section) return;
    directive.slot->addWidget(section);
    // At once, not when the layout gets round to it: the next look at the sheet may
    // come before the event loop turns.
    section->show();
}

// ---- Actions ----

void SchemaPropertiesSheet::act(const std::function<void()>& action) {
    // Closing the sheet commits the field being typed in, also after the composer went.
    if (composerGone_) return;
    // Clearing first means only a refusal from this action is shown; an earlier one does not
    // linger.
    showMessage({});
    action();
    // refresh runs after every action, whether or not the state announced a change.
    refresh();
}

void SchemaPropertiesSheet::press(const std::function<void()>& action) {
    // A button does not take the focus; the text being typed is committed first, as
    // it would be by clicking anywhere else.
    if (auto* field = qobject_cast<QLineEdit*>(focusWidget()); field && isAncestorOf(field)) field->clearFocus();
    act(action);
}

void SchemaPropertiesSheet::commitFrom(TextFieldPropertyRow* row, const std::function<void()>& action) {
    // act's refresh may replace the section that holds the row; the QPointer turns null if the row
    // is destroyed.
    QPointer<TextFieldPropertyRow> committed(row);
    act(action);
    // A refused or partly applied text gives way to what the schema holds.
    if (committed) committed->field()->setText(committed->value());
}

void SchemaPropertiesSheet::showMessage(const QString& text) {
    message_->setText(text);
    // Empty text hides the line, so it takes no space when there is nothing to report.
    message_->setVisible(!text.isEmpty());
}

QString SchemaPropertiesSheet::prefix(const std::optional<std::string>& namespaceName) const {
    return QString::fromStdString(composerState_.declaredPrefix(namespaceName));
}

void SchemaPropertiesSheet::setPrefix(const QString& prefix, const std::optional<std::string>& namespaceName) {
    // With no namespace, or an empty one, there is no declaration to rename, so a prefix commit on
    // an import without a namespace writes nothing.
    if (!namespaceName || namespaceName->empty() || !composerState_.schemaNode()) return;
    const std::string old = composerState_.declaredPrefix(namespaceName);
    // For example, "  xs\t" becomes "xs".
    const std::string wanted = InspectorStyle::trimmedSpacesAndTabs(prefix).toStdString();
    QString refusal;
    // A temporary connection catches a refusal from this single change only. It is dropped at once
    // because its lambda refers to the local refusal variable.
    auto watch = connect(&composerState_, &ComposerState::editRefused, this, [&](const QString& reason) { refusal = reason; });
    composerState_.changeNamespacePrefix(wanted, namespaceName);
    disconnect(watch);
    // A prefix still written in the schema keeps its declaration beside the new one.
    const auto& schema = composerState_.schemaNode();
    // For example, changing "xs" to "xsd" while xmlns:xs still maps to the namespace shows the
    // note. An empty new or old prefix, an unchanged prefix or a refusal skips it.
    if (refusal.isEmpty() && !wanted.empty() && !old.empty() && wanted != old && schema) {
        const std::string* kept = schema->element()->attribute("xmlns:" + old);
        if (kept && *kept == *namespaceName)
            showMessage(QStringLiteral("The prefix “%1” stays declared as well: names in this schema are still written "
                                       "with it.")
                            .arg(QString::fromStdString(old)));
    }
}

std::optional<std::filesystem::path> SchemaPropertiesSheet::chooseFile() {
    // This gives none when the user cancels, and uses whichever prompts are set at the time.
    return composerState_.chooseSchemaFile(*prompts_);
}

} // namespace XSDComposer
