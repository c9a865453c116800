/*
 * Builds and drives the stylesheet transform sheet. The constructor lays out a stylesheet picker,
 * a processor menu, an editable list of named parameters and a Transform button, then restores the
 * stored choices through loadLastSettings. Parameters live in parameters_, each keyed by a random
 * UUID; rebuildRows throws away and recreates every row widget from that vector, and each row's
 * edits write back into the entry with the same id. runTransform saves the settings, reads the
 * stylesheet, builds a TransformInput from the active tab's document and hands it to the chosen
 * processor with a completion callback. That callback ends in fail, which keeps the sheet open
 * with an error, or finish, which accepts it; both clear isTransforming_ and call refresh.
 */
#include "App/Panels/XSLTTransformView.h"

#include "App/Panels/SheetForm.h"
#include "App/Project/ProjectFilePicker.h"
#include "App/State/AppState.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/PanelStyle.h"

#include "TransformEngine/BuiltInXSLTProcessor.h"
#include "TransformEngine/FOPProcessor.h"
#include "TransformEngine/SaxonProcessor.h"
#include "TransformEngine/TransformError.h"

#include "DocumentEngine/Document.h"

#include "SharedUI/NodeSymbols.h"

#include "Platform/FileURL.h"
#include "Platform/UserDefaults.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>
#include <system_error>

namespace App {

namespace {

using TransformEngine::TransformDiagnostic;
using TransformEngine::TransformError;

// Passes the view's length rather than relying on a terminator, since a string_view need not end
// in a null.
QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

// The function-local statics are built on the first call only, and later calls return the same two
// shared pointers, so every sheet that falls back to the defaults shares one pair of processors.
// The FOP processor keeps the built-in processor taken from the appState of that first call.
XSLTTransformView::ExternalProcessors XSLTTransformView::ExternalProcessors::installed(const AppState& appState) {
    // Made once and kept: a run still going when the sheet closes finishes with them.
    static const auto saxon = std::make_shared<const TransformEngine::SaxonProcessor>(
        "/usr/bin/java", "/usr/share/java/Saxon-HE.jar");
    static const auto fop = std::make_shared<const TransformEngine::FOPProcessor>(
        "/usr/bin/fop", std::nullopt, appState.builtInProcessor());
    return {saxon, fop};
}

XSLTTransformView::XSLTTransformView(AppState& appState, QWidget* parent, std::optional<ExternalProcessors> processors)
    : QDialog(parent), appState_(appState),
      processors_(processors ? std::move(*processors) : ExternalProcessors::installed(appState)) {
    // Every later row and the parameter group are appended to this column in top-to-bottom order.
    QVBoxLayout* column = SheetForm::column(*this, QStringLiteral("XSLT Transform"), 500, 400);

    auto* stylesheetRow = new QHBoxLayout();
    stylesheetRow->addWidget(SheetForm::rowLabel(QStringLiteral("Stylesheet:"), this));
    // The picker's selection is what xsltFileURL returns, so the Transform button follows it
    // through the selectedURLChanged connection to refresh below.
    picker_ = new ProjectFilePicker(appState_,
                                    {{"xsl", "xslt"},
                                     QStringLiteral("Select Stylesheet"),
                                     QStringLiteral("No stylesheet selected"),
                                     QStringLiteral("Show only stylesheets"),
                                     QStringLiteral("Select an XSLT stylesheet"),
                                     {"xsl", "xslt"}},
                                    this);
    stylesheetRow->addWidget(picker_, 1);
    column->addLayout(stylesheetRow);

    auto* processorRow = new QHBoxLayout();
    processorRow->addWidget(SheetForm::rowLabel(QStringLiteral("Processor:"), this));
    processorMenu_ = new QComboBox(this);
    processorMenu_->setObjectName(QStringLiteral("transformProcessorMenu"));
    processorMenu_->setFixedWidth(220);
    // Items are added in allCases order, so a menu index equals a choice's position in allCases;
    // the index handler below relies on that, and setSelectedProcessor also assumes that position
    // equals the enum's integer value.
    for (XSLTProcessorChoice choice : allCases<XSLTProcessorChoice>()) processorMenu_->addItem(qText(rawValue(choice)));
    processorRow->addWidget(processorMenu_);
    processorRow->addStretch(1);
    column->addLayout(processorRow);

    auto* group = new QGroupBox(QStringLiteral("Parameters"), this);
    group->setObjectName(QStringLiteral("transformParameters"));
    auto* groupColumn = new QVBoxLayout(group);
    groupColumn->setContentsMargins(4, 4, 4, 4);
    groupColumn->setSpacing(4);
    auto* header = new QHBoxLayout();
    header->setContentsMargins(4, 0, 4, 0);
    for (const char* text : {"Name", "Value"}) {
        auto* label = new QLabel(QString::fromLatin1(text), group);
        label->setFont(PanelStyle::captionFont(font()));
        label->setForegroundRole(QPalette::PlaceholderText);
        header->addWidget(label, 1);
    }
    // The spacing takes the place of the remove button at the end of each row, so the two captions
    // sit over the name and value fields.
    header->addSpacing(24);
    groupColumn->addLayout(header);
    // rows_ holds only the parameter rows, so rebuildRows can empty and refill it without touching
    // the header or the Add button.
    rows_ = new QVBoxLayout();
    rows_->setSpacing(4);
    groupColumn->addLayout(rows_);
    groupColumn->addStretch(1);
    addButton_ = new QPushButton(SharedUI::NodeSymbols::icon("plus"), QStringLiteral("Add Parameter"), group);
    addButton_->setObjectName(QStringLiteral("transformAddParameter"));
    addButton_->setFlat(true);
    // A focused auto-default button would become the dialog's default, and Return would then add a
    // parameter.
    addButton_->setAutoDefault(false);
    addButton_->setFont(PanelStyle::captionFont(font()));
    groupColumn->addSpacing(4);
    groupColumn->addWidget(addButton_, 0, Qt::AlignLeft);
    column->addWidget(group, 1);

    error_ = SheetForm::errorLine(this);
    error_->setObjectName(QStringLiteral("transformError"));
    column->addWidget(error_);
    transformButton_ = SheetForm::addButtonRow(*this, *column, QStringLiteral("transformCancelButton"),
                                               QStringLiteral("Transform"), QStringLiteral("transformRunButton"));

    // runTransform repeats the checks refresh uses for the button, so a click that still arrives
    // during a run or with no stylesheet does nothing.
    connect(transformButton_, &QPushButton::clicked, this, &XSLTTransformView::runTransform);
    connect(addButton_, &QPushButton::clicked, this, &XSLTTransformView::addParameter);
    connect(picker_, &ProjectFilePicker::selectedURLChanged, this, &XSLTTransformView::refresh);
    // An index outside the list, such as -1 when the menu is empty, leaves selectedProcessor_
    // unchanged.
    connect(processorMenu_, &QComboBox::currentIndexChanged, this, [this](int index) {
        auto choices = allCases<XSLTProcessorChoice>();
        if (index >= 0 && std::size_t(index) < choices.size()) selectedProcessor_ = choices[std::size_t(index)];
    });

    // Comes last because it drives the picker, the menu and the rows, which must all exist by now.
    loadLastSettings();
}

XSLTTransformView::~XSLTTransformView() = default;

const std::optional<std::filesystem::path>& XSLTTransformView::xsltFileURL() const { return picker_->selectedURL(); }

void XSLTTransformView::setXSLTFileURL(const std::optional<std::filesystem::path>& url) { picker_->setSelectedURL(url); }

void XSLTTransformView::setSelectedProcessor(XSLTProcessorChoice choice) {
    selectedProcessor_ = choice;
    // The member is set first because setCurrentIndex emits no signal when the index is already
    // current; when it does emit, the handler sets the same value again.
    processorMenu_->setCurrentIndex(int(choice));
}

QWidget* XSLTTransformView::parameterRow(std::size_t index) const {
    return index < rowWidgets_.size() ? rowWidgets_[index] : nullptr;
}

void XSLTTransformView::loadLastSettings() {
    Platform::UserDefaults& defaults = appState_.userDefaults();
    // A stored path is restored only if it still exists. The error_code overload reports a failing
    // check there instead of throwing, and such a path counts as absent.
    if (auto path = defaults.string(AppState::lastXSLTPathKey); path && !path->empty()) {
        std::error_code error;
        if (std::filesystem::exists(*path, error)) setXSLTFileURL(std::filesystem::path(*path));
    }
    // The list is replaced only when entries are stored. Ids are not saved, so each restored entry
    // gets a fresh UUID.
    if (auto entries = appState_.lastXSLTParameterEntries()) {
        parameters_.clear();
        for (auto& entry : *entries)
            parameters_.push_back({Platform::UUID::random(), std::move(entry.name), std::move(entry.value)});
    }
    // A missing or unrecognised stored label selects the built-in processor.
    setSelectedProcessor(fromRawValue<XSLTProcessorChoice>(defaults.string(AppState::lastXSLTProcessorKey).value_or(""))
                             .value_or(XSLTProcessorChoice::builtIn));
    rebuildRows();
    refresh();
}

void XSLTTransformView::saveLastSettings() {
    Platform::UserDefaults& defaults = appState_.userDefaults();
    Platform::DefaultsArray entries;
    for (const auto& parameter : parameters_) {
        // Rows with an empty name are skipped, the same rule runTransform applies, so a blank row
        // is neither sent nor remembered.
        if (parameter.name.empty()) continue;
        Platform::DefaultsDictionary row;
        row.emplace("name", Platform::DefaultsValue(parameter.name));
        row.emplace("value", Platform::DefaultsValue(parameter.value));
        entries.emplace_back(std::move(row));
    }
    try {
        // A path that is not UTF-8 cannot be stored; the earlier one stays.
        if (const auto& url = xsltFileURL()) defaults.set(AppState::lastXSLTPathKey, url->string());
    } catch (const std::invalid_argument&) {
    }
    // The stored list is overwritten on every save, so rows removed in the sheet also disappear
    // from the settings.
    defaults.set(AppState::lastXSLTParamsKey, std::move(entries));
    defaults.set(AppState::lastXSLTProcessorKey, std::string(rawValue(selectedProcessor_)));
}

void XSLTTransformView::addParameter() {
    // The new row has an empty name, so it is neither sent nor saved until a name is typed.
    parameters_.push_back({Platform::UUID::random(), {}, {}});
    rebuildRows();
}

void XSLTTransformView::removeParameter(const Platform::UUID& id) {
    std::erase_if(parameters_, [&](const XSLTParameter& parameter) { return parameter.id == id; });
    rebuildRows();
}

void XSLTTransformView::rebuildRows() {
    // Each row widget is deleted and rebuilt from parameters_. Nothing typed is lost, because the
    // textEdited handlers copy every edit into parameters_ as it happens.
    for (QWidget* row : rowWidgets_) delete row;
    rowWidgets_.clear();
    for (const auto& parameter : parameters_) {
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("transformParameterRow"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        auto* name = new QLineEdit(qText(parameter.name), row);
        name->setObjectName(QStringLiteral("parameterName"));
        name->setPlaceholderText(QStringLiteral("name"));
        auto* value = new QLineEdit(qText(parameter.value), row);
        value->setObjectName(QStringLiteral("parameterValue"));
        value->setPlaceholderText(QStringLiteral("value"));
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("parameterRemove"));
        remove->setAutoRaise(true);
        remove->setIcon(QIcon(SharedUI::NodeSymbols::tintedPixmap(SharedUI::NodeSymbols::icon("minus.circle"), 16,
                                                                  devicePixelRatioF(), PanelStyle::red())));
        layout->addWidget(name, 1);
        layout->addWidget(value, 1);
        layout->addWidget(remove);
        // The handlers capture the id rather than an index or a reference, because later adds and
        // removes can shift or reallocate parameters_.
        Platform::UUID id = parameter.id;
        // Builds a handler for one string member through a pointer to member, so name and value
        // edits share one body. On each edit it searches by id and writes to any entry with that
        // id.
        auto field = [this, id](std::string XSLTParameter::*member) {
            return [this, id, member](const QString& text) {
                for (auto& entry : parameters_)
                    if (entry.id == id) entry.*member = text.toStdString();
            };
        };
        // textEdited fires only for user edits, not for the text the constructor put in, so
        // building a row writes nothing back.
        connect(name, &QLineEdit::textEdited, this, field(&XSLTParameter::name));
        connect(value, &QLineEdit::textEdited, this, field(&XSLTParameter::value));
        // The row goes after the click has been handled.
        connect(remove, &QToolButton::clicked, this, [this, id] {
            // Deleting the row inside its own button's clicked emission would destroy the sender
            // mid-signal. Queuing the call on this runs removeParameter later from the event loop.
            QMetaObject::invokeMethod(this, [this, id] { removeParameter(id); }, Qt::QueuedConnection);
        });
        rows_->addWidget(row);
        rowWidgets_.push_back(row);
    }
}

void XSLTTransformView::refresh() {
    // An empty errorMessage_ clears the line, so the reset at the start of a run removes an
    // earlier failure.
    SheetForm::setError(*error_, errorMessage_ ? qText(*errorMessage_) : QString());
    transformButton_->setEnabled(xsltFileURL().has_value() && !isTransforming_);
}

void XSLTTransformView::runTransform() {
    if (!xsltFileURL() || isTransforming_) return;
    // A copy, so the callbacks keep the path even if the picker changes or the sheet is destroyed
    // before the run ends.
    std::filesystem::path xsltURL = *xsltFileURL();
    auto tab = appState_.activeTab();
    // With no active tab, the method returns before any state changes.
    if (!tab) return;
    // Set before any work so a second click cannot start another run. Every later exit must clear
    // it again through fail, finish or the cancelled save prompt.
    isTransforming_ = true;
    errorMessage_.reset();
    refresh();
    // Comes before document.text() is read below, so the input is taken after the tab has
    // synchronised.
    tab->syncEditorToDocument();
    // The settings are saved when a run starts, even if it later fails or is cancelled at the save
    // prompt.
    saveLastSettings();
    appState_.setTransformDiagnostics({});

    std::string stylesheet;
    try {
        stylesheet = AppState::readStylesheet(xsltURL);
    } catch (...) {
        // A failed read goes through fail just like a processor error: the message shows,
        // isTransforming_ clears and the sheet stays open.
        return fail(std::current_exception(), xsltURL);
    }
    TransformEngine::TransformInput::Parameters parameters;
    // A later row of the same name wins.
    for (const auto& parameter : parameters_)
        if (!parameter.name.empty()) parameters[parameter.name] = parameter.value;
    const auto& document = *tab->document();
    std::optional<std::filesystem::path> folder;
    // A document with no fileURL leaves folder empty. A saved /a/b/doc.xml gives /a/b, which is
    // used as the base folder, the save prompt's folder and the output's folder.
    if (document.fileURL()) folder = document.fileURL()->parent_path();
    TransformEngine::TransformInput input{document.text(),     std::move(stylesheet),
                                          std::move(parameters), folder,
                                          document.displayName(), xsltURL.filename().string(),
                                          xsltURL};

    // The run finishes also when the sheet has closed meanwhile: its results belong to
    // the application.
    QPointer<XSLTTransformView> self(this);
    QPointer<AppState> state(&appState_);
    if (selectedProcessor_ == XSLTProcessorChoice::fop) {
        // The suggested name swaps the display name's extension for .pdf, so report.xml suggests
        // report.pdf.
        UserPrompts::SavePanel panel{QStringLiteral("Save the PDF"), QStringLiteral("Save"),
                                     qText(std::filesystem::path(document.displayName()).stem().string() + ".pdf"),
                                     folder};
        auto pdf = appState_.prompts().chooseSaveLocation(panel);
        // Cancelling the save prompt ends the run with no error and enables the button again.
        if (!pdf) {
            isTransforming_ = false;
            return refresh();
        }
        processors_.fop->renderPDF(
            std::move(input), *pdf, {},
            [self, state, xsltURL](TransformEngine::Outcome<std::vector<TransformDiagnostic>> outcome) {
                // If the application state is gone, nothing is reported at all, not even to a
                // sheet that is still open.
                if (!state) return;
                if (!outcome.hasValue()) {
                    // In this branch, a failure that arrives after the sheet has closed is not
                    // passed to the application state.
                    if (self) self->fail(outcome.error(), xsltURL);
                    return;
                }
                // Findings are published only when there are some, even on a successful run.
                if (!outcome.value().empty()) state->publishTransformDiagnostics(outcome.value(), {}, xsltURL);
                if (self) self->finish();
            });
        // Returning here keeps the plain XSLT path below from running as well.
        return;
    }

    // fop returned above, so any choice other than saxon here is builtIn.
    const TransformEngine::XSLTProcessor& processor =
        selectedProcessor_ == XSLTProcessorChoice::saxon ? *processors_.saxon : *appState_.builtInProcessor();
    processor.transform(
        std::move(input), {},
        [self, state, xsltURL, folder](TransformEngine::Outcome<TransformEngine::TransformOutput> outcome) {
            if (!state) return;
            if (!outcome.hasValue()) {
                // When the sheet has closed, the application state reports the error in its place.
                if (self) self->fail(outcome.error(), xsltURL);
                else state->reportTransformError(outcome.error(), xsltURL);
                return;
            }
            // Closed first: a new tab becomes the active one, and a sheet still open
            // then would be withdrawn with its request left standing.
            if (self) self->finish();
            // Runs even when the sheet is gone, as long as the application state still exists.
            state->showTransformOutput(std::move(outcome).value(), xsltURL, folder);
        });
}

// Every error sets errorMessage_. Only a TransformError of kind transformFailed also publishes its
// diagnostics and failed accesses. Rethrowing is how the exception_ptr's type is tested, and the
// catch-all silently drops every other type.
void XSLTTransformView::fail(const std::exception_ptr& error, const std::optional<std::filesystem::path>& xsltURL) {
    errorMessage_ = AppState::transformErrorDescription(error);
    try {
        std::rethrow_exception(error);
    } catch (const TransformError& failure) {
        if (failure.kind() == TransformError::Kind::transformFailed)
            appState_.publishTransformDiagnostics(failure.diagnostics(), failure.failedAccesses(), xsltURL);
    } catch (...) {
    }
    isTransforming_ = false;
    refresh();
}

void XSLTTransformView::finish() {
    // accept closes the sheet with an accepted result. The flag reset and refresh still follow, so
    // the object is consistent if it is shown again.
    accept();
    isTransforming_ = false;
    refresh();
}

} // namespace App
