#pragma once

// The library headers before the engine's: moc cannot read the C++20 headers that the
// engine header would bring in first.
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TransformEngine/TransformDiagnostic.h"
#include "XMLEngine/Diagnostic.h"

class QListWidget;
class QStackedWidget;

namespace App {

class DiagnosticRowView;

// The Transform page of the console: the findings of the last transformation, in the
// order they were published, each with its file and position. Clicking a finding
// that has a line goes there: in the stylesheet for its own findings when the
// stylesheet is known, else in the transformed document. The page holds no state; the
// console builds it anew from the application state.
class TransformConsoleView : public QWidget {
    Q_OBJECT
public:
    using NavigateAction = std::function<void(std::int64_t line, std::optional<std::int64_t> column)>;
    using OpenStylesheetAction = std::function<void(std::int64_t line)>;

    TransformConsoleView(std::vector<TransformEngine::TransformDiagnostic> diagnostics, NavigateAction onNavigateTo,
                         OpenStylesheetAction onOpenXSLTAndNavigate, QWidget* parent = nullptr);
    ~TransformConsoleView() override;

    // The row action for one finding.
    void navigate(const TransformEngine::TransformDiagnostic& diagnostic) const;

    const std::vector<TransformEngine::TransformDiagnostic>& diagnostics() const { return diagnostics_; }
    bool isEmptyStateShown() const;
    QListWidget* list() const { return list_; }
    DiagnosticRowView* rowView() const { return rowView_; }

private:
    void showContextMenu(QPoint position);

    std::vector<TransformEngine::TransformDiagnostic> diagnostics_;
    // The findings as the shared row drawing takes them, and their files.
    std::vector<XMLEngine::Diagnostic> rows_;
    std::vector<std::optional<std::string>> sourceNames_;
    NavigateAction onNavigateTo_;
    OpenStylesheetAction onOpenXSLTAndNavigate_;
    QStackedWidget* pages_;
    QWidget* empty_;
    QListWidget* list_;
    DiagnosticRowView* rowView_;
};

} // namespace App
