/*
 * Builds the document window's toolbar and keeps its view-mode segments in step with the active
 * tab. installToolbar must run first: it creates the toolbar, an exclusive button group of three
 * segments and the command buttons, records every icon holder in pictures_, and connects to
 * AppState. After that, followActiveTab rewires the per-tab signals when the active tab changes,
 * refreshSegments enables segments by the active document's kind and any preview content, and
 * showActiveTabMode checks the segment of the tab's mode. A click goes through viewModeChanged,
 * which asks the tab or AppState for a mode and then shows whatever mode resulted.
 */
#include "App/Window/ViewModeToolbarCoordinator.h"

#include "App/Shell/XMLVimboCommands.h"
#include "App/State/AppState.h"
#include "App/Window/DocumentTab.h"

#include "SharedUI/NodeSymbols.h"

#include "Platform/ResourceLocator.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>

#include <array>

namespace App {

namespace {

// One view-mode segment: its object name, its label (used as both text and tool tip), an optional
// resource image name, and a symbol used when that image is absent. An entry's position in
// segmentTable becomes its button-group id, so the order must agree with index() and mode().
struct Segment {
    const char* identifier;
    const char* label;
    std::string_view imageName;
    std::string_view symbol;
};
// In the order of the view modes.
constexpr std::array<Segment, 3> segmentTable{{
    {"viewModeSource", "Source", {}, "pencil.line"},
    {"viewModeComposer", "XSD Composer", "xsd_composer", "square.and.pencil"},
    {"viewModeHTML", "HTML Preview", {}, "globe"},
}};

// An empty widget that takes any spare width; the two of them push the command groups toward the
// middle and the panel toggles to the right end.
QWidget* flexibleSpace(QWidget* parent) {
    auto* space = new QWidget(parent);
    space->setObjectName(QStringLiteral("flexibleSpace"));
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return space;
}

// Compares the raw file-type string; a held transformation result can also enable the preview,
// which canShowHTMLPreview checks separately.
bool isPreviewable(std::string_view fileType) { return fileType == "html" || fileType == "xhtml" || fileType == "svg"; }

} // namespace

ViewModeToolbarCoordinator::ViewModeToolbarCoordinator(AppState& appState, XMLVimboCommands& commands, QObject* parent)
    : QObject(parent), appState_(appState), commands_(commands) {}

ViewModeToolbarCoordinator::~ViewModeToolbarCoordinator() = default;

QToolBar* ViewModeToolbarCoordinator::toolbar() const { return toolbar_; }

// The returned number is the button-group id given in installToolbar, so this and mode() must stay
// inverse; the value after the switch covers a number outside the enum.
int ViewModeToolbarCoordinator::index(ViewMode mode) {
    switch (mode) {
    case ViewMode::source: return 0;
    case ViewMode::composer: return 1;
    case ViewMode::html: return 2;
    }
    return 0;
}

ViewMode ViewModeToolbarCoordinator::mode(int index) {
    // Any index other than 1 or 2, including -1 from a group with nothing checked, maps to source.
    return index == 1 ? ViewMode::composer : index == 2 ? ViewMode::html : ViewMode::source;
}

// The action is parented to the coordinator and gets no icon here; refreshPictures sets it later
// from the entry recorded in pictures_.
QAction* ViewModeToolbarCoordinator::makeAction(const char* label, std::string_view imageName, std::string_view symbol) {
    auto* made = new QAction(QString::fromUtf8(label), this);
    pictures_.push_back({made, nullptr, imageName, symbol});
    return made;
}

// The button takes its icon, tool tip and enabled state from its default action; NoFocus means a
// click does not take keyboard focus.
QToolButton* ViewModeToolbarCoordinator::button(const char* identifier, QAction* action, QWidget* parent) {
    auto* made = new QToolButton(parent);
    made->setObjectName(QString::fromLatin1(identifier));
    made->setDefaultAction(action);
    made->setAutoRaise(true);
    made->setToolButtonStyle(Qt::ToolButtonIconOnly);
    made->setIconSize(QSize(iconSide, iconSide));
    made->setFocusPolicy(Qt::NoFocus);
    return made;
}

// The tool tip gets the command's shortcut appended by withShortcut. Triggering performs the
// command through commands_ rather than triggering the menu's action, while the enabled state
// mirrors that menu action.
QToolButton* ViewModeToolbarCoordinator::commandButton(const char* identifier, const char* label, const char* toolTip,
                                                       Command command, std::string_view imageName,
                                                       std::string_view symbol, QWidget* parent) {
    QAction* made = makeAction(label, imageName, symbol);
    made->setToolTip(XMLVimboCommands::withShortcut(QString::fromUtf8(toolTip), command));
    // The menu's command, enabled as it is.
    QAction* menuAction = commands_.action(command);
    // Copied now because enabledChanged reports only later changes.
    made->setEnabled(menuAction->isEnabled());
    connect(menuAction, &QAction::enabledChanged, made, &QAction::setEnabled);
    connect(made, &QAction::triggered, this, [this, command] { commands_.perform(command); });
    return button(identifier, made, parent);
}

// Moves each button into a new container laid out as a tight row, so each group is added to the
// toolbar as one widget; the validation group, for example, holds its two buttons 2 pixels apart.
QWidget* ViewModeToolbarCoordinator::group(const char* identifier, std::vector<QToolButton*> buttons) {
    auto* made = new QWidget(toolbar_);
    made->setObjectName(QString::fromLatin1(identifier));
    auto* row = new QHBoxLayout(made);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (QToolButton* member : buttons) {
        member->setParent(made);
        row->addWidget(member);
    }
    return made;
}

void ViewModeToolbarCoordinator::installToolbar(QMainWindow& window) {
    toolbar_ = new QToolBar(QString::fromLatin1(toolbarIdentifier), &window);
    toolbar_->setObjectName(QString::fromLatin1(toolbarIdentifier));
    toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbar_->setIconSize(QSize(iconSide, iconSide));
    // Not customisable: it cannot be moved, torn off or hidden from a context menu.
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setContextMenuPolicy(Qt::PreventContextMenu);
    toolbar_->toggleViewAction()->setVisible(false);

    // Exclusive, so checking one segment unchecks the others and checkedId names the single
    // selected mode.
    segments_ = new QButtonGroup(this);
    segments_->setExclusive(true);
    std::vector<QToolButton*> segmentButtons;
    // The loop index is the button id: source 0, composer 1, HTML 2, matching index().
    for (std::size_t at = 0; at < segmentTable.size(); ++at) {
        const Segment& entry = segmentTable[at];
        // A button of its own rather than an action's: the group alone decides which
        // segment is checked.
        auto* segmentButton = new QToolButton(toolbar_);
        segmentButton->setObjectName(QString::fromLatin1(entry.identifier));
        segmentButton->setText(QString::fromUtf8(entry.label));
        segmentButton->setToolTip(QString::fromUtf8(entry.label));
        segmentButton->setCheckable(true);
        segmentButton->setAutoRaise(true);
        segmentButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
        segmentButton->setIconSize(QSize(iconSide, iconSide));
        segmentButton->setFocusPolicy(Qt::NoFocus);
        // Recorded with no action, so refreshPictures sets the picture on the button itself.
        pictures_.push_back({nullptr, segmentButton, entry.imageName, entry.symbol});
        segments_->addButton(segmentButton, int(at));
        segmentButtons.push_back(segmentButton);
    }
    // idClicked comes from user clicks only, not from setChecked in select, so checking a segment
    // from code does not loop back into viewModeChanged.
    connect(segments_, &QButtonGroup::idClicked, this, &ViewModeToolbarCoordinator::viewModeChanged);
    QWidget* viewModes = group("viewModeGroup", segmentButtons);
    viewModes->setAccessibleName(QStringLiteral("View Mode"));

    QToolButton* format = commandButton("miscGroup", "Misc", "Format XML", Command::formatDocument, "pretty_print",
                                        SharedUI::NodeSymbols::formatting, toolbar_);
    QWidget* validation =
        group("validationGroup",
              {commandButton("validateWF", "Validate", "Validate Well-Formed", Command::validateWellFormed, {},
                             SharedUI::NodeSymbols::validation, toolbar_),
               commandButton("validateSchema", "Schema", "Validate Against Schema", Command::validateAgainstSchema, {},
                             "checkmark.diamond.fill", toolbar_)});
    QWidget* transform = group("transformGroup", {commandButton("transformXSLT", "XSLT", "Apply XSLT", Command::applyXSLT,
                                                                "xsl_transform", SharedUI::NodeSymbols::transformation,
                                                                toolbar_)});
    QWidget* panels = group("panelTogglesGroup",
                            {commandButton("toggleNavigator", "Navigator", "Toggle Navigator", Command::toggleNavigator,
                                           {}, "sidebar.left", toolbar_),
                             commandButton("toggleConsole", "Console", "Toggle Console", Command::toggleConsole, {},
                                           "rectangle.bottomhalf.inset.filled", toolbar_)});

    // The order of addWidget calls is the left-to-right order on the toolbar.
    toolbar_->addWidget(viewModes);
    toolbar_->addWidget(flexibleSpace(toolbar_));
    toolbar_->addWidget(format);
    toolbar_->addWidget(validation);
    toolbar_->addWidget(transform);
    toolbar_->addWidget(flexibleSpace(toolbar_));
    toolbar_->addWidget(panels);
    window.addToolBar(Qt::TopToolBarArea, toolbar_);
    // Runs once every button exists, since only entries already in pictures_ get icons.
    refreshPictures();

    // The pictures follow the palette (light or dark).
    toolbar_->installEventFilter(this);
    // A tab that becomes the active one is checked; a change of the tab list alone
    // (another tab opening) checks nothing.
    connect(&appState_, &AppState::activeTabIDChanged, this, [this] {
        // followActiveTab rewires and checks first; refreshViewModeGroup can then set a mode the
        // tab cannot show back to source.
        followActiveTab();
        refreshViewModeGroup();
    });
    // A tab-list change only follows the active tab: it rewires if the active tab object changed
    // but does not reset a mode.
    connect(&appState_, &AppState::tabsChanged, this, &ViewModeToolbarCoordinator::followActiveTab);
    // Preview content appearing or going away changes whether the preview segment is enabled.
    connect(&appState_, &AppState::previewContentChanged, this, &ViewModeToolbarCoordinator::refreshSegments);
    // Brings the control in line with whatever tab is already active when the toolbar is
    // installed.
    followActiveTab();
    refreshViewModeGroup();
}

// Rebuilds every recorded icon from the current palette and pixel ratio. For each picture: the
// program's own SVG image if found, else the theme's icon for the symbol if the theme has one,
// else the bundled drawing for the symbol; the two drawings are tinted, while the theme icon, or
// NodeSymbols::icon when no bundled drawing is found, is used as given.
void ViewModeToolbarCoordinator::refreshPictures() {
    // Does nothing before installToolbar, or once the toolbar is gone, since toolbar_ is a
    // QPointer.
    if (!toolbar_) return;
    const QPalette& palette = toolbar_->palette();
    qreal ratio = toolbar_->devicePixelRatioF();
    // The program's own drawings are template images: drawn in the text colour, and in
    // the disabled text colour while disabled, so they read alike on light and dark.
    auto template_ = [&](const std::filesystem::path& drawing) {
        QIcon source(QString::fromStdString(drawing.string()));
        QIcon tinted;
        tinted.addPixmap(SharedUI::NodeSymbols::tintedPixmap(source, iconSide, ratio,
                                                             palette.color(QPalette::Active, QPalette::ButtonText)),
                         QIcon::Normal);
        tinted.addPixmap(SharedUI::NodeSymbols::tintedPixmap(source, iconSide, ratio,
                                                             palette.color(QPalette::Disabled, QPalette::ButtonText)),
                         QIcon::Disabled);
        return tinted;
    };
    for (const Picture& picture : pictures_) {
        std::optional<std::filesystem::path> drawing;
        if (!picture.imageName.empty()) drawing = Platform::ResourceLocator::find(picture.imageName, "svg", "images");
        // The desktop theme's icon, where it has one, is shown as the theme draws it.
        QString themeName = SharedUI::NodeSymbols::iconName(picture.symbol);
        bool themed = !drawing && !themeName.isEmpty() && QIcon::hasThemeIcon(themeName);
        if (!drawing && !themed) drawing = SharedUI::NodeSymbols::bundledIconPath(picture.symbol);
        QIcon icon = drawing ? template_(*drawing) : SharedUI::NodeSymbols::icon(picture.symbol);
        // A QPointer that is null because its action or button was deleted is skipped.
        if (picture.action) picture.action->setIcon(icon);
        if (picture.button) picture.button->setIcon(icon);
    }
}

bool ViewModeToolbarCoordinator::eventFilter(QObject* watched, QEvent* event) {
    // Only a palette change on the toolbar itself redraws; the base filter's result is returned,
    // so no event is swallowed here.
    if (watched == toolbar_ && event->type() == QEvent::PaletteChange) refreshPictures();
    return QObject::eventFilter(watched, event);
}

// Null before installToolbar or for an id outside 0 to 2.
QAbstractButton* ViewModeToolbarCoordinator::segment(int at) const { return segments_ ? segments_->button(at) : nullptr; }

// -1 before installToolbar or while no segment is checked.
int ViewModeToolbarCoordinator::selectedIndex() const { return segments_ ? segments_->checkedId() : -1; }

bool ViewModeToolbarCoordinator::isSchemaDocument() const {
    auto tab = appState_.activeTab();
    // Only the active tab's raw file type "xsd" counts; with no active tab it is false.
    return tab && tab->document()->fileType().rawValue() == "xsd";
}

bool ViewModeToolbarCoordinator::canShowHTMLPreview() const {
    auto tab = appState_.activeTab();
    if (!tab) return false;
    if (isPreviewable(tab->document()->fileType().rawValue())) return true;
    // Held preview content allows the preview for any document type, but with no active tab the
    // result is false even when content is held.
    return appState_.previewContent().has_value();
}

bool ViewModeToolbarCoordinator::isSegmentEnabled(int at) const {
    // With no active tab every segment, source included, is disabled.
    if (!appState_.activeTab()) return false;
    switch (mode(at)) {
    case ViewMode::source: return true;
    case ViewMode::composer: return isSchemaDocument();
    case ViewMode::html: return canShowHTMLPreview();
    }
    return false;
}

// Sets only the enabled state of the three segments; which one is checked is left as it is.
void ViewModeToolbarCoordinator::refreshSegments() {
    for (int at = 0; at < int(segmentTable.size()); ++at)
        if (QAbstractButton* each = segment(at)) each->setEnabled(isSegmentEnabled(at));
}

void ViewModeToolbarCoordinator::select(int at) {
    QAbstractButton* chosen = segment(at);
    // Checks only when not already checked; since it sets the check rather than clicking, it never
    // reaches viewModeChanged.
    if (chosen && !chosen->isChecked()) chosen->setChecked(true);
}

void ViewModeToolbarCoordinator::showActiveTabMode() {
    auto tab = appState_.activeTab();
    // With no active tab the source segment is checked.
    select(tab ? index(tab->viewMode()) : 0);
}

void ViewModeToolbarCoordinator::followActiveTab() {
    auto tab = appState_.activeTab();
    // The weak pointer is compared so signals are rewired only when the active tab object changes;
    // when the same tab stays active, only the enabled states and the checked segment are
    // refreshed.
    if (tab != followedTab_.lock()) {
        // The old tab's connections are dropped first, so a tab that is no longer active cannot
        // move the control.
        for (const auto& connection : tabConnections_) disconnect(connection);
        tabConnections_.clear();
        documentConnection_.disconnect();
        followedTab_ = tab;
        if (tab) {
            tabConnections_ << connect(tab.get(), &DocumentTab::viewModeChanged, this,
                                       &ViewModeToolbarCoordinator::showActiveTabMode);
            documentConnection_ = tab->document()->changed().connect([this](DocumentEngine::Document::Field field) {
                // Only a file-type change matters here: a change to or from xsd or a previewable
                // type changes which segments are enabled.
                if (field == DocumentEngine::Document::Field::fileType) refreshSegments();
            });
        }
    }
    refreshSegments();
    showActiveTabMode();
}

void ViewModeToolbarCoordinator::refreshViewModeGroup() {
    // Does nothing until installToolbar has made the group.
    if (!segments_) return;
    refreshSegments();
    auto tab = appState_.activeTab();
    if (!tab) {
        select(0);
        return;
    }
    ViewMode current = tab->viewMode();
    // For example, a tab left in composer mode whose file type is no longer xsd is set back to
    // source, and then source is checked.
    if ((current == ViewMode::composer && !isSchemaDocument()) || (current == ViewMode::html && !canShowHTMLPreview()))
        tab->setViewMode(ViewMode::source);
    showActiveTabMode();
}

void ViewModeToolbarCoordinator::viewModeChanged(int at) {
    // Ignores ids outside the three segments.
    if (at < 0 || at >= int(segmentTable.size())) return;
    auto tab = appState_.activeTab();
    // Read before acting, because the composer is left only through AppState's toggle, not by
    // setting the tab's mode.
    bool inComposer = tab && tab->viewMode() == ViewMode::composer;
    switch (mode(at)) {
    case ViewMode::composer:
        // The composer's own toggle enters it, or leaves it when the tab shows it.
        if (isSchemaDocument()) appState_.toggleComposer();
        // A composer click on a document that is not XSD does nothing here, and the check reverts
        // below.
        break;
    case ViewMode::html:
        // With the preview not allowed the mode stays, and the check reverts below.
        if (!canShowHTMLPreview()) break;
        // Out of the composer through its toggle, which ends in the source.
        if (inComposer) appState_.toggleComposer();
        else tab->setViewMode(ViewMode::html);
        break;
    case ViewMode::source:
        // Leaving the composer also goes through the toggle; with no active tab nothing changes.
        if (inComposer) appState_.toggleComposer();
        else if (tab) tab->setViewMode(ViewMode::source);
        break;
    }
    // A refused choice goes back, and a toggle that ended elsewhere shows where.
    showActiveTabMode();
}

} // namespace App
