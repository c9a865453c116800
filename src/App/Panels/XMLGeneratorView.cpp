/*
 * Builds the schema form in the constructor, then loads a schema each time the picker's URL
 * changes. loadSchema reads and parses the file on the main thread and passes it to the stored
 * ImportResolution, whose completion ends in finishLoad or failLoad. Each load takes a number from
 * loads_, and both finishers drop any answer whose number is no longer the latest. generate reads
 * the option controls, prefers the resolved set over the bare schema, and on success closes the
 * sheet before opening the output. refresh derives every widget's state from the fields, so each
 * state change ends by calling it.
 */
#include "App/Panels/XMLGeneratorView.h"

#include "App/Panels/SheetForm.h"
#include "App/Project/ProjectFilePicker.h"
#include "App/State/AppState.h"
#include "App/Window/DocumentTab.h"
#include "App/Workflows/OffMainThread.h"

#include "TransformEngine/XMLGenerator.h"

#include "SchemaEngine/SchemaImportResolver.h"

#include "DocumentEngine/Document.h"

#include "XMLApiKit/XSDParser.h"

#include "Platform/ReferencedFile.h"
#include "Platform/Sandbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <exception>

namespace App {

namespace {

// Passes the view's explicit length, so a view with no terminating null converts correctly and
// embedded nulls are kept.
QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

XMLGeneratorView::ImportResolution sandboxedResolution(const Platform::Sandbox& sandbox) {
    // The lambda holds the sandbox by reference, so the sandbox must outlive this resolution and
    // every view that stores it.
    return [&sandbox](XMLApiKit::XMLSchema schema, std::filesystem::path baseFolder, auto completion) {
        using Resolved = std::variant<SchemaEngine::ResolvedSchemaSet, std::string>;
        // One resolver per load; it lives until its answer has been taken.
        auto resolver = std::make_shared<SchemaEngine::SchemaImportResolver>();
        // The future is held by shared_ptr because std::future is move-only, and the capturing
        // lambda must stay copyable; the resolver is captured alongside so it lives until the
        // answer is taken.
        auto answer = std::make_shared<std::future<SchemaEngine::ResolvedSchemaSet>>(resolver->resolveImports(
            std::move(schema), std::move(baseFolder), SchemaEngine::SchemaImportResolver::sandboxedFileLoader(sandbox)));
        offMainThread<Resolved>(
            [resolver, answer]() -> Resolved {
                try {
                    // get() blocks the worker thread, not the main thread, until resolution ends;
                    // an exception derived from std::exception becomes the text alternative.
                    return answer->get();
                } catch (const std::exception& error) {
                    return std::string(error.what());
                }
            },
            std::move(completion));
    };
}

} // namespace

// An empty resolution falls back to the sandboxed import resolver built from appState's sandbox.
XMLGeneratorView::XMLGeneratorView(AppState& appState, QWidget* parent, ImportResolution resolution)
    : QDialog(parent), appState_(appState),
      resolution_(resolution ? std::move(resolution) : sandboxedResolution(appState.sandbox())) {
    QVBoxLayout* column = SheetForm::column(*this, QStringLiteral("Generate XML from Schema"), 450, 380);

    auto* schemaRow = new QHBoxLayout();
    schemaRow->addWidget(SheetForm::rowLabel(QStringLiteral("Schema:"), this));
    picker_ = new ProjectFilePicker(appState_,
                                    {{"xsd"},
                                     QStringLiteral("Select Schema"),
                                     QStringLiteral("No schema selected"),
                                     QStringLiteral("Show only schemas"),
                                     QStringLiteral("Select an XSD schema file"),
                                     {"xsd", "xml"}},
                                    this);
    schemaRow->addWidget(picker_, 1);
    column->addLayout(schemaRow);

    // The label, the loading text and the combo sit in one widget, so refresh can hide the whole
    // row at once.
    rootRow_ = new QWidget(this);
    auto* rootRow = new QHBoxLayout(rootRow_);
    rootRow->setContentsMargins(0, 0, 0, 0);
    rootRow->addWidget(SheetForm::rowLabel(QStringLiteral("Root:"), rootRow_));
    loadingLabel_ = new QLabel(QStringLiteral("Loading schema\u2026"), rootRow_);
    loadingLabel_->setObjectName(QStringLiteral("generatorLoading"));
    loadingLabel_->setForegroundRole(QPalette::PlaceholderText);
    rootPicker_ = new QComboBox(rootRow_);
    rootPicker_->setObjectName(QStringLiteral("generatorRootPicker"));
    rootRow->addWidget(loadingLabel_);
    rootRow->addWidget(rootPicker_);
    rootRow->addStretch(1);
    column->addWidget(rootRow_);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* optionColumn = new QVBoxLayout(options);
    optionColumn->setContentsMargins(4, 4, 4, 4);
    optionColumn->setSpacing(8);
    includeOptional_ = new QCheckBox(QStringLiteral("Include optional elements and attributes"), options);
    includeOptional_->setObjectName(QStringLiteral("generatorIncludeOptional"));
    sampleData_ = new QCheckBox(QStringLiteral("Generate sample data values"), options);
    sampleData_->setObjectName(QStringLiteral("generatorSampleData"));
    // Sample data starts checked; optional content starts unchecked.
    sampleData_->setChecked(true);
    auto* repeatRow = new QHBoxLayout();
    repeatRow->addWidget(new QLabel(QStringLiteral("Repeat count:"), options));
    repeat_ = new QSpinBox(options);
    repeat_->setObjectName(QStringLiteral("generatorRepeatCount"));
    // The repeat count is limited to 1 through 10 and starts at 1.
    repeat_->setRange(1, 10);
    repeat_->setValue(1);
    repeatRow->addWidget(repeat_);
    repeatRow->addStretch(1);
    optionColumn->addWidget(includeOptional_);
    optionColumn->addWidget(sampleData_);
    optionColumn->addLayout(repeatRow);
    column->addWidget(options);

    error_ = SheetForm::errorLine(this);
    error_->setObjectName(QStringLiteral("generatorError"));
    column->addWidget(error_);
    column->addStretch(1);
    generate_ = SheetForm::addButtonRow(*this, *column, QStringLiteral("generatorCancelButton"), QStringLiteral("Generate"),
                                        QStringLiteral("generatorGenerateButton"));

    connect(generate_, &QPushButton::clicked, this, &XMLGeneratorView::generate);
    // An empty name leaves the previous selection in place; refresh runs either way, which updates
    // the Generate button.
    connect(rootPicker_, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        if (!name.isEmpty()) selectedRootElement_ = name.toStdString();
        refresh();
    });
    connect(picker_, &ProjectFilePicker::selectedURLChanged, this, [this] {
        // Clearing the choice keeps what was loaded.
        if (picker_->selectedURL()) loadSchema(*picker_->selectedURL());
    });

    // The first refresh shows no root row and disables Generate, since nothing has loaded yet; the
    // active tab's assigned schema, if any, is then handed to the picker.
    refresh();
    if (auto tab = appState_.activeTab())
        if (const auto& assigned = tab->document()->assignedSchemaURL()) setSchemaURL(*assigned);
}

XMLGeneratorView::~XMLGeneratorView() = default;

const std::optional<std::filesystem::path>& XMLGeneratorView::schemaURL() const { return picker_->selectedURL(); }

void XMLGeneratorView::setSchemaURL(const std::optional<std::filesystem::path>& url) { picker_->setSelectedURL(url); }

int XMLGeneratorView::repeatCount() const { return repeat_->value(); }

void XMLGeneratorView::loadSchema(const std::filesystem::path& url) {
    // Loading is marked and shown before parsing, and a fresh number is taken. For example, with
    // loads_ at 2 this load is 3, and a late answer still carrying 2 is ignored.
    isLoading_ = true;
    errorMessage_.reset();
    refresh();
    std::uint64_t load = ++loads_;
    XMLApiKit::XMLSchema schema;
    try {
        // Reading and parsing run on the main thread; only import resolution runs off it.
        schema = XMLApiKit::XSDParser::parseData(Platform::readReferencedFile(url));
    } catch (const std::exception& failure) {
        return failLoad(load, failure.what());
    }
    // The QPointer makes the completion do nothing if the sheet was destroyed before resolution
    // answered. The parsed schema is copied into the completion so finishLoad can keep it.
    QPointer<XMLGeneratorView> self(this);
    resolution_(schema, url.parent_path(), [self, load, schema](auto resolved) mutable {
        if (self) self->finishLoad(load, std::move(schema), std::move(resolved));
    });
}

void XMLGeneratorView::finishLoad(std::uint64_t load, XMLApiKit::XMLSchema schema,
                                  std::variant<SchemaEngine::ResolvedSchemaSet, std::string> resolved) {
    // An error is routed before the number check, but failLoad repeats that check, so stale
    // failures are dropped too.
    if (auto* reason = std::get_if<std::string>(&resolved)) return failLoad(load, *reason);
    if (load != loads_) return;
    // Root names come from the main schema, not from the resolved set.
    rootElementNames_ = TransformEngine::XMLGenerator::rootElementNames(schema);
    schemaSet_ = std::get<SchemaEngine::ResolvedSchemaSet>(std::move(resolved));
    schema_ = std::move(schema);
    // Each successful load selects the first root, but only when the schema declares any.
    if (!rootElementNames_.empty()) selectedRootElement_ = rootElementNames_.front();
    errorMessage_.reset();
    isLoading_ = false;
    refresh();
}

void XMLGeneratorView::failLoad(std::uint64_t load, const std::string& reason) {
    if (load != loads_) return;
    // The same prefix covers read, parse and import-resolution failures.
    errorMessage_ = "Failed to parse schema: " + reason;
    // With schema_ cleared, refresh disables Generate; the chosen root name is kept.
    schema_.reset();
    schemaSet_.reset();
    rootElementNames_.clear();
    isLoading_ = false;
    refresh();
}

void XMLGeneratorView::generate() {
    TransformEngine::XMLGenerator::Options options;
    options.includeOptional = includeOptional_->isChecked();
    options.repeatCount = repeat_->value();
    options.generateSampleData = sampleData_->isChecked();
    options.indent = "  ";
    std::optional<std::string> text;
    // The resolved set is preferred so definitions from imports and includes are available; the
    // bare schema is the fallback, and with neither nothing happens.
    if (schemaSet_) text = TransformEngine::XMLGenerator::generate(*schemaSet_, selectedRootElement_, options);
    else if (schema_) text = TransformEngine::XMLGenerator::generate(*schema_, selectedRootElement_, options);
    else return;
    // A failed generation leaves the sheet open and shows the chosen root in the message.
    if (!text) {
        errorMessage_ = "Failed to generate XML for element '" + selectedRootElement_ + "'";
        return refresh();
    }
    // Closed first: the new tab becomes the active one, and a sheet still open then
    // would be withdrawn with its request left standing.
    accept();
    appState_.openTransformOutput(std::move(*text), TransformEngine::TransformOutput::ContentType::xml);
}

void XMLGeneratorView::refresh() {
    loadingLabel_->setVisible(isLoading_);
    {
        // Blocking signals stops clear, addItem and setCurrentText from firing currentTextChanged,
        // which would re-enter refresh and change selectedRootElement_.
        const QSignalBlocker quiet(rootPicker_);
        rootPicker_->clear();
        for (const auto& name : rootElementNames_) rootPicker_->addItem(qText(name));
        rootPicker_->setCurrentText(qText(selectedRootElement_));
    }
    // While loading, the row shows only the loading text; after a load with roots, only the
    // picker; with no roots and no load running, the whole row is hidden.
    rootPicker_->setVisible(!isLoading_ && !rootElementNames_.empty());
    rootRow_->setVisible(isLoading_ || !rootElementNames_.empty());
    SheetForm::setError(*error_, errorMessage_ ? qText(*errorMessage_) : QString());
    // Generate needs both a parsed schema and a non-empty root name.
    generate_->setEnabled(schema_.has_value() && !selectedRootElement_.empty());
}

} // namespace App
