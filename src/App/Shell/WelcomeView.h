#pragma once

#include "App/Sheets/TemplateTabSelector.h"

#include <QScrollArea>

#include <cstddef>
#include <filesystem>
#include <optional>

class QLabel;
class QPushButton;

namespace App {

class AppState;
class DocumentSheets;
class TemplateGallery;
class RecentList;

// The page of the welcome window, top to bottom: the program's icon and name; a
// gallery of document templates (the built-in ones, or the user's custom ones) that
// each start a new document; the recent documents with "Open..."; the recent projects
// with "New" and "Open...". Every action goes to the application state, which closes
// the welcome window once it shows a document or has loaded a project; the page never
// closes its window itself.
//
// What the page lists follows the state (custom templates, recent documents and
// projects). Its own state is the template group shown and the last failure to open a
// recent project. It presents the new-project sheet while the state asks for it, and
// the project chosen there is created after the sheet has closed.
class WelcomeView : public QScrollArea {
    Q_OBJECT
public:
    using Path = std::filesystem::path;

    static constexpr int galleryColumnCount = 5;
    static constexpr int galleryColumnWidth = 100;
    static constexpr int gallerySpacing = 16;
    static constexpr int galleryWidth =
        galleryColumnCount * galleryColumnWidth + (galleryColumnCount - 1) * gallerySpacing;
    static constexpr int galleryHeight = 288;
    static constexpr int templateCardWidth = 90;
    static constexpr int templateCardHeight = 80;
    static constexpr std::size_t maximumRecentDocumentRows = 8;

    explicit WelcomeView(AppState& appState, QWidget* parent = nullptr);
    ~WelcomeView() override;

    TemplateTab selectedTab() const;
    void setSelectedTab(TemplateTab tab);
    // Why the last attempt to open a recent project failed.
    const std::optional<QString>& projectError() const { return projectError_; }
    DocumentSheets& sheets() const { return *sheets_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeNewDocumentSection();
    QWidget* makeRecentDocumentsSection();
    QWidget* makeProjectsSection();
    // The semantic text styles, again after the palette changed.
    void applyStyles();

    void refreshRecentDocuments();
    void refreshRecentProjects();

    void openDocumentPanel();
    void clearRecentDocuments();
    void clearRecentProjects();
    void openRecentProject(const Path& folder);

    AppState& appState_;
    std::optional<QString> projectError_;
    DocumentSheets* sheets_;

    QLabel* icon_;
    QLabel* title_;
    QLabel* newDocumentHeader_;
    TemplateGallery* gallery_;
    QLabel* recentDocumentsHeader_;
    QPushButton* clearRecentDocuments_;
    QLabel* noRecentDocuments_;
    RecentList* recentDocuments_;
    QLabel* projectsHeader_;
    QPushButton* clearRecentProjects_;
    QLabel* noRecentProjects_;
    RecentList* recentProjects_;
    QLabel* projectErrorLabel_;
};

} // namespace App
