#pragma once

#include "App/State/AppStateTypes.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

class QToolButton;
class QVBoxLayout;

namespace App {

class AppState;
class DocumentTab;
class SegmentedControl;

// The console at the bottom of a document window, for one tab: a header whose page
// picker (Diagnostics, XPath, Transform) and close button write the tab's console
// page and visibility, over the page the tab names. Which page shows and whether the
// console shows at all belong to the tab, so that workflows can open it on a page and
// each tab keeps its own.
//
// A page lives while it is shown: leaving it or closing the console drops it with
// whatever it held, and it is built anew when it comes back. Every page moves the
// editor of the console's own tab through navigateEditor.
class ConsoleView : public QWidget {
    Q_OBJECT
public:
    // The page picker's fixed width, in points.
    static constexpr int pickerWidth = 200;

    ConsoleView(AppState& appState, std::shared_ptr<DocumentTab> tab, QWidget* parent = nullptr);
    ~ConsoleView() override;

    // Asks the tab's editor to put the caret on the line, at the column when there is
    // one (a request without a column clears an earlier one).
    void navigateEditor(std::int64_t line, std::optional<std::int64_t> column);
    // Opens the stylesheet of the last transformation (or brings its tab forward) and
    // asks its editor for the line. A stylesheet that cannot be opened is logged and
    // nothing else happens.
    void openStylesheet(const std::filesystem::path& url, std::int64_t line);

    SegmentedControl* pagePicker() const { return picker_; }
    QToolButton* closeButton() const { return closeButton_; }
    // The page shown; none while the console is hidden.
    QWidget* page() const { return page_; }

private:
    void consoleTabChanged();
    void rebuildPage();
    QWidget* makePage(ConsoleTab page);

    AppState& appState_;
    std::shared_ptr<DocumentTab> tab_;
    SegmentedControl* picker_;
    QToolButton* closeButton_;
    QVBoxLayout* layout_;
    QPointer<QWidget> page_;
};

} // namespace App
