#pragma once

#include "App/State/AppStateTypes.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ProjectEngine/ProjectItem.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace App {

class AppState;
class SegmentedControl;

// The sources of the file picker's sheet, in tab order.
enum class FilePickerTab { project, openDocuments, browse };

template <> struct RawValues<FilePickerTab> {
    static constexpr std::array<std::pair<FilePickerTab, std::string_view>, 3> cases{{
        {FilePickerTab::project, "Project"},
        {FilePickerTab::openDocuments, "Open Documents"},
        {FilePickerTab::browse, "Browse"},
    }};
};

// What an embedder asks of the file picker: which files count as matching, and the
// texts of the field, its sheet and the open panel.
struct FilePickerConfiguration {
    std::set<std::string> allowedExtensions; // lower case, without the dot
    QString sheetTitle;
    QString placeholderText;
    QString filterLabel;
    QString browseTitle;
    // The extensions the open panel offers first, in order; it accepts any file.
    std::vector<std::string> browseExtensions;
};

// The file picker's sheet: one file chosen from the open project, the other open
// documents or the file system. It reads the application state and writes nothing
// but the choice it hands back.
class ProjectFilePickerSheet : public QDialog {
    Q_OBJECT
public:
    struct OpenDocItem {
        std::string name;
        std::filesystem::path url;
        std::string icon;
        std::string detail; // the name of the folder holding the file
        friend bool operator==(const OpenDocItem&, const OpenDocItem&) = default;
    };

    // `selection` starts as the field's choice.
    ProjectFilePickerSheet(AppState& appState, const FilePickerConfiguration& configuration,
                           std::optional<std::filesystem::path> selection, QWidget* parent = nullptr);
    ~ProjectFilePickerSheet() override;

    // The symbol of a file by its lower-case extension.
    static std::string iconName(std::string_view extension);
    // Whether the path's lower-cased extension is one of `allowed`.
    static bool matches(std::string_view path, const std::set<std::string>& allowed);
    // A file that matches; a group with a matching file at some depth below it.
    static bool matches(const ProjectEngine::ProjectItem& item, const std::set<std::string>& allowed);
    // The items the lists show at one level: all of them, or with the filter only the
    // matching ones; order kept.
    static std::vector<const ProjectEngine::ProjectItem*> visibleItems(const std::vector<ProjectEngine::ProjectItem>& items,
                                                                       const std::set<std::string>& allowed, bool filter);
    // The saved documents of the tabs other than the active one, in tab order; with
    // the filter only the matching ones.
    static std::vector<OpenDocItem> openDocItems(const AppState& appState, const std::set<std::string>& allowed,
                                                 bool filter);

    FilePickerTab selectedTab() const { return selectedTab_; }
    void setSelectedTab(FilePickerTab tab);
    bool filterByType() const { return filterByType_; }
    void setFilterByType(bool filter);
    const std::optional<std::filesystem::path>& selection() const { return selection_; }
    // The file committed by "Select" or the open panel; none while nothing was.
    const std::optional<std::filesystem::path>& chosenURL() const { return chosenURL_; }

    SegmentedControl* tabPicker() const { return tabPicker_; }
    QTreeWidget* projectTree() const { return projectTree_; }
    QListWidget* documentList() const { return documentList_; }
    QPushButton* selectButton() const { return selectButton_; }
    QPushButton* browseButton() const { return browseButton_; }
    // The texts of the empty-state block shown now, when one is.
    QStringList emptyState() const;

private:
    void rebuild();
    void rebuildProject();
    void rebuildDocuments();
    void fillGroup(QTreeWidgetItem& row, const ProjectEngine::ProjectGroup& group);
    QTreeWidgetItem* makeProjectRow(const ProjectEngine::ProjectItem& item);
    void select();
    void browse();
    void setSelection(std::optional<std::filesystem::path> url);
    QWidget* makeEmptyState(QWidget* parent, QLabel*& symbol, QLabel*& title, QLabel*& message);

    AppState& appState_;
    FilePickerConfiguration configuration_;
    FilePickerTab selectedTab_ = FilePickerTab::project;
    bool filterByType_ = true;
    std::optional<std::filesystem::path> selection_;
    std::optional<std::filesystem::path> chosenURL_;
    // The groups whose rows were built, by row, for building their children on demand.
    std::vector<std::pair<QTreeWidgetItem*, ProjectEngine::ProjectGroup>> groupRows_;

    SegmentedControl* tabPicker_;
    QStackedWidget* pages_;
    QWidget* projectPage_;
    QWidget* projectFilterBar_;
    QCheckBox* projectFilter_;
    QStackedWidget* projectContent_;
    QTreeWidget* projectTree_;
    QWidget* projectEmpty_;
    QLabel* projectEmptySymbol_;
    QLabel* projectEmptyTitle_;
    QLabel* projectEmptyMessage_;
    QWidget* documentsPage_;
    QCheckBox* documentsFilter_;
    QStackedWidget* documentsContent_;
    QListWidget* documentList_;
    QWidget* documentsEmpty_;
    QLabel* documentsEmptySymbol_;
    QLabel* documentsEmptyTitle_;
    QLabel* documentsEmptyMessage_;
    QWidget* browsePage_;
    QPushButton* browseButton_;
    QLabel* selectionLabel_;
    QPushButton* selectButton_;
};

// A form field that holds one chosen file: its name (or a placeholder) and "Choose…",
// which opens the picker's sheet. The field only reads the application state.
class ProjectFilePicker : public QWidget {
    Q_OBJECT
public:
    ProjectFilePicker(AppState& appState, FilePickerConfiguration configuration, QWidget* parent = nullptr);
    ~ProjectFilePicker() override;

    const std::optional<std::filesystem::path>& selectedURL() const { return selectedURL_; }
    // Announces a change only.
    void setSelectedURL(const std::optional<std::filesystem::path>& url);

    // Opens the sheet, window-modal; it writes the choice back when it commits one.
    void presentSheet();
    bool isSheetPresented() const { return sheet_ != nullptr; }
    ProjectFilePickerSheet* sheet() const { return sheet_; }
    QLabel* nameLabel() const { return name_; }
    QPushButton* chooseButton() const { return chooseButton_; }

signals:
    void selectedURLChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    AppState& appState_;
    FilePickerConfiguration configuration_;
    std::optional<std::filesystem::path> selectedURL_;
    QLabel* name_;
    QPushButton* chooseButton_;
    QPointer<ProjectFilePickerSheet> sheet_;
};

} // namespace App
