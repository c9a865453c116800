/*
 * Builds a form field that shows one chosen file, and the dialog sheet it opens to choose that
 * file from the current project's item tree, the documents open in other tabs, or the system open
 * panel. The field creates the sheet with its current URL as the starting selection. When the
 * sheet finishes, the field copies the sheet's chosenURL into itself only if one was committed.
 * Inside the sheet, the tab picker, the stacked pages and the two filter check boxes all work
 * through selectedTab_, filterByType_ and selection_. rebuild() refills both lists from AppState
 * whenever the filter or the application state changes. Project group rows get their children only
 * when first expanded, and groupRows_ maps each group row to its group.
 */
#include "App/Project/ProjectFilePicker.h"

#include "App/State/AppState.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/PanelStyle.h"
#include "App/Window/SegmentedControl.h"

#include "DocumentEngine/Document.h"

#include "SharedUI/NodeSymbols.h"

#include "Platform/Paths.h"
#include "Platform/Unicode.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace App {

namespace {

// Converts by explicit length, so a string_view that is not null-terminated is read only up to its
// size.
QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
QString qPath(const std::filesystem::path& path) { return qText(path.string()); }

// Data role under which each file row keeps its full path as a QString. Group rows never set it,
// so an invalid value there marks a row that cannot stand for a file.
constexpr int urlRole = Qt::UserRole + 1;

QFont headlineFont(const QFont& base) {
    QFont font = base;
    font.setBold(true);
    return font;
}

// Symbols are tinted with the widget's placeholder-text colour and rendered at its device pixel
// ratio; side is in logical pixels and defaults to 16.
QIcon symbol(std::string_view name, const QWidget& widget, int side = 16) {
    return QIcon(SharedUI::NodeSymbols::tintedPixmap(SharedUI::NodeSymbols::icon(name), side, widget.devicePixelRatioF(),
                                                     widget.palette().color(QPalette::PlaceholderText)));
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The text after the last dot of the last path component, lower-cased; empty
// without one.
std::string pathExtension(std::string_view path) {
    // Only '/' separates components. For "dir.d/a.XSL" the name is "a.XSL", the dot is at 1 and
    // the result is "xsl". For "dir.d/README" the name has no dot, so the directory's dot is never
    // taken.
    std::string_view name = path.substr(path.find_last_of('/') == std::string_view::npos ? 0 : path.find_last_of('/') + 1);
    std::size_t dot = name.find_last_of('.');
    // A name that is only a dot and what follows ("." or ".profile") has no extension.
    if (dot == std::string_view::npos || dot == 0) return {};
    return Platform::Unicode::lowercased(name.substr(dot + 1));
}

} // namespace

// ---- the sheet --------------------------------------------------------------------

std::string ProjectFilePickerSheet::iconName(std::string_view extension) {
    // An unknown or empty extension falls back to the generic "doc" symbol. These pairs are those
    // of ProjectItemRow::fileSymbol, plus "fo".
    if (extension == "xml" || extension == "fo") return "doc.text";
    if (extension == "xsd") return "doc.badge.gearshape";
    if (extension == "xsl" || extension == "xslt") return "arrow.triangle.branch";
    if (extension == "html" || extension == "xhtml") return "globe";
    if (extension == "svg") return "photo";
    if (extension == "dtd") return "list.bullet.rectangle";
    return "doc";
}

// The comparison is exact on the lower-cased extension, so `allowed` must hold lower-case entries
// without the dot: "xsl" matches "a.XSL", but ".xsl" matches nothing.
bool ProjectFilePickerSheet::matches(std::string_view path, const std::set<std::string>& allowed) {
    return allowed.contains(pathExtension(path));
}

bool ProjectFilePickerSheet::matches(const ProjectEngine::ProjectItem& item, const std::set<std::string>& allowed) {
    // Groups may nest deeper than the call stack allows: an explicit stack, depth
    // first, ending at the first matching file.
    std::vector<const ProjectEngine::ProjectItem*> pending{&item};
    while (!pending.empty()) {
        const ProjectEngine::ProjectItem* next = pending.back();
        pending.pop_back();
        // An item whose file() is null is taken to be a group; a file answers for itself and never
        // descends.
        if (const auto* file = next->file()) {
            if (matches(file->relativePath, allowed)) return true;
            continue;
        }
        const auto& children = next->group()->children;
        // Children are pushed in reverse so they pop in their own order. For group A holding group
        // B {x.txt} and then y.xsl, with allowed {"xsl"}: A pushes y.xsl, then B; B is popped and
        // pushes x.txt; x.txt fails; y.xsl matches.
        for (auto child = children.rbegin(); child != children.rend(); ++child) pending.push_back(&*child);
    }
    return false;
}

// Returns pointers into `items`, so the result is only valid while that vector is unchanged. With
// the filter off, even an empty group is kept; with it on, a group with no matching file below it
// is dropped.
std::vector<const ProjectEngine::ProjectItem*>
ProjectFilePickerSheet::visibleItems(const std::vector<ProjectEngine::ProjectItem>& items,
                                     const std::set<std::string>& allowed, bool filter) {
    std::vector<const ProjectEngine::ProjectItem*> visible;
    for (const auto& item : items)
        if (!filter || matches(item, allowed)) visible.push_back(&item);
    return visible;
}

std::vector<ProjectFilePickerSheet::OpenDocItem>
ProjectFilePickerSheet::openDocItems(const AppState& appState, const std::set<std::string>& allowed, bool filter) {
    std::vector<OpenDocItem> items;
    // Tabs whose document has no file URL (never saved) are skipped, as is the active tab. With no
    // active tab, every saved tab qualifies.
    for (const auto& tab : appState.tabs()) {
        const auto& url = tab->document()->fileURL();
        if (!url) continue;
        if (appState.activeTabID() && *appState.activeTabID() == tab->id()) continue;
        std::string path = url->string();
        if (filter && !matches(path, allowed)) continue;
        // The detail is the name of the holding folder: "/work/styles/main.xsl" gives the name
        // "main.xsl" via displayName, the symbol "arrow.triangle.branch" and the detail "styles".
        items.push_back({tab->document()->displayName(), *url, iconName(pathExtension(path)),
                         url->parent_path().filename().string()});
    }
    return items;
}

ProjectFilePickerSheet::ProjectFilePickerSheet(AppState& appState, const FilePickerConfiguration& configuration,
                                               std::optional<std::filesystem::path> selection, QWidget* parent)
    : QDialog(parent), appState_(appState), configuration_(configuration), selection_(std::move(selection)) {
    setObjectName(QStringLiteral("projectFilePickerSheet"));
    setWindowTitle(configuration_.sheetTitle);
    setFixedSize(420, 400);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* title = new QLabel(configuration_.sheetTitle, this);
    title->setFont(headlineFont(font()));
    title->setAlignment(Qt::AlignCenter);
    title->setContentsMargins(0, 16, 0, 12);
    layout->addWidget(title);

    QStringList labels;
    // Labels follow the enum's declaration order, so a label's index equals int(FilePickerTab).
    // Both the picker and pages_ are switched by that integer.
    for (FilePickerTab tab : allCases<FilePickerTab>()) labels << qText(rawValue(tab));
    tabPicker_ = new SegmentedControl(labels, this);
    tabPicker_->setObjectName(QStringLiteral("filePickerTabs"));
    auto* pickerRow = new QHBoxLayout();
    pickerRow->setContentsMargins(20, 0, 20, 12);
    pickerRow->addWidget(tabPicker_);
    layout->addLayout(pickerRow);
    layout->addWidget(divider(this));

    pages_ = new QStackedWidget(this);
    // Each list page gets its own check box, and both feed setFilterByType. The box is returned
    // through the reference so the caller's member points at it.
    auto makeFilterBar = [this](QWidget* page, QCheckBox*& box) {
        auto* bar = new QWidget(page);
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(16, 8, 16, 8);
        box = new QCheckBox(configuration_.filterLabel, bar);
        box->setFont(PanelStyle::captionFont(font()));
        row->addWidget(box);
        row->addStretch(1);
        connect(box, &QCheckBox::toggled, this, &ProjectFilePickerSheet::setFilterByType);
        return bar;
    };

    projectPage_ = new QWidget(pages_);
    auto* projectLayout = new QVBoxLayout(projectPage_);
    projectLayout->setContentsMargins(0, 0, 0, 0);
    projectLayout->setSpacing(0);
    // The filter bar and its divider sit in one container so rebuildProject can hide both at once
    // when there is no project.
    projectFilterBar_ = new QWidget(projectPage_);
    auto* filterColumn = new QVBoxLayout(projectFilterBar_);
    filterColumn->setContentsMargins(0, 0, 0, 0);
    filterColumn->setSpacing(0);
    filterColumn->addWidget(makeFilterBar(projectFilterBar_, projectFilter_));
    filterColumn->addWidget(divider(projectFilterBar_));
    projectLayout->addWidget(projectFilterBar_);
    // Holds the tree and the empty-state block; rebuildProject picks which one shows.
    projectContent_ = new QStackedWidget(projectPage_);
    projectTree_ = new QTreeWidget(projectContent_);
    projectTree_->setObjectName(QStringLiteral("filePickerProjectTree"));
    projectTree_->setHeaderHidden(true);
    projectTree_->setFrameShape(QFrame::NoFrame);
    projectTree_->setTextElideMode(Qt::ElideMiddle);
    projectEmpty_ = makeEmptyState(projectContent_, projectEmptySymbol_, projectEmptyTitle_, projectEmptyMessage_);
    projectContent_->addWidget(projectTree_);
    projectContent_->addWidget(projectEmpty_);
    projectLayout->addWidget(projectContent_, 1);

    documentsPage_ = new QWidget(pages_);
    auto* documentsLayout = new QVBoxLayout(documentsPage_);
    documentsLayout->setContentsMargins(0, 0, 0, 0);
    documentsLayout->setSpacing(0);
    documentsLayout->addWidget(makeFilterBar(documentsPage_, documentsFilter_));
    documentsLayout->addWidget(divider(documentsPage_));
    documentsContent_ = new QStackedWidget(documentsPage_);
    documentList_ = new QListWidget(documentsContent_);
    documentList_->setObjectName(QStringLiteral("filePickerDocumentList"));
    documentList_->setFrameShape(QFrame::NoFrame);
    documentList_->setTextElideMode(Qt::ElideMiddle);
    documentsEmpty_ =
        makeEmptyState(documentsContent_, documentsEmptySymbol_, documentsEmptyTitle_, documentsEmptyMessage_);
    documentsContent_->addWidget(documentList_);
    documentsContent_->addWidget(documentsEmpty_);
    documentsLayout->addWidget(documentsContent_, 1);

    // The browse page has no list and no filter; it only offers the open panel.
    browsePage_ = new QWidget(pages_);
    auto* browseLayout = new QVBoxLayout(browsePage_);
    browseLayout->setSpacing(16);
    browseLayout->addStretch(1);
    auto* browseSymbol = new QLabel(browsePage_);
    browseSymbol->setPixmap(symbol("folder.badge.plus", *this, 48).pixmap(48, 48));
    browseSymbol->setAlignment(Qt::AlignCenter);
    auto* browseText = new QLabel(tr("Browse your files to find a document."), browsePage_);
    browseText->setAlignment(Qt::AlignCenter);
    browseText->setForegroundRole(QPalette::PlaceholderText);
    browseButton_ = new QPushButton(tr("Browse\u2026"), browsePage_);
    browseButton_->setObjectName(QStringLiteral("filePickerBrowseButton"));
    browseButton_->setAutoDefault(false);
    browseLayout->addWidget(browseSymbol);
    browseLayout->addWidget(browseText);
    browseLayout->addWidget(browseButton_, 0, Qt::AlignHCenter);
    browseLayout->addStretch(1);

    // Pages are inserted in FilePickerTab order (project, openDocuments, browse), because they are
    // selected by int(tab).
    pages_->addWidget(projectPage_);
    pages_->addWidget(documentsPage_);
    pages_->addWidget(browsePage_);
    layout->addWidget(pages_, 1);
    layout->addWidget(divider(this));

    auto* footer = new QHBoxLayout();
    footer->setContentsMargins(16, 16, 16, 16);
    selectionLabel_ = new QLabel(this);
    selectionLabel_->setObjectName(QStringLiteral("filePickerSelection"));
    selectionLabel_->setFont(PanelStyle::captionFont(font()));
    selectionLabel_->setForegroundRole(QPalette::PlaceholderText);
    selectionLabel_->setMaximumWidth(220);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("filePickerCancelButton"));
    cancel->setAutoDefault(false);
    selectButton_ = new QPushButton(tr("Select"), this);
    selectButton_->setObjectName(QStringLiteral("filePickerSelectButton"));
    selectButton_->setDefault(true);
    footer->addWidget(selectionLabel_);
    footer->addStretch(1);
    footer->addWidget(cancel);
    footer->addWidget(selectButton_);
    layout->addLayout(footer);

    // Indexes outside the enum's range, such as -1 for no selection, are ignored.
    connect(tabPicker_, &SegmentedControl::currentChanged, this, [this](int index) {
        auto tabs = allCases<FilePickerTab>();
        if (index >= 0 && std::size_t(index) < tabs.size()) setSelectedTab(tabs[std::size_t(index)]);
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(selectButton_, &QPushButton::clicked, this, &ProjectFilePickerSheet::select);
    connect(browseButton_, &QPushButton::clicked, this, &ProjectFilePickerSheet::browse);
    // Moving onto a group row, which has no urlRole data, leaves the current selection as it is.
    connect(projectTree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* row) {
        if (row && row->data(0, urlRole).isValid())
            setSelection(std::filesystem::path(row->data(0, urlRole).toString().toStdString()));
    });
    connect(projectTree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* row) {
        // A group's rows are made the first time it opens.
        auto found = std::find_if(groupRows_.begin(), groupRows_.end(), [&](const auto& entry) { return entry.first == row; });
        if (found != groupRows_.end() && row->childCount() == 0) fillGroup(*row, found->second);
    });
    connect(documentList_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* row) {
        // Every document row carries urlRole, so no validity check is needed.
        if (row) setSelection(std::filesystem::path(row->data(urlRole).toString().toStdString()));
    });
    // The lists follow the application state while the sheet is open.
    connect(&appState_, &AppState::currentProjectChanged, this, &ProjectFilePickerSheet::rebuild);
    connect(&appState_, &AppState::projectResolverChanged, this, &ProjectFilePickerSheet::rebuild);
    connect(&appState_, &AppState::tabsChanged, this, &ProjectFilePickerSheet::rebuild);
    connect(&appState_, &AppState::activeTabIDChanged, this, &ProjectFilePickerSheet::rebuild);

    // Without a project, the sheet opens on Open Documents instead of the default Project tab.
    if (!appState_.currentProject()) selectedTab_ = FilePickerTab::openDocuments;
    {
        // Signals are blocked so that seeding the controls does not re-enter setFilterByType or
        // setSelectedTab. For the same reason, pages_ is switched by hand just below.
        const QSignalBlocker quiet1(projectFilter_), quiet2(documentsFilter_), quiet3(tabPicker_);
        projectFilter_->setChecked(filterByType_);
        documentsFilter_->setChecked(filterByType_);
        tabPicker_->setCurrentIndex(int(selectedTab_));
    }
    pages_->setCurrentIndex(int(selectedTab_));
    // Enables or disables Select and fills the footer label to match the incoming selection.
    setSelection(selection_);
    rebuild();
}

ProjectFilePickerSheet::~ProjectFilePickerSheet() = default;

// The block's labels are handed back through the references and left blank; each rebuild fills in
// the symbol and texts for whichever empty cause applies.
QWidget* ProjectFilePickerSheet::makeEmptyState(QWidget* parent, QLabel*& symbolLabel, QLabel*& title, QLabel*& message) {
    auto* block = new QWidget(parent);
    auto* column = new QVBoxLayout(block);
    column->setSpacing(12);
    column->addStretch(1);
    symbolLabel = new QLabel(block);
    symbolLabel->setAlignment(Qt::AlignCenter);
    title = new QLabel(block);
    title->setFont(headlineFont(font()));
    title->setForegroundRole(QPalette::PlaceholderText);
    title->setAlignment(Qt::AlignCenter);
    message = new QLabel(block);
    message->setFont(PanelStyle::captionFont(font()));
    message->setForegroundRole(QPalette::PlaceholderText);
    message->setAlignment(Qt::AlignCenter);
    column->addWidget(symbolLabel);
    column->addWidget(title);
    column->addWidget(message);
    column->addStretch(1);
    return block;
}

// The picker's signal is blocked because setting its index would otherwise emit currentChanged and
// call back into this method.
void ProjectFilePickerSheet::setSelectedTab(FilePickerTab tab) {
    selectedTab_ = tab;
    const QSignalBlocker quiet(tabPicker_);
    tabPicker_->setCurrentIndex(int(tab));
    pages_->setCurrentIndex(int(tab));
}

void ProjectFilePickerSheet::setFilterByType(bool filter) {
    // Returning on an unchanged value means a toggle that changes nothing costs no rebuild. The
    // blockers below keep syncing the other box from calling back in.
    if (filter == filterByType_) return;
    filterByType_ = filter;
    // One filter for both tabs.
    const QSignalBlocker quiet1(projectFilter_), quiet2(documentsFilter_);
    projectFilter_->setChecked(filter);
    documentsFilter_->setChecked(filter);
    rebuild();
}

void ProjectFilePickerSheet::setSelection(std::optional<std::filesystem::path> url) {
    selection_ = std::move(url);
    // Select can only be pressed while there is a selection.
    selectButton_->setEnabled(selection_.has_value());
    QString name = selection_ ? qText(selection_->filename().string()) : QString();
    // Long names are cut in the middle to fit the label's 220-pixel maximum, so both the start and
    // the extension stay readable.
    selectionLabel_->setText(selectionLabel_->fontMetrics().elidedText(name, Qt::ElideMiddle, selectionLabel_->maximumWidth()));
    selectionLabel_->setVisible(selection_.has_value());
}

// Both lists are rebuilt even though only one page shows, so switching tabs never needs a refresh.
void ProjectFilePickerSheet::rebuild() {
    rebuildProject();
    rebuildDocuments();
}

// File rows store the path resolved through projectResolver, which must be non-null;
// rebuildProject checks this before building any row. Group rows are made unselectable and get an
// expand indicator before they have children. Each is recorded in groupRows_ with a copy of its
// group, which it needs when first expanded.
QTreeWidgetItem* ProjectFilePickerSheet::makeProjectRow(const ProjectEngine::ProjectItem& item) {
    auto* row = new QTreeWidgetItem();
    if (const auto* file = item.file()) {
        std::filesystem::path url = appState_.projectResolver()->url(file->relativePath);
        row->setText(0, qText(file->displayName()));
        row->setIcon(0, symbol(iconName(pathExtension(file->relativePath)), *this));
        row->setData(0, urlRole, qPath(url));
        return row;
    }
    const ProjectEngine::ProjectGroup& group = *item.group();
    row->setText(0, qText(group.name));
    row->setIcon(0, symbol("folder", *this));
    row->setFlags(row->flags() & ~Qt::ItemIsSelectable);
    row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    groupRows_.emplace_back(row, group);
    return row;
}

void ProjectFilePickerSheet::fillGroup(QTreeWidgetItem& row, const ProjectEngine::ProjectGroup& group) {
    // Filtering applies level by level, just as for the top level.
    for (const auto* child : visibleItems(group.children, configuration_.allowedExtensions, filterByType_))
        row.addChild(makeProjectRow(*child));
}

void ProjectFilePickerSheet::rebuildProject() {
    // Blocking the tree keeps clear() and setCurrentItem from emitting currentItemChanged, so
    // rebuilding never changes selection_.
    const QSignalBlocker quiet(projectTree_);
    projectTree_->clear();
    // The rows in groupRows_ were just deleted by clear(), so the map is emptied with them.
    groupRows_.clear();
    const auto& project = appState_.currentProject();
    // Rows need the resolver to build their paths, so a project without one is treated like no
    // project.
    bool open = project && appState_.projectResolver();
    projectFilterBar_->setVisible(open);
    if (!open) {
        projectEmptySymbol_->setPixmap(symbol("folder.badge.questionmark", *this, 40).pixmap(40, 40));
        projectEmptyTitle_->setText(QStringLiteral("No Project Open"));
        projectEmptyMessage_->setText(QStringLiteral("Open a project to browse its files."));
        projectContent_->setCurrentWidget(projectEmpty_);
        return;
    }
    auto items = visibleItems(project->rootItems, configuration_.allowedExtensions, filterByType_);
    if (items.empty()) {
        projectEmptySymbol_->setPixmap(symbol("doc.on.doc", *this, 40).pixmap(40, 40));
        projectEmptyTitle_->setText(QStringLiteral("No Matching Files"));
        // The message depends on whether the filter could be hiding files.
        projectEmptyMessage_->setText(filterByType_ ? QStringLiteral("Uncheck the filter to see all project files.")
                                                    : QStringLiteral("The project has no files."));
        projectContent_->setCurrentWidget(projectEmpty_);
        return;
    }
    for (const auto* item : items) {
        QTreeWidgetItem* row = makeProjectRow(*item);
        projectTree_->addTopLevelItem(row);
        // Only top-level rows are compared. A selected file inside a group is not marked current,
        // because group children are not built until expanded.
        if (selection_ && row->data(0, urlRole).toString() == qPath(*selection_)) projectTree_->setCurrentItem(row);
    }
    projectContent_->setCurrentWidget(projectTree_);
}

void ProjectFilePickerSheet::rebuildDocuments() {
    // Blocked for the same reason as the project tree: refilling must not change selection_.
    const QSignalBlocker quiet(documentList_);
    documentList_->clear();
    auto items = openDocItems(appState_, configuration_.allowedExtensions, filterByType_);
    if (items.empty()) {
        documentsEmptySymbol_->setPixmap(symbol("doc.on.doc", *this, 40).pixmap(40, 40));
        documentsEmptyTitle_->setText(QStringLiteral("No Matching Documents"));
        documentsEmptyMessage_->setText(filterByType_ ? QStringLiteral("Uncheck the filter or open stylesheet files.")
                                                      : QStringLiteral("Open documents to see them here."));
        documentsContent_->setCurrentWidget(documentsEmpty_);
        return;
    }
    for (const auto& item : items) {
        // Row text is "name — folder"; the tooltip shows the full path.
        auto* row = new QListWidgetItem(symbol(item.icon, *this), qText(item.name) + QStringLiteral("  \u2014  ") +
                                                                      qText(item.detail),
                                        documentList_);
        row->setData(urlRole, qPath(item.url));
        row->setToolTip(qPath(item.url));
        if (selection_ && item.url == *selection_) documentList_->setCurrentItem(row);
    }
    documentsContent_->setCurrentWidget(documentList_);
}

// Returns the title and message of the empty block on the visible tab. The list is empty on the
// Browse tab, or when the tree or list is the page showing.
QStringList ProjectFilePickerSheet::emptyState() const {
    const QStackedWidget* content = selectedTab_ == FilePickerTab::project         ? projectContent_
                                    : selectedTab_ == FilePickerTab::openDocuments ? documentsContent_
                                                                                   : nullptr;
    if (!content || (content->currentWidget() != projectEmpty_ && content->currentWidget() != documentsEmpty_)) return {};
    bool project = content == projectContent_;
    return {(project ? projectEmptyTitle_ : documentsEmptyTitle_)->text(),
            (project ? projectEmptyMessage_ : documentsEmptyMessage_)->text()};
}

// chosenURL_ is set before accept(), so the field's finished handler can read it.
void ProjectFilePickerSheet::select() {
    if (!selection_) return;
    chosenURL_ = selection_;
    accept();
}

// The panel offers browseExtensions first but also accepts any file type. Cancelling it (an empty
// result) leaves the sheet open. Otherwise only the first chosen file counts, and the sheet
// commits it straight away without pressing Select.
void ProjectFilePickerSheet::browse() {
    UserPrompts::OpenPanel panel;
    panel.message = configuration_.browseTitle;
    panel.allowedExtensions = configuration_.browseExtensions;
    panel.allowsOtherFileTypes = true;
    std::vector<std::filesystem::path> chosen = appState_.prompts().chooseFilesToOpen(panel);
    if (chosen.empty()) return;
    setSelection(chosen.front());
    chosenURL_ = chosen.front();
    accept();
}

// ---- the field --------------------------------------------------------------------

ProjectFilePicker::ProjectFilePicker(AppState& appState, FilePickerConfiguration configuration, QWidget* parent)
    : QWidget(parent), appState_(appState), configuration_(std::move(configuration)) {
    setObjectName(QStringLiteral("projectFilePicker"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("filePickerName"));
    // Ignored width keeps a long name from widening the field; refresh elides the name to the
    // width the field actually gets.
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    chooseButton_ = new QPushButton(tr("Choose\u2026"), this);
    chooseButton_->setObjectName(QStringLiteral("filePickerChooseButton"));
    chooseButton_->setAutoDefault(false);
    row->addWidget(name_, 1);
    row->addWidget(chooseButton_);
    connect(chooseButton_, &QPushButton::clicked, this, &ProjectFilePicker::presentSheet);
    // Shows the placeholder, since there is no URL yet.
    refresh();
}

ProjectFilePicker::~ProjectFilePicker() = default;

void ProjectFilePicker::setSelectedURL(const std::optional<std::filesystem::path>& url) {
    // An unchanged value causes no refresh and no signal.
    if (url == selectedURL_) return;
    selectedURL_ = url;
    refresh();
    emit selectedURLChanged();
}

void ProjectFilePicker::presentSheet() {
    // Only one sheet at a time. sheet_ is a QPointer, so it is cleared if the sheet is destroyed.
    if (sheet_) return;
    sheet_ = new ProjectFilePickerSheet(appState_, configuration_, selectedURL_, this);
    sheet_->setWindowModality(Qt::WindowModal);
    connect(sheet_, &QDialog::finished, this, [this] {
        // sheet_ is cleared before setSelectedURL, so isSheetPresented() is already false when
        // selectedURLChanged fires, and a slot may open a new sheet.
        ProjectFilePickerSheet* sheet = sheet_;
        sheet_ = nullptr;
        if (!sheet) return;
        // The picker writes its value on a commit only; a cancel leaves it alone.
        if (auto chosen = sheet->chosenURL()) setSelectedURL(chosen);
        // deleteLater, because this runs inside the sheet's own finished emission.
        sheet->deleteLater();
    });
    // open() returns at once; the result arrives only through finished.
    sheet_->open();
}

void ProjectFilePicker::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The elided name depends on the label's width, so it is recomputed on every resize.
    refresh();
}

void ProjectFilePicker::refresh() {
    if (!selectedURL_) {
        name_->setText(configuration_.placeholderText);
        name_->setForegroundRole(QPalette::PlaceholderText);
        name_->setToolTip(QString());
        return;
    }
    name_->setForegroundRole(QPalette::WindowText);
    QString name = qText(selectedURL_->filename().string());
    // The 40-pixel floor keeps the name from being elided to nothing while the label is narrower
    // than that, for example before the first layout.
    name_->setText(name_->fontMetrics().elidedText(name, Qt::ElideMiddle, std::max(40, name_->width())));
    name_->setToolTip(qPath(*selectedURL_));
}

} // namespace App
