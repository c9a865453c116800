#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <array>
#include <bitset>
#include <functional>
#include <initializer_list>

class QWidget;

namespace App {

class AppState;

// The eight sheets a document window presents. A command, toolbar item or workflow
// requests one by setting its flag in the application state; the window whose tab is
// the active tab presents it, window-modal, and the sheet clears the flag when it
// closes.
class DocumentSheets : public QObject {
    Q_OBJECT
public:
    enum class Sheet {
        transform,
        generator,
        newDocument,
        schemaLocation,
        saveAsTemplate,
        manageTemplates,
        encoding,
        newProject,
    };
    struct Entry {
        Sheet sheet;
        const char* name; // the sheet's objectName
        const char* title;
        bool (AppState::*isPresented)() const;
        void (AppState::*setPresented)(bool);
        void (AppState::*presentedChanged)();
    };
    // In the order the window attaches them.
    static const std::array<Entry, 8>& entries();

    // The sheet's content, parented to `parent`.
    static QDialog* makeSheet(Sheet sheet, AppState& appState, QWidget* parent);

    // Presents the sheets of `window`, the content of the window that shows a tab;
    // `isActiveTab` tells whether that tab is the active one.
    DocumentSheets(AppState& appState, QWidget& window, std::function<bool()> isActiveTab);
    // Presents only `sheets` for `window` (the welcome window has one sheet of its own).
    DocumentSheets(AppState& appState, QWidget& window, std::function<bool()> isActiveTab,
                   std::initializer_list<Sheet> sheets);
    ~DocumentSheets() override;

    // The sheet shown now, or none.
    QDialog* presented(Sheet sheet) const { return presented_[static_cast<std::size_t>(sheet)]; }
    // Whether the sheet is to be shown: its flag is set and the tab is the active one
    // (for the schema-location sheet also: there is an assignment to edit).
    bool isRequested(Sheet sheet) const;
    // Shows and dismisses sheets to match the requests.
    void refresh();

    // After the new-project sheet closed: the project the sheet asked for is created
    // on the next turn of the main queue, and its pending kind and name are cleared.
    static void createPendingProject(AppState& appState);

private:
    void present(const Entry& entry);
    void dismiss(const Entry& entry);
    void sheetFinished(const Entry& entry);
    void forget(const Entry& entry);
    void sheetDidClose(const Entry& entry);

    AppState& appState_;
    QWidget& window_;
    std::function<bool()> isActiveTab_;
    std::array<QPointer<QDialog>, 8> presented_;
    std::bitset<8> presents_;
};

} // namespace App
