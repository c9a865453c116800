/*
 * Builds the Diagnostics page as a stack of four pages (hint, progress, valid and the list) and
 * shows one according to the document's validation state. `refresh` runs at construction and on
 * each validation-state change. It sorts the findings of every result into the model, whose vector
 * the row delegate reads by reference. A click or activation on a row moves the editor to that
 * row's line through the navigate callback. A right click opens a menu that copies the row's
 * message.
 */
#include "App/Window/DiagnosticsListView.h"

#include "App/Shell/XMLVimboCommands.h"
#include "App/Window/DiagnosticRowView.h"
#include "App/Window/PanelStyle.h"

#include "SharedUI/NodeSymbols.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace App {

using XMLEngine::Diagnostic;

// The findings in row order, as the list view reads them.
class DiagnosticsModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // The row delegate keeps a reference to this vector, so it must stay the same object for the
    // model's lifetime.
    const std::vector<Diagnostic>& rows() const { return rows_; }

    // A flat list: any valid parent has no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    // Rows are painted by the delegate; these roles serve tooltips and accessibility. The position
    // is an accessible description only when the finding has a line.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || std::size_t(index.row()) >= rows_.size()) return {};
        const Diagnostic& diagnostic = rows_[std::size_t(index.row())];
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
            return QString::fromStdString(diagnostic.message);
        if (role == Qt::AccessibleDescriptionRole && diagnostic.line)
            return locationText(*diagnostic.line, diagnostic.column);
        return {};
    }
    // Move-assignment replaces the contents of the same `rows_` object, so the delegate's
    // reference stays valid. The reset makes views drop their indexes into the old rows.
    void setRows(std::vector<Diagnostic> rows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }

private:
    std::vector<Diagnostic> rows_;
};

namespace {

// Stretches on both sides keep the content in the horizontal middle of the page.
QWidget* centred(QWidget* content, const char* name, QWidget* parent) {
    auto* frame = new QWidget(parent);
    frame->setObjectName(QString::fromUtf8(name));
    auto* layout = new QHBoxLayout(frame);
    layout->addStretch(1);
    layout->addWidget(content);
    layout->addStretch(1);
    return frame;
}

// Drawn in the palette's placeholder colour so it reads as secondary text.
QLabel* quietLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

DiagnosticsListView::DiagnosticsListView(std::shared_ptr<DocumentEngine::Document> document,
                                         NavigateAction onNavigateTo, QWidget* parent)
    : QWidget(parent), document_(std::move(document)), onNavigateTo_(std::move(onNavigateTo)) {
    setObjectName(QStringLiteral("diagnosticsList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_);

    QLabel* hintLabel = quietLabel(hintText(), this);
    hintLabel->setObjectName(QStringLiteral("diagnosticsHintText"));
    hint_ = centred(hintLabel, "diagnosticsHint", pages_);

    auto* progressContent = new QWidget(this);
    auto* progressRow = new QHBoxLayout(progressContent);
    auto* spinner = new QProgressBar(progressContent);
    // A range of 0 to 0 makes the bar an endless busy indicator rather than a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(80);
    progressRow->addWidget(spinner);
    progressRow->addWidget(new QLabel(QStringLiteral("Validating..."), progressContent));
    progress_ = centred(progressContent, "diagnosticsProgress", pages_);

    auto* validContent = new QWidget(this);
    auto* validRow = new QHBoxLayout(validContent);
    validRow->addWidget(new SymbolLabel(
        "checkmark.circle.fill", 16, [](const QPalette&) { return PanelStyle::green(); }, validContent));
    validRow->addWidget(quietLabel(QStringLiteral("Document is valid"), validContent));
    valid_ = centred(validContent, "diagnosticsValid", pages_);

    list_ = new QListView(pages_);
    list_->setObjectName(QStringLiteral("diagnosticsRows"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view lays its rows out again on resize, so heights from the delegate's width-dependent
    // size hints are recomputed.
    list_->setResizeMode(QListView::Adjust);
    // Thousands of findings are laid out a batch at a time, never all before the first.
    list_->setLayoutMode(QListView::Batched);
    list_->setBatchSize(200);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    model_ = new DiagnosticsModel(list_);
    list_->setModel(model_);
    // The model must exist first: the delegate binds to its row vector by reference.
    rowView_ = new DiagnosticRowView(model_->rows(), *list_);
    list_->setItemDelegate(rowView_);
    // A click and an activation both navigate, so the mouse and the keyboard reach the same place.
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { navigate(index.row()); });
    connect(list_, &QListView::activated, this, [this](const QModelIndex& index) { navigate(index.row()); });
    connect(list_, &QListView::customContextMenuRequested, this, &DiagnosticsListView::showContextMenu);

    // The page order in the stack is not used; pages are chosen by widget, not by position.
    for (QWidget* page : {hint_, progress_, valid_, static_cast<QWidget*>(list_)}) pages_->addWidget(page);

    // The connection is held in `observation_`, and only validation-state changes refresh the
    // page. Without a document the page stays on the hint.
    if (document_) {
        observation_ = document_->changed().connect([this](DocumentEngine::Document::Field field) {
            if (field == DocumentEngine::Document::Field::validationState) refresh();
        });
    }
    refresh();
}

DiagnosticsListView::~DiagnosticsListView() = default;

const std::vector<Diagnostic>& DiagnosticsListView::rows() const { return model_->rows(); }

QString DiagnosticsListView::hintText() {
    QKeySequence validate = XMLVimboCommands::shortcut(Command::validateWellFormed);
    return QStringLiteral("Press %1 to validate").arg(validate.toString(QKeySequence::NativeText));
}

std::vector<Diagnostic>
DiagnosticsListView::sortedDiagnostics(const std::vector<XMLEngine::ValidationResult>& results) {
    std::vector<Diagnostic> all;
    for (const auto& result : results) all.insert(all.end(), result.diagnostics.begin(), result.diagnostics.end());
    auto key = [](const Diagnostic& diagnostic) {
        return std::pair(diagnostic.line.value_or(std::numeric_limits<std::int64_t>::max()),
                         diagnostic.column.value_or(0));
    };
    std::stable_sort(all.begin(), all.end(), [&](const Diagnostic& a, const Diagnostic& b) { return key(a) < key(b); });
    return all;
}

// The model is reset on every call. While validating, or with no current result, the list is
// emptied and no stale findings remain. A ready result with no findings shows the valid page.
void DiagnosticsListView::refresh() {
    const auto* state = document_ ? &document_->validationState() : nullptr;
    std::vector<Diagnostic> rows;
    if (state && state->isReady()) {
        rows = sortedDiagnostics(*state->value());
        display_ = rows.empty() ? Display::valid : Display::list;
    } else if (state && state->isComputing()) {
        display_ = Display::progress;
    } else {
        display_ = Display::hint;
    }
    model_->setRows(std::move(rows));
    switch (display_) {
    case Display::hint: pages_->setCurrentWidget(hint_); break;
    case Display::progress: pages_->setCurrentWidget(progress_); break;
    case Display::valid: pages_->setCurrentWidget(valid_); break;
    case Display::list: pages_->setCurrentWidget(list_); break;
    }
}

// Does nothing for a row out of range, when there is no callback, or when the finding has no line.
void DiagnosticsListView::navigate(int row) const {
    if (row < 0 || std::size_t(row) >= rows().size() || !onNavigateTo_) return;
    const Diagnostic& diagnostic = rows()[std::size_t(row)];
    if (diagnostic.line) onNavigateTo_(*diagnostic.line, diagnostic.column);
}

// Opens only over a row. The menu deletes itself when closed and opens without blocking, at the
// click's viewport position mapped to screen coordinates.
void DiagnosticsListView::showContextMenu(QPoint position) {
    QModelIndex index = list_->indexAt(position);
    if (!index.isValid() || std::size_t(index.row()) >= rows().size()) return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("diagnosticMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A copy: the rows may be replaced while the menu is open.
    Diagnostic diagnostic = rows()[std::size_t(index.row())];
    menu->addAction(SharedUI::NodeSymbols::icon("doc.on.doc"), QStringLiteral("Copy Message"),
                    [diagnostic] { DiagnosticRowView::copyMessage(diagnostic); });
    menu->popup(list_->viewport()->mapToGlobal(position));
}

} // namespace App
