/*
 * Builds the start page: a header with the program's icon and name, a template gallery for new
 * documents, and the recent documents and projects side by side. All reads and actions go through
 * the AppState it is given. The recent lists are rebuilt from scratch whenever AppState signals
 * that its document or project paths changed. RecentRow draws one entry and RecentList holds a
 * scrolling column of them, replacing all its rows on each refresh. A project that fails to load
 * is dropped from the shown list, and its error stays in projectError_ until a load succeeds.
 */
#include "App/Shell/WelcomeView.h"

#include "App/Shell/ApplicationIcon.h"
#include "App/Shell/DocumentController.h"
#include "App/State/AppState.h"
#include "App/Sheets/TemplateGallery.h"
#include "App/Sheets/TextStyles.h"
#include "App/Window/DocumentSheets.h"

#include "SharedUI/NodeSymbols.h"

#include "DocumentEngine/DocumentTemplate.h"
#include "DocumentEngine/FileType.h"
#include "DocumentEngine/TemplateManager.h"

#include "Platform/UTF8.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace App {

using namespace TextStyles;

namespace {

QString displayed(const std::filesystem::path& path) {
    // Path bytes need not be valid UTF-8, so they are repaired before they become display text.
    return QString::fromStdString(Platform::UTF8::repaired(path.string()));
}

// A recent document or project: its symbol, its name and, under it, the folder it
// lies in.
class RecentRow final : public QAbstractButton {
public:
    // The file name becomes the button text, the folder becomes the second line and the accessible
    // description, and the whole path becomes the tool tip.
    RecentRow(const QString& objectName, const std::filesystem::path& url, std::string_view symbol, QWidget* parent)
        : QAbstractButton(parent), symbol_(SharedUI::NodeSymbols::icon(symbol)),
          folder_(displayed(url.parent_path())) {
        setObjectName(objectName);
        setText(displayed(url.filename()));
        setAccessibleDescription(folder_);
        setToolTip(displayed(url));
        // WA_Hover makes the row repaint as the pointer enters and leaves, so the underMouse
        // highlight in paintEvent follows it.
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        QFontMetrics name(font());
        QFontMetrics path(caption(font()));
        // The width of 200 is only a hint, as the row expands; the height is the name line, a
        // 2-pixel gap, the caption line and the padding twice, so lines of 16 and 13 give 16 + 2 +
        // 13 + 10 = 41.
        return {200, name.height() + 2 + path.height() + 2 * verticalPadding};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette& colors = palette();
        // A pressed row gets the stronger accent fill (0.2) and a hovered or focused one the
        // lighter fill (0.1); the fill is inset 2 by 1 pixels so the highlights of neighbouring
        // rows stay apart.
        if (isDown() || underMouse() || hasFocus()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(faded(accent(colors), isDown() ? 0.2 : 0.1));
            painter.drawRoundedRect(QRectF(rect()).adjusted(2, 1, -2, -1), 4, 4);
        }
        QFontMetrics nameMetrics(font());
        QFont pathFont = caption(font());
        QFontMetrics pathMetrics(pathFont);
        // The symbol is a square as tall as the name line and is centred on the whole row's
        // height.
        int symbolSide = nameMetrics.height();
        int x = horizontalPadding;
        QPixmap symbol = SharedUI::NodeSymbols::tintedPixmap(symbol_, symbolSide, devicePixelRatioF(), secondary(colors));
        if (!symbol.isNull())
            painter.drawPixmap(QRect(x, (height() - symbolSide) / 2, symbolSide, symbolSide), symbol);
        x += symbolSide + spacing;
        // Clamped at 0, so a row narrower than its padding and symbol elides its text to nothing
        // instead of getting a negative width.
        int textWidth = std::max(0, width() - x - horizontalPadding);
        // Both lines are centred as one block: in a 41-pixel row with lines of 16 and 13, top is
        // (41 - 31) / 2 = 5.
        int top = (height() - (nameMetrics.height() + 2 + pathMetrics.height())) / 2;
        painter.setPen(primary(colors));
        // Middle elision keeps both the start and the end of a long name, the extension included.
        painter.drawText(QRect(x, top, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         nameMetrics.elidedText(text(), Qt::ElideMiddle, textWidth));
        painter.setFont(pathFont);
        painter.setPen(tertiary(colors));
        painter.drawText(QRect(x, top + nameMetrics.height() + 2, textWidth, pathMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, pathMetrics.elidedText(folder_, Qt::ElideMiddle, textWidth));
    }

private:
    static constexpr int horizontalPadding = 8;
    static constexpr int verticalPadding = 5;
    static constexpr int spacing = 8;
    QIcon symbol_;
    QString folder_;
};

} // namespace

// The rows of recent documents or projects: between 180 and 250 high, scrolling beyond
// that, on the text background with rounded corners.
class RecentList final : public QScrollArea {
public:
    static constexpr int minimumListHeight = 180;
    static constexpr int maximumListHeight = 250;
    static constexpr double cornerRadius = 6;

    RecentList(const QString& objectName, QWidget* parent) : QScrollArea(parent) {
        setObjectName(objectName);
        setFrameShape(QFrame::NoFrame);
        // A resizable content widget fills the viewport's width, and with horizontal scrolling
        // off, long names elide in the rows instead of scrolling.
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setMinimumHeight(minimumListHeight);
        setMaximumHeight(maximumListHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto* rows = new QWidget;
        rows->setObjectName(objectName + QStringLiteral("Rows"));
        rows->setAutoFillBackground(false);
        rows_ = new QVBoxLayout(rows);
        rows_->setContentsMargins(0, 4, 0, 4);
        rows_->setSpacing(0);
        // The stretch stays after every row inserted later, so a few rows gather at the top
        // instead of spreading out.
        rows_->addStretch(1);
        setWidget(rows);
        // The viewport paints the Base background, so the rounded mask set in resizeEvent cuts a
        // filled shape.
        viewport()->setBackgroundRole(QPalette::Base);
        viewport()->setAutoFillBackground(true);
    }

    // The rows in order; the rows shown before go once the call that replaced them is
    // over (it may be the click of one of them).
    void setRows(const std::vector<QAbstractButton*>& rows) {
        // The old rows are found by type among the content widget's children, as the layout keeps
        // no list of them; the new rows are not children yet, so they are not caught here.
        for (QAbstractButton* row : rows_->parentWidget()->findChildren<QAbstractButton*>()) {
            row->hide();
            rows_->removeWidget(row);
            row->deleteLater();
        }
        for (std::size_t index = 0; index < rows.size(); ++index) {
            // Inserting at the running index keeps the given order ahead of the trailing stretch,
            // and the layout makes the content widget each row's parent.
            rows_->insertWidget(static_cast<int>(index), rows[index]);
            rows[index]->show();
        }
        // Lets the surrounding layout ask sizeHint again, as the content height has changed.
        updateGeometry();
    }

    QSize sizeHint() const override {
        int content = widget()->sizeHint().height();
        // Three rows of 41 plus 8 pixels of margin want 131 and get 180; twenty rows want 828, get
        // 250 and scroll.
        return {QScrollArea::sizeHint().width(), std::clamp(content, minimumListHeight, maximumListHeight)};
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        // The mask is rebuilt on every resize because it is fixed to the size it was made for; it
        // clips the list and its children, the scroll bar included, to the rounded outline.
        setMask(QRegion(outline.toFillPolygon().toPolygon()));
    }

private:
    QVBoxLayout* rows_;
};

// The build order matters: makeNewDocumentSection creates gallery_, whose width then fixes the
// main column's, and every label must exist before applyStyles runs.
WelcomeView::WelcomeView(AppState& appState, QWidget* parent) : QScrollArea(parent), appState_(appState) {
    setObjectName(QStringLiteral("welcomeView"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("welcomePage"));
    auto* stack = new QVBoxLayout(page);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // Expanding spacers above and below centre the content when the view is taller than it.
    stack->addSpacerItem(new QSpacerItem(0, 24, QSizePolicy::Minimum, QSizePolicy::Expanding));
    stack->addWidget(makeHeader(), 0, Qt::AlignHCenter);
    stack->addSpacing(24);

    // As wide as the gallery, which may need room for its scroll bar.
    auto* mainColumn = new QWidget(page);
    mainColumn->setObjectName(QStringLiteral("welcomeMainColumn"));
    auto* column = new QVBoxLayout(mainColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addWidget(makeNewDocumentSection());
    auto* recentLists = new QHBoxLayout;
    recentLists->setSpacing(24);
    // The stretch factors 280 and 260 share extra width in the same ratio as the two sections'
    // minimum widths.
    recentLists->addWidget(makeRecentDocumentsSection(), 280, Qt::AlignTop);
    recentLists->addWidget(makeProjectsSection(), 260, Qt::AlignTop);
    column->addLayout(recentLists);
    mainColumn->setFixedWidth(gallery_->width());
    stack->addWidget(mainColumn, 0, Qt::AlignHCenter);
    stack->addSpacerItem(new QSpacerItem(0, 24, QSizePolicy::Minimum, QSizePolicy::Expanding));
    setWidget(page);

    // Made once the page has been set as the view's widget; only the new-project sheet is given to
    // it.
    sheets_ = new DocumentSheets(appState_, *this, [] { return true; }, {DocumentSheets::Sheet::newProject});

    connect(gallery_, &TemplateGallery::templateChosen, this,
            [this](const DocumentEngine::DocumentTemplate& chosen) { appState_.newDocument(chosen); });
    // Refreshes follow AppState's signals rather than this view's own buttons, so a change made
    // anywhere through AppState reaches the lists.
    connect(&appState_, &AppState::recentDocumentURLsChanged, this, &WelcomeView::refreshRecentDocuments);
    connect(&appState_, &AppState::recentProjectURLsChanged, this, &WelcomeView::refreshRecentProjects);

    // Styles come first, so the Clear buttons' fixed widths and the header minimum widths are set
    // before the lists are filled.
    applyStyles();
    refreshRecentDocuments();
    refreshRecentProjects();
    // Asked for before the page was made.
    sheets_->refresh();
}

WelcomeView::~WelcomeView() = default;

QWidget* WelcomeView::makeHeader() {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("welcomeHeader"));
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    icon_ = new QLabel(header);
    icon_->setObjectName(QStringLiteral("welcomeIcon"));
    // The label is fixed at 64 by 64 and scales its content; the pixmap is taken at the widget's
    // pixel ratio so it stays sharp on high-density screens.
    icon_->setFixedSize(64, 64);
    QIcon picture = applicationIcon();
    // Without a drawing of the program, that of a document.
    if (picture.isNull()) picture = SharedUI::NodeSymbols::icon("doc.text");
    icon_->setPixmap(picture.pixmap(QSize(64, 64), devicePixelRatioF()));
    icon_->setScaledContents(true);
    title_ = new QLabel(QStringLiteral("XML Vimbo"), header);
    title_->setObjectName(QStringLiteral("welcomeTitle"));
    layout->addWidget(icon_, 0, Qt::AlignHCenter);
    layout->addWidget(title_, 0, Qt::AlignHCenter);
    return header;
}

QWidget* WelcomeView::makeNewDocumentSection() {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("newDocumentSection"));
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto* headerRow = new QHBoxLayout;
    newDocumentHeader_ = new QLabel(QStringLiteral("New Document"), section);
    newDocumentHeader_->setObjectName(QStringLiteral("newDocumentHeader"));
    headerRow->addWidget(newDocumentHeader_);
    headerRow->addStretch(1);
    // The gallery's size comes from the view's gallery constants, and its tab selector sits in the
    // header row beside the title, not above the cards.
    gallery_ = new TemplateGallery(appState_.templateManager(),
                                   {galleryColumnCount, galleryColumnWidth, gallerySpacing, galleryHeight,
                                    QSize(templateCardWidth, templateCardHeight)},
                                   section);
    headerRow->addWidget(&gallery_->selector());
    layout->addLayout(headerRow);
    layout->addWidget(gallery_);
    return section;
}

QWidget* WelcomeView::makeRecentDocumentsSection() {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("recentDocumentsSection"));
    // The minimum widths of 280 and 260 keep both lists readable side by side.
    section->setMinimumWidth(280);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto* headerRow = new QHBoxLayout;
    headerRow->setSpacing(12);
    recentDocumentsHeader_ = new QLabel(QStringLiteral("Recent Documents"), section);
    recentDocumentsHeader_->setObjectName(QStringLiteral("recentDocumentsHeader"));
    auto* open = new QPushButton(QStringLiteral("Open..."), section);
    open->setObjectName(QStringLiteral("openDocumentButton"));
    clearRecentDocuments_ = new QPushButton(QStringLiteral("Clear"), section);
    clearRecentDocuments_->setObjectName(QStringLiteral("clearRecentDocumentsButton"));
    clearRecentDocuments_->setFlat(true);
    headerRow->addWidget(recentDocumentsHeader_);
    headerRow->addWidget(open);
    headerRow->addStretch(1);
    headerRow->addWidget(clearRecentDocuments_);
    layout->addLayout(headerRow);

    // Both the empty label and the list are added; refreshRecentDocuments shows exactly one of
    // them.
    noRecentDocuments_ = new QLabel(QStringLiteral("No recent documents"), section);
    noRecentDocuments_->setObjectName(QStringLiteral("noRecentDocumentsLabel"));
    noRecentDocuments_->setContentsMargins(0, 8, 0, 8);
    layout->addWidget(noRecentDocuments_);
    recentDocuments_ = new RecentList(QStringLiteral("recentDocumentsList"), section);
    layout->addWidget(recentDocuments_);

    connect(open, &QPushButton::clicked, this, &WelcomeView::openDocumentPanel);
    connect(clearRecentDocuments_, &QPushButton::clicked, this, &WelcomeView::clearRecentDocuments);
    return section;
}

QWidget* WelcomeView::makeProjectsSection() {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("projectsSection"));
    section->setMinimumWidth(260);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto* headerRow = new QHBoxLayout;
    headerRow->setSpacing(12);
    projectsHeader_ = new QLabel(QStringLiteral("Projects"), section);
    projectsHeader_->setObjectName(QStringLiteral("projectsHeader"));
    auto* create = new QPushButton(QStringLiteral("New"), section);
    create->setObjectName(QStringLiteral("newProjectButton"));
    auto* open = new QPushButton(QStringLiteral("Open..."), section);
    open->setObjectName(QStringLiteral("openProjectButton"));
    clearRecentProjects_ = new QPushButton(QStringLiteral("Clear"), section);
    clearRecentProjects_->setObjectName(QStringLiteral("clearRecentProjectsButton"));
    clearRecentProjects_->setFlat(true);
    headerRow->addWidget(projectsHeader_);
    headerRow->addWidget(create);
    headerRow->addWidget(open);
    headerRow->addStretch(1);
    headerRow->addWidget(clearRecentProjects_);
    layout->addLayout(headerRow);

    noRecentProjects_ = new QLabel(QStringLiteral("No recent projects"), section);
    noRecentProjects_->setObjectName(QStringLiteral("noRecentProjectsLabel"));
    noRecentProjects_->setContentsMargins(0, 8, 0, 8);
    layout->addWidget(noRecentProjects_);
    recentProjects_ = new RecentList(QStringLiteral("recentProjectsList"), section);
    layout->addWidget(recentProjects_);
    // Under the list, and still there when the failed project was the last one, so
    // that the user can read why it went.
    projectErrorLabel_ = new QLabel(section);
    projectErrorLabel_->setObjectName(QStringLiteral("projectErrorLabel"));
    // Plain text, so an error message containing angle brackets is shown as written and not read
    // as markup.
    projectErrorLabel_->setTextFormat(Qt::PlainText);
    projectErrorLabel_->setWordWrap(true);
    layout->addWidget(projectErrorLabel_);

    // Project actions go straight to AppState; only reopening a recent project, in
    // openRecentProject, catches failures in this view.
    connect(create, &QPushButton::clicked, this, [this] { appState_.requestNewProject(); });
    connect(open, &QPushButton::clicked, this, [this] { appState_.openProject(); });
    connect(clearRecentProjects_, &QPushButton::clicked, this, &WelcomeView::clearRecentProjects);
    return section;
}

void WelcomeView::applyStyles() {
    const QFont& body = font();
    title_->setFont(textStyle(body, largeTitleSize, QFont::Bold));
    // Runs again on each palette or font change, so every font and color set here follows the
    // view's current font and palette.
    for (QLabel* header : {newDocumentHeader_, recentDocumentsHeader_, projectsHeader_}) {
        header->setFont(headline(body));
        setTextColor(*header, secondary(palette()));
    }
    // Each Clear button is fixed at its word's advance plus 12 pixels: a 30-pixel word gives a
    // 42-pixel button.
    for (QPushButton* clear : {clearRecentDocuments_, clearRecentProjects_}) {
        clear->setFont(caption(body));
        setTextColor(*clear, secondary(palette()));
        // As wide as its word, as a plain button is.
        clear->setFixedWidth(QFontMetrics(clear->font()).horizontalAdvance(clear->text()) + 12);
    }
    // The section headers keep their whole text beside their buttons.
    for (QLabel* header : {recentDocumentsHeader_, projectsHeader_}) header->setMinimumWidth(header->sizeHint().width());
    for (QLabel* empty : {noRecentDocuments_, noRecentProjects_}) {
        empty->setFont(textStyle(body, calloutSize));
        setTextColor(*empty, tertiary(palette()));
    }
    projectErrorLabel_->setFont(caption(body));
    setTextColor(*projectErrorLabel_, QColor(Qt::red));
    // Two lines at most.
    projectErrorLabel_->setMaximumHeight(2 * QFontMetrics(projectErrorLabel_->font()).lineSpacing());
}

void WelcomeView::changeEvent(QEvent* event) {
    QScrollArea::changeEvent(event);
    // Both events can follow a change of the system theme or font, and restyling keeps the labels'
    // colors and sizes in step.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) applyStyles();
}

// ---- the gallery ------------------------------------------------------------------

TemplateTab WelcomeView::selectedTab() const { return gallery_->selectedTab(); }

void WelcomeView::setSelectedTab(TemplateTab tab) { gallery_->setSelectedTab(tab); }

// ---- recent documents -------------------------------------------------------------

void WelcomeView::refreshRecentDocuments() {
    const auto& urls = appState_.recentDocumentURLs();
    // The Clear button, the empty label and the list all follow the same emptiness test, so
    // exactly one of label and list shows.
    clearRecentDocuments_->setVisible(!urls.empty());
    noRecentDocuments_->setVisible(urls.empty());
    recentDocuments_->setVisible(!urls.empty());
    std::vector<QAbstractButton*> rows;
    // At most maximumRecentDocumentRows rows are made, however many paths AppState holds.
    for (std::size_t index = 0; index < std::min(urls.size(), maximumRecentDocumentRows); ++index) {
        // Copied, so each click lambda owns its own path after the list is rebuilt.
        Path url = urls[index];
        std::string_view symbol = "doc";
        // A file of a known type shows that type's symbol; anything else keeps the plain document
        // symbol.
        if (auto type = DocumentEngine::FileType::fromURL(url)) symbol = type->symbolName();
        auto* row = new RecentRow(QStringLiteral("recentDocumentRow"), url, symbol, nullptr);
        // A click takes the same road as the Open panel, through AppState's openChosenDocument.
        connect(row, &QAbstractButton::clicked, this, [this, url] { appState_.openChosenDocument(url); });
        rows.push_back(row);
    }
    recentDocuments_->setRows(rows);
}

void WelcomeView::openDocumentPanel() {
    UserPrompts::OpenPanel panel;
    panel.allowedExtensions = DocumentEngine::FileType::supportedExtensions();
    panel.allowsMultipleSelection = false;
    // Single selection, so only the first path can be chosen; an empty result opens nothing.
    std::vector<Path> chosen = appState_.prompts().chooseFilesToOpen(panel);
    if (!chosen.empty()) appState_.openChosenDocument(chosen.front());
}

void WelcomeView::clearRecentDocuments() {
    appState_.documentController().clearRecentDocuments();
    // The controller only rewrites the user defaults, so AppState is asked afterwards to bring its
    // own list up to date.
    appState_.refreshRecentDocuments();
}

// ---- projects ---------------------------------------------------------------------

void WelcomeView::refreshRecentProjects() {
    const auto& urls = appState_.recentProjectURLs();
    clearRecentProjects_->setVisible(!urls.empty());
    noRecentProjects_->setVisible(urls.empty());
    recentProjects_->setVisible(!urls.empty());
    std::vector<QAbstractButton*> rows;
    for (const Path& url : urls) {
        auto* row = new RecentRow(QStringLiteral("recentProjectRow"), url, "folder.fill", nullptr);
        connect(row, &QAbstractButton::clicked, this, [this, url] { openRecentProject(url); });
        rows.push_back(row);
    }
    recentProjects_->setRows(rows);
    // The stored error outlives the rebuild, so it stays under the list until a project loads.
    projectErrorLabel_->setText(projectError_.value_or(QString()));
    projectErrorLabel_->setVisible(projectError_.has_value());
}

void WelcomeView::clearRecentProjects() {
    // The project list lives in AppState, not in the document controller, so it is cleared there
    // and then saved.
    appState_.setRecentProjectURLs({});
    appState_.saveRecentProjects();
}

void WelcomeView::openRecentProject(const Path& folder) {
    try {
        appState_.loadProject(folder);
        // Only a successful load clears the error shown under the list.
        projectError_.reset();
    } catch (const std::exception& error) {
        projectError_ = QString::fromUtf8(error.what());
        std::vector<Path> kept = appState_.recentProjectURLs();
        // Paths are compared exactly, so only the entry that was clicked is removed.
        std::erase_if(kept, [&](const Path& url) { return url == folder; });
        // Shown without the failed folder; stored so only with the next change that
        // stores the list.
        appState_.setRecentProjectURLs(std::move(kept));
    }
    // Runs on both outcomes, so the error label and the shortened list show at once.
    refreshRecentProjects();
}

} // namespace App
