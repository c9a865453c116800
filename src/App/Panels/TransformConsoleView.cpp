#include "App/Panels/TransformConsoleView.h"

#include "App/Window/DiagnosticRowView.h"
#include "App/Window/PanelStyle.h"

#include "SharedUI/NodeSymbols.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace App {

namespace {

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

XMLEngine::Diagnostic::Severity severity(TransformEngine::TransformDiagnostic::Severity severity) {
    switch (severity) {
    case TransformEngine::TransformDiagnostic::Severity::error: return XMLEngine::Diagnostic::Severity::error;
    case TransformEngine::TransformDiagnostic::Severity::warning: return XMLEngine::Diagnostic::Severity::warning;
    case TransformEngine::TransformDiagnostic::Severity::info: return XMLEngine::Diagnostic::Severity::info;
    }
    return XMLEngine::Diagnostic::Severity::error;
}

} // namespace

TransformConsoleView::TransformConsoleView(std::vector<TransformEngine::TransformDiagnostic> diagnostics,
                                           NavigateAction onNavigateTo, OpenStylesheetAction onOpenXSLTAndNavigate,
                                           QWidget* parent)
    : QWidget(parent), diagnostics_(std::move(diagnostics)), onNavigateTo_(std::move(onNavigateTo)),
      onOpenXSLTAndNavigate_(std::move(onOpenXSLTAndNavigate)) {
    setObjectName(QStringLiteral("transformConsole"));
    for (const auto& finding : diagnostics_) {
        rows_.push_back({finding.id, severity(finding.severity), finding.message, finding.line, finding.column,
                         finding.action});
        sourceNames_.push_back(finding.sourceDisplayName);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_);

    empty_ = new QWidget(pages_);
    empty_->setObjectName(QStringLiteral("transformConsoleEmpty"));
    auto* column = new QVBoxLayout(empty_);
    column->addStretch(1);
    column->addWidget(new SymbolLabel("arrow.triangle.2.circlepath", 32, PanelStyle::Label::secondary, empty_), 0,
                      Qt::AlignHCenter);
    auto* title = new QLabel(QStringLiteral("No Transform Output"), empty_);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* description = new QLabel(QStringLiteral("Run an XSLT transform to see results here."), empty_);
    description->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addWidget(description, 0, Qt::AlignHCenter);
    column->addStretch(1);

    list_ = new QListWidget(pages_);
    list_->setObjectName(QStringLiteral("transformRows"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setResizeMode(QListView::Adjust);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    for (const auto& finding : diagnostics_) {
        auto* row = new QListWidgetItem(list_);
        // The whole message as the row's tool tip.
        row->setToolTip(qText(finding.message));
    }
    rowView_ = new DiagnosticRowView(rows_, *list_);
    rowView_->setSourceNames(&sourceNames_);
    list_->setItemDelegate(rowView_);
    pages_->addWidget(empty_);
    pages_->addWidget(list_);
    pages_->setCurrentWidget(diagnostics_.empty() ? empty_ : static_cast<QWidget*>(list_));

    auto rowAction = [this](const QModelIndex& index) {
        if (index.row() >= 0 && std::size_t(index.row()) < diagnostics_.size())
            navigate(diagnostics_[std::size_t(index.row())]);
    };
    connect(list_, &QListWidget::clicked, this, rowAction);
    connect(list_, &QListWidget::activated, this, rowAction);
    connect(list_, &QWidget::customContextMenuRequested, this, &TransformConsoleView::showContextMenu);
}

TransformConsoleView::~TransformConsoleView() = default;

bool TransformConsoleView::isEmptyStateShown() const { return pages_->currentWidget() == empty_; }

void TransformConsoleView::navigate(const TransformEngine::TransformDiagnostic& diagnostic) const {
    if (!diagnostic.line) return;
    if (diagnostic.source == TransformEngine::TransformDiagnostic::Source::xslt && onOpenXSLTAndNavigate_)
        return onOpenXSLTAndNavigate_(*diagnostic.line);
    if (onNavigateTo_) onNavigateTo_(*diagnostic.line, diagnostic.column);
}

void TransformConsoleView::showContextMenu(QPoint position) {
    QModelIndex index = list_->indexAt(position);
    if (!index.isValid() || std::size_t(index.row()) >= rows_.size()) return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("transformMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    XMLEngine::Diagnostic diagnostic = rows_[std::size_t(index.row())];
    menu->addAction(SharedUI::NodeSymbols::icon("doc.on.doc"), QStringLiteral("Copy Message"),
                    [diagnostic] { DiagnosticRowView::copyMessage(diagnostic); });
    menu->popup(list_->viewport()->mapToGlobal(position));
}

} // namespace App
