#pragma once

#include "DocumentEngine/Document.h"

#include "XMLEngine/ValidationResult.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QListView;
class QStackedWidget;

namespace App {

class DiagnosticRowView;
class DiagnosticsModel;

// The Diagnostics page of the console: the validation findings of one document. It
// shows a hint while the document has no current validation (none run yet, the text
// changed since, or the run failed), "Validating..." while one runs, "Document is
// valid" when the validators found nothing, and otherwise one row per finding in
// order of position. Clicking a row that has a line asks to move the editor there;
// every row's context menu offers "Copy Message". The page follows the document's
// validation state and keeps nothing of its own.
class DiagnosticsListView : public QWidget {
    Q_OBJECT
public:
    using NavigateAction = std::function<void(std::int64_t line, std::optional<std::int64_t> column)>;
    enum class Display { hint, progress, valid, list };

    DiagnosticsListView(std::shared_ptr<DocumentEngine::Document> document, NavigateAction onNavigateTo,
                        QWidget* parent = nullptr);
    ~DiagnosticsListView() override;

    // The findings of every result, in result order and then reported order, sorted
    // stably by line and column: a finding without a line after all that have one, a
    // missing column as 0.
    static std::vector<XMLEngine::Diagnostic>
    sortedDiagnostics(const std::vector<XMLEngine::ValidationResult>& results);
    // "Press Ctrl+Shift+W to validate", with the Validate Well-Formed command's key as
    // this desktop writes it.
    static QString hintText();

    Display display() const { return display_; }
    // The findings the rows show, in row order.
    const std::vector<XMLEngine::Diagnostic>& rows() const;
    QListView* list() const { return list_; }
    DiagnosticRowView* rowView() const { return rowView_; }

private:
    void refresh();
    void navigate(int row) const;
    void showContextMenu(QPoint position);

    std::shared_ptr<DocumentEngine::Document> document_;
    NavigateAction onNavigateTo_;
    Display display_ = Display::hint;
    QStackedWidget* pages_;
    QWidget* hint_;
    QWidget* progress_;
    QWidget* valid_;
    QListView* list_;
    DiagnosticsModel* model_;
    DiagnosticRowView* rowView_;
    Platform::Signal<DocumentEngine::Document::Field>::Connection observation_;
};

} // namespace App
