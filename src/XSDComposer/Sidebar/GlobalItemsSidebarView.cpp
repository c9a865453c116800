/*
 * Shows the schema's global definitions and imported definition groups as collapsible sections in
 * a tree fed by SidebarListModel, filtered by the search field. A custom delegate paints every
 * row. The widget records which category and import sections are open in its own sets, and
 * applyExpansion puts that state back on the view after each model rebuild, because the model's
 * rows are replaced. ComposerState signals and per-node change signals drive rebuilds, and the
 * node signals are coalesced through a zero-delay timer. The bottom toolbar adds definitions
 * through a modal sheet, deletes the active root after confirmation, and opens a schema properties
 * sheet built by an injected factory.
 */
#include "XSDComposer/Sidebar/GlobalItemsSidebarView.h"

#include "XSDComposer/Canvas/CanvasColors.h"
#include "XSDComposer/Canvas/ComposerView.h"
#include "XSDComposer/Inspectors/PropertyViews.h"
#include "XSDComposer/Sidebar/NewDefinitionSheet.h"
#include "XSDComposer/Sidebar/SidebarListModel.h"
#include "XSDComposer/Sidebar/SidebarStyle.h"
#include "XSDComposer/State/ComposerState.h"

#include "SharedUI/NodeSymbols.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <unordered_set>

namespace XSDComposer {

namespace {

// Every row, header or definition, reports this height, which is what setUniformRowHeights on the
// list relies on.
constexpr int rowHeight = 24;
// Side of every tinted symbol in pixels. Rows centre a symbol vertically at centre.y - 7 + 1.
constexpr int iconSide = 14;

// Converts by explicit length, because a string_view need not be null-terminated.
QString text(std::string_view view) { return QString::fromUtf8(view.data(), qsizetype(view.size())); }

// Colour that marks imported sections, both their header symbol and their count capsule, with a
// separate shade for dark appearance.
QColor orange(bool dark) { return dark ? QColor(255, 159, 10) : QColor(255, 149, 0); }

// Draws the rows as the pane shows them: a header with its disclosure triangle, title
// and count capsule; a definition with its kind's tinted symbol, its name and, right
// aligned, its type name; the active root on an accent-tinted rounded background.
class SidebarRowDelegate final : public QStyledItemDelegate {
public:
    // Keeps the view so headers can ask whether they are expanded and can take its secondary label
    // colour.
    explicit SidebarRowDelegate(QTreeView& view) : QStyledItemDelegate(&view), view_(view) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {100, rowHeight}; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Saving and restoring keeps the pen, brush, font and antialiasing set by the row painters
        // from carrying into the next row.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (SidebarListModel::isHeader(index)) paintHeader(*painter, option, index);
        else paintItem(*painter, option, index);
        painter->restore();
    }

private:
    // Caches tinted pixmaps keyed by symbol name, ARGB colour and device pixel ratio, so a change
    // of appearance or screen scale produces a new pixmap instead of reusing an old one.
    const QPixmap& symbol(std::string_view name, const QColor& color, qreal ratio) const {
        const QString key = text(name) + color.name(QColor::HexArgb) + QString::number(ratio);
        auto found = symbols_.find(key);
        if (found == symbols_.end())
            found = symbols_.insert(key, SharedUI::NodeSymbols::tintedPixmap(SharedUI::NodeSymbols::icon(name), iconSide,
                                                                             ratio, color));
        return *found;
    }

    void paintHeader(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
        const QPalette& palette = option.palette;
        const bool dark = SidebarStyle::isDark(palette);
        const bool imported = index.data(SidebarListModel::IsImportedRole).toBool();
        // Insets the header 6 px on the left and 8 px on the right. Each piece drawn afterwards
        // moves area's left edge rightward.
        QRect area = option.rect.adjusted(6, 0, -8, 0);

        // The disclosure triangle.
        const bool open = view_.isExpanded(index);
        // The triangle sits 5 px in from the left edge. It points down when the section is open
        // and right when it is closed, and 14 px are then reserved for it.
        const QPointF centre(area.left() + 5, area.center().y() + 0.5);
        QPainterPath triangle;
        if (open) {
            triangle.moveTo(centre + QPointF(-4, -2));
            triangle.lineTo(centre + QPointF(4, -2));
            triangle.lineTo(centre + QPointF(0, 3));
        } else {
            triangle.moveTo(centre + QPointF(-2, -4));
            triangle.lineTo(centre + QPointF(3, 0));
            triangle.lineTo(centre + QPointF(-2, 4));
        }
        triangle.closeSubpath();
        painter.fillPath(triangle, InspectorStyle::secondaryLabel(view_));
        area.setLeft(area.left() + 14);

        const QFont captionFont = InspectorStyle::caption();
        // An imported header shows an orange document symbol and shifts the title by iconSide + 4,
        // which is 18 px.
        if (imported) {
            const QPixmap& icon = symbol("arrow.down.doc", orange(dark), painter.device()->devicePixelRatioF());
            painter.drawPixmap(QPoint(area.left(), area.center().y() - iconSide / 2 + 1), icon);
            area.setLeft(area.left() + iconSide + 4);
        }

        // The count, in a capsule at the right.
        const QString count = QString::number(index.data(SidebarListModel::CountRole).toULongLong());
        const QFontMetrics captionMetrics(captionFont);
        // The capsule's width is the text advance plus 12 px of padding, so a count "7" that
        // advances 7 px gets a 19 px capsule. Its height is the font height plus 4, and its corner
        // radius is half the height, which makes the ends fully round.
        const int capsuleWidth = captionMetrics.horizontalAdvance(count) + 12;
        const int capsuleHeight = captionMetrics.height() + 4;
        const QRectF capsule(area.right() - capsuleWidth, area.center().y() - capsuleHeight / 2.0 + 0.5, capsuleWidth,
                             capsuleHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(imported ? SidebarStyle::faded(orange(dark), 0.15)
                                  : SidebarStyle::faded(InspectorStyle::secondaryLabel(view_), 0.2));
        painter.drawRoundedRect(capsule, capsuleHeight / 2.0, capsuleHeight / 2.0);
        painter.setFont(captionFont);
        painter.setPen(InspectorStyle::secondaryLabel(view_));
        painter.drawText(capsule, Qt::AlignCenter, count);

        const QFont titleFont = InspectorStyle::headline();
        painter.setFont(titleFont);
        painter.setPen(palette.color(QPalette::WindowText));
        // The title fills the space from the current left edge to 6 px before the capsule, and is
        // elided on the right when it does not fit.
        const QRect titleArea(area.left(), area.top(), int(capsule.left()) - area.left() - 6, area.height());
        painter.drawText(titleArea, Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetrics(titleFont).elidedText(index.data().toString(), Qt::ElideRight, titleArea.width()));
    }

    void paintItem(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
        const QPalette& palette = option.palette;
        const bool dark = SidebarStyle::isDark(palette);
        const bool active = index.data(SidebarListModel::IsActiveRole).toBool();
        // Inset 6 px horizontally and 2 px vertically. The active row's tinted background is
        // painted first so the content is drawn over it.
        const QRect row = option.rect.adjusted(6, 2, -6, -2);
        if (active) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(SidebarStyle::faded(palette.color(QPalette::Highlight), 0.15));
            painter.drawRoundedRect(row, 4, 4);
        }
        // The further 14 px puts the symbol where a non-imported header's title starts, at 6 + 14
        // px in both cases.
        QRect area = row.adjusted(14, 0, -4, 0);

        // A kind string the enum does not know yields no kind and no symbol, but the column is
        // still reserved below so names stay aligned.
        const auto kind = SchemaNodeKind::fromRawValue(index.data(SidebarListModel::KindRole).toString().toStdString());
        if (kind) {
            const QPixmap& icon =
                symbol(kind->iconName(), CanvasColors::kindColor(*kind, dark), painter.device()->devicePixelRatioF());
            // Centred in a 16-point column.
            painter.drawPixmap(QPoint(area.left() + 1, area.center().y() - iconSide / 2 + 1), icon);
        }
        // A 16 px symbol column plus a 6 px gap.
        area.setLeft(area.left() + 16 + 6);

        int nameRight = area.right();
        const QVariant typeName = index.data(SidebarListModel::TypeNameRole);
        // An invalid QVariant means the row has no type name, and the name then takes the full
        // width.
        if (typeName.isValid()) {
            const QFont captionFont = InspectorStyle::caption();
            const QFontMetrics metrics(captionFont);
            // The type name yields to the name when the pane is narrow.
            const int width = std::min(metrics.horizontalAdvance(typeName.toString()), area.width() / 2);
            painter.setFont(captionFont);
            painter.setPen(InspectorStyle::secondaryLabel(view_));
            const QRect typeArea(area.right() - width, area.top(), width, area.height());
            painter.drawText(typeArea, Qt::AlignVCenter | Qt::AlignRight,
                             metrics.elidedText(typeName.toString(), Qt::ElideRight, width));
            // The name stops 6 px before the type name.
            nameRight = typeArea.left() - 6;
        }

        QFont nameFont = option.font;
        // The active root's name is drawn semibold, and every other name at normal weight.
        nameFont.setWeight(active ? QFont::DemiBold : QFont::Normal);
        painter.setFont(nameFont);
        painter.setPen(palette.color(QPalette::WindowText));
        const QRect nameArea(area.left(), area.top(), nameRight - area.left(), area.height());
        painter.drawText(nameArea, Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetrics(nameFont).elidedText(index.data().toString(), Qt::ElideRight, nameArea.width()));
    }

    QTreeView& view_;
    // Mutable because paint and its helpers are const yet fill the cache.
    mutable QHash<QString, QPixmap> symbols_;
};

// Dynamic property holding each toolbar button's symbol name, so applyShades can find the buttons
// and tint them again.
constexpr const char* barSymbolProperty = "barSymbol";

// Returns a button without an icon. applyShades gives it one, tinted for the current appearance.
QToolButton* barButton(std::string_view symbol, const char* objectName, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromUtf8(objectName));
    button->setAutoRaise(true);
    // Tinted with the pane's shades, which follow the appearance.
    button->setProperty(barSymbolProperty, QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size())));
    button->setIconSize(QSize(14, 14));
    button->setFixedSize(28, 22);
    return button;
}

// A plain line drawn in the palette's Mid colour, used both as a horizontal rule and as the
// toolbar's vertical separator.
QFrame* divider(QFrame::Shape shape, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

} // namespace

GlobalItemsSidebarView::GlobalItemsSidebarView(ComposerState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
    setObjectName(QString::fromUtf8(ComposerAccessibility::sidebar));
    setAutoFillBackground(true);
    // Every category starts expanded. Import groups are only added to their set when they are
    // expanded.
    for (SidebarCategory category : SidebarCategory::allCases()) expandedCategories_.insert(category.kind());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The filter row.
    auto* filterRow = new QWidget(this);
    auto* filterLine = new QHBoxLayout(filterRow);
    filterLine->setContentsMargins(8, 8, 8, 8);
    glass_ = new QLabel(filterRow);
    filterLine->addWidget(glass_);
    search_ = new QLineEdit(filterRow);
    search_->setObjectName(QString::fromUtf8(ComposerAccessibility::sidebarSearch));
    search_->setPlaceholderText(QStringLiteral("Filter"));
    search_->setFrame(false);
    // A transparent base lets the field show the filter row's own background.
    QPalette clear = search_->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    search_->setPalette(clear);
    filterLine->addWidget(search_, 1);
    clearSearch_ = new QToolButton(filterRow);
    clearSearch_->setObjectName(QStringLiteral("composer.sidebar.search.clear"));
    clearSearch_->setAutoRaise(true);
    clearSearch_->setToolTip(QStringLiteral("Clear Filter"));
    // Stays hidden until the filter has text, and the textChanged handler shows and hides it from
    // then on.
    clearSearch_->hide();
    filterLine->addWidget(clearSearch_);
    column->addWidget(filterRow);
    column->addWidget(divider(QFrame::HLine, this));

    // The list.
    model_ = new SidebarListModel(state_, this);
    list_ = new QTreeView(this);
    list_->setObjectName(QStringLiteral("composer.sidebar.list"));
    list_->setModel(model_);
    // The delegate is parented to the list through QStyledItemDelegate's constructor, so the list
    // owns it.
    list_->setItemDelegate(new SidebarRowDelegate(*list_));
    list_->setHeaderHidden(true);
    // No root decoration and no indentation, because the delegate draws its own triangle and its
    // own insets.
    list_->setRootIsDecorated(false);
    list_->setIndentation(0);
    list_->setUniformRowHeights(true);
    list_->setAnimated(false);
    // Headers open and close through rowClicked and applyExpansion rather than by double-click.
    list_->setExpandsOnDoubleClick(false);
    list_->setItemsExpandable(true);
    // The active root is highlighted through IsActiveRole, not through selection, so selection is
    // turned off.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    column->addWidget(list_, 1);

    // The bottom toolbar.
    toolbarDivider_ = divider(QFrame::HLine, this);
    column->addWidget(toolbarDivider_);
    toolbar_ = new QWidget(this);
    toolbar_->setObjectName(QStringLiteral("composer.sidebar.toolbar"));
    toolbar_->setFixedHeight(26);
    toolbar_->setAutoFillBackground(true);
    auto* tools = new QHBoxLayout(toolbar_);
    tools->setContentsMargins(4, 0, 4, 0);
    tools->setSpacing(0);

    auto* add = barButton("plus", ComposerAccessibility::sidebarAdd, toolbar_);
    // The menu opens as soon as the button is pressed, and the stylesheet hides the arrow
    // indicator.
    add->setPopupMode(QToolButton::InstantPopup);
    add->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    add->setToolTip(QStringLiteral("Add Definition"));
    addMenu_ = new QMenu(add);
    addMenu_->setObjectName(QStringLiteral("composer.sidebar.add.menu"));
    auto addItem = [this](SchemaNodeKind kind) {
        QAction* action = addMenu_->addAction(SharedUI::NodeSymbols::icon(kind.iconName()), text(kind.displayName()));
        // The kind is captured by value, so each menu entry starts the creation sheet for its own
        // kind.
        connect(action, &QAction::triggered, this, [this, kind] { beginCreation(kind); });
    };
    addItem(SchemaNodeKind::element);
    addItem(SchemaNodeKind::complexType);
    addItem(SchemaNodeKind::simpleType);
    addItem(SchemaNodeKind::attribute);
    addMenu_->addSeparator();
    addItem(SchemaNodeKind::group);
    addItem(SchemaNodeKind::attributeGroup);
    add->setMenu(addMenu_);
    tools->addWidget(add);

    auto* separator = divider(QFrame::VLine, toolbar_);
    separator->setFixedHeight(16);
    tools->addWidget(separator);

    removeButton_ = barButton("minus", ComposerAccessibility::sidebarRemove, toolbar_);
    removeButton_->setToolTip(QStringLiteral("Delete Definition"));
    connect(removeButton_, &QToolButton::clicked, this, &GlobalItemsSidebarView::requestDeleteOfActiveRoot);
    tools->addWidget(removeButton_);
    tools->addStretch(1);

    schemaButton_ = barButton("slider.horizontal.3", ComposerAccessibility::sidebarSchema, toolbar_);
    schemaButton_->setToolTip(QStringLiteral("Schema Properties"));
    connect(schemaButton_, &QToolButton::clicked, this, &GlobalItemsSidebarView::presentSchemaProperties);
    tools->addWidget(schemaButton_);
    column->addWidget(toolbar_);

    // Each change of the filter text rebuilds at once, without going through scheduleRebuild.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& filter) {
        clearSearch_->setVisible(!filter.isEmpty());
        rebuild();
    });
    connect(clearSearch_, &QToolButton::clicked, this, [this] { search_->clear(); });
    connect(list_, &QTreeView::clicked, this, &GlobalItemsSidebarView::rowClicked);
    connect(list_, &QTreeView::expanded, this, [this](const QModelIndex& index) { expansionChangedByView(index, true); });
    connect(list_, &QTreeView::collapsed, this,
            [this](const QModelIndex& index) { expansionChangedByView(index, false); });
    connect(list_, &QTreeView::customContextMenuRequested, this, [this](const QPoint& at) {
        // contextMenuFor returns null for headers, imported rows and empty space, and the
        // unique_ptr deletes the menu once exec returns.
        std::unique_ptr<QMenu> menu(contextMenuFor(list_->indexAt(at)));
        if (menu) menu->exec(list_->viewport()->mapToGlobal(at));
    });

    // When the lists change, the set of listed nodes changes too, so the node signals are watched
    // anew before the rebuild.
    auto listsChanged = [this] {
        watchListedNodes();
        rebuild();
    };
    connect(&state_, &ComposerState::globalDefinitionsChanged, this, listsChanged);
    connect(&state_, &ComposerState::importedDefinitionGroupsChanged, this, listsChanged);
    connect(&state_, &ComposerState::activeRootNodeChanged, this, &GlobalItemsSidebarView::followActiveRoot);
    connect(&state_, &ComposerState::schemaNodeChanged, this, &GlobalItemsSidebarView::refreshToolbar);

    // Records the current root so that the first followActiveRoot only scrolls if the root has
    // actually changed.
    if (const auto& root = state_.activeRootNode()) followedRootID_ = root->id();
    applyShades();
    // This runs rebuild, which fills the model, opens the sections and sets the toolbar's state.
    listsChanged();
}

// The pane's shades and tinted symbols follow the appearance, which the palette
// tells.
void GlobalItemsSidebarView::applyShades() {
    // setPalette below sends this widget its own palette change back through changeEvent, and the
    // flag stops that from recursing.
    if (applyingShades_) return; // its own palette change comes back here
    applyingShades_ = true;
    const QPalette base = QApplication::palette();
    QPalette shade = base;
    shade.setColor(QPalette::Window, SidebarStyle::underPageBackground(base));
    setPalette(shade);
    QPalette bar = base;
    bar.setColor(QPalette::Window, SidebarStyle::barBackground(base));
    toolbar_->setPalette(bar);
    const QColor secondary = InspectorStyle::secondaryLabel(*this);
    glass_->setPixmap(SharedUI::NodeSymbols::tintedPixmap(SharedUI::NodeSymbols::icon(SharedUI::NodeSymbols::search),
                                                          iconSide, devicePixelRatioF(), secondary));
    clearSearch_->setIcon(QIcon(SharedUI::NodeSymbols::tintedPixmap(
        SharedUI::NodeSymbols::icon("xmark.circle.fill"), iconSide, devicePixelRatioF(), secondary)));
    // Only toolbar buttons that carry the barSymbol property are tinted again, each at its own
    // icon size.
    for (auto* button : toolbar_->findChildren<QToolButton*>()) {
        const QString symbol = button->property(barSymbolProperty).toString();
        if (symbol.isEmpty()) continue;
        button->setIcon(QIcon(SharedUI::NodeSymbols::tintedPixmap(SharedUI::NodeSymbols::icon(symbol.toStdString()),
                                                                  button->iconSize().width(), devicePixelRatioF(),
                                                                  secondary)));
    }
    applyingShades_ = false;
}

void GlobalItemsSidebarView::changeEvent(QEvent* event) {
    // Reacts both to this widget's own palette change and to a change of the application palette.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) applyShades();
    QWidget::changeEvent(event);
}

GlobalItemsSidebarView::~GlobalItemsSidebarView() = default;

void GlobalItemsSidebarView::setSchemaPropertiesSheetFactory(SheetFactory factory) {
    schemaPropertiesFactory_ = std::move(factory);
    // The schema button's enabled state follows whether a factory is set.
    refreshToolbar();
}

QString GlobalItemsSidebarView::searchText() const { return search_->text(); }
void GlobalItemsSidebarView::setSearchText(const QString& text) { search_->setText(text); }

bool GlobalItemsSidebarView::isCategoryExpanded(SidebarCategory category) const {
    return expandedCategories_.contains(category.kind());
}

void GlobalItemsSidebarView::setCategoryExpanded(SidebarCategory category, bool expanded) {
    if (expanded) expandedCategories_.insert(category.kind());
    else expandedCategories_.erase(category.kind());
    applyExpansion();
}

bool GlobalItemsSidebarView::isImportExpanded(const std::string& groupID) const {
    return expandedImports_.contains(groupID);
}

void GlobalItemsSidebarView::setImportExpanded(const std::string& groupID, bool expanded) {
    if (expanded) expandedImports_.insert(groupID);
    else expandedImports_.erase(groupID);
    applyExpansion();
}

NewDefinitionSheet* GlobalItemsSidebarView::newDefinitionSheet() const { return newDefinitionSheet_.data(); }
QDialog* GlobalItemsSidebarView::schemaPropertiesSheet() const { return schemaPropertiesSheet_.data(); }
bool GlobalItemsSidebarView::isShowingSchemaProperties() const { return !schemaPropertiesSheet_.isNull(); }

QModelIndex GlobalItemsSidebarView::indexOf(const QString& identifier) const {
    // Searches only two levels, each header before its items, and returns the first row whose
    // identifier matches. It returns an invalid index when none does.
    for (int section = 0; section < model_->rowCount(); ++section) {
        const QModelIndex header = model_->index(section, 0);
        if (header.data(SidebarListModel::IdentifierRole).toString() == identifier) return header;
        for (int row = 0; row < model_->rowCount(header); ++row) {
            const QModelIndex item = model_->index(row, 0, header);
            if (item.data(SidebarListModel::IdentifierRole).toString() == identifier) return item;
        }
    }
    return {};
}

void GlobalItemsSidebarView::rebuild() {
    // Clearing the flag first makes a scheduled rebuild that is still pending do nothing when its
    // timer fires.
    rebuildScheduled_ = false;
    model_->setSections(SidebarContent::sections(state_, search_->text()));
    // The sections are new rows, so the recorded open state is applied to them again.
    applyExpansion();
    refreshToolbar();
}

void GlobalItemsSidebarView::scheduleRebuild() {
    if (rebuildScheduled_) return;
    rebuildScheduled_ = true;
    // A zero-delay single shot runs after the current event processing, so several node changes in
    // one pass lead to one rebuild. Using this as the context drops the call if the view is gone.
    QTimer::singleShot(0, this, [this] {
        if (rebuildScheduled_) rebuild();
    });
}

// A listed node that changes its name, type name or read-only flag in place redraws
// the list once, however many change together.
void GlobalItemsSidebarView::watchListedNodes() {
    // Every earlier node connection uses nodeWatch_ as its context, so deleting it disconnects
    // them all. On the first call the pointer is deleted while null, which does nothing.
    delete nodeWatch_;
    nodeWatch_ = new QObject(this);
    auto watch = [this](const SchemaNodeRef& node) {
        const SchemaNodeViewModel* watched = node.get();
        connect(watched, &SchemaNodeViewModel::nameChanged, nodeWatch_, [this] { scheduleRebuild(); });
        connect(watched, &SchemaNodeViewModel::typeNameChanged, nodeWatch_, [this] { scheduleRebuild(); });
        connect(watched, &SchemaNodeViewModel::isReadOnlyChanged, nodeWatch_, [this] { scheduleRebuild(); });
    };
    for (const auto& node : state_.globalDefinitions()) watch(node);
    for (const auto& group : state_.importedDefinitionGroups())
        for (const auto& node : group.definitions) watch(node);
}

void GlobalItemsSidebarView::applyExpansion() {
    // While this flag is set, expansionChangedByView ignores the expanded and collapsed signals
    // caused here, so the recorded sets are not rewritten from the view.
    applyingExpansion_ = true;
    const auto& sections = model_->sections();
    for (std::size_t at = 0; at < sections.size(); ++at) {
        const auto& section = sections[at];
        // Category sections are looked up by category kind, and import sections by their importID.
        const bool open = section.category ? expandedCategories_.contains(section.category->kind())
                                           : expandedImports_.contains(section.importID);
        const QModelIndex header = model_->headerIndex(at);
        // setExpanded is only called where the view differs from the recorded state.
        if (list_->isExpanded(header) != open) list_->setExpanded(header, open);
    }
    applyingExpansion_ = false;
}

void GlobalItemsSidebarView::expansionChangedByView(const QModelIndex& index, bool expanded) {
    // Records only the user's toggles of header rows.
    if (applyingExpansion_ || !SidebarListModel::isHeader(index)) return;
    const SidebarSection* section = model_->section(index);
    if (!section) return;
    if (section->category) {
        if (expanded) expandedCategories_.insert(section->category->kind());
        else expandedCategories_.erase(section->category->kind());
    } else {
        if (expanded) expandedImports_.insert(section->importID);
        else expandedImports_.erase(section->importID);
    }
}

void GlobalItemsSidebarView::refreshToolbar() {
    // Without a schema node, both the toolbar and its divider are hidden.
    const bool hasSchema = state_.schemaNode().has_value();
    toolbarDivider_->setVisible(hasSchema);
    toolbar_->setVisible(hasSchema);
    removeButton_->setEnabled(SidebarContent::canDelete(state_));
    schemaButton_->setEnabled(bool(schemaPropertiesFactory_));
}

void GlobalItemsSidebarView::followActiveRoot() {
    refreshToolbar();
    // Repaints so the active-root highlight moves even when no row has changed.
    list_->viewport()->update();
    const auto& root = state_.activeRootNode();
    std::optional<Platform::UUID> id = root ? std::optional(root->id()) : std::nullopt;
    // The same root as before does nothing more. A new or absent root is recorded first, and only
    // a present one can lead to scrolling.
    if (id == followedRootID_) return;
    followedRootID_ = id;
    if (!id) return;
    const QModelIndex row = model_->indexOfNode(*id);
    // Scrolls only when the row is found and its section is open, and centres it in the view.
    if (row.isValid() && list_->isExpanded(row.parent())) list_->scrollTo(row, QAbstractItemView::PositionAtCenter);
}

void GlobalItemsSidebarView::rowClicked(const QModelIndex& index) {
    if (SidebarListModel::isHeader(index)) {
        // A header click toggles the section. The resulting expanded or collapsed signal then
        // updates the recorded sets through expansionChangedByView.
        list_->setExpanded(index, !list_->isExpanded(index));
        return;
    }
    if (SchemaNodeRef node = model_->node(index)) state_.revealAndSelect(node);
}

QMenu* GlobalItemsSidebarView::contextMenuFor(const QModelIndex& index) {
    const SidebarSection* section = model_->section(index);
    SchemaNodeRef node = model_->node(index);
    // A menu is offered only for definition rows of the schema itself, never for imported ones.
    if (!section || section->isImported() || !node) return nullptr;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("composer.sidebar.item.menu"));
    QAction* remove = menu->addAction(SharedUI::NodeSymbols::icon("trash"), QStringLiteral("Delete"));
    connect(remove, &QAction::triggered, this, [this, node] {
        // After the menu has closed, so that the confirmation is the only modal up.
        QTimer::singleShot(0, this, [this, node] { requestDelete(node); });
    });
    return menu;
}

void GlobalItemsSidebarView::requestDeleteOfActiveRoot() {
    if (!SidebarContent::canDelete(state_)) return;
    requestDelete(state_.activeRootNode());
}

void GlobalItemsSidebarView::requestDelete(const SchemaNodeRef& node) {
    if (!node) return;
    // exec runs a nested event loop in which the view or the box may be destroyed, so both are
    // held in QPointers and checked afterwards.
    QPointer<GlobalItemsSidebarView> self(this);
    QPointer<QMessageBox> box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("composer.sidebar.delete"));
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(QStringLiteral("Delete Definition"));
    box->setText(QStringLiteral("Delete Definition"));
    box->setInformativeText(QStringLiteral("Are you sure you want to delete \"") + QString::fromStdString(node->name()) +
                            QStringLiteral("\"?"));
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton* remove = box->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    // Cancel answers both Return and Escape, so only an explicit press of Delete removes the
    // definition.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    box->exec();
    if (!self || !box) return;
    const bool confirmed = box->clickedButton() == remove;
    // The clicked button is read before the box is scheduled for deletion.
    box->deleteLater();
    if (confirmed) state_.removeGlobalDefinition(node);
}

void GlobalItemsSidebarView::beginCreation(SchemaNodeKind kind) {
    // Only one creation sheet exists at a time, so an open one is closed first.
    if (newDefinitionSheet_) closeNewDefinitionSheet();
    std::unordered_set<std::string> existingNames;
    existingNames.reserve(state_.globalDefinitions().size());
    // The names of the existing global definitions are passed to the sheet, and a set holds each
    // name once.
    for (const auto& node : state_.globalDefinitions()) existingNames.insert(node->name());
    creationKind_ = kind;
    newDefinitionSheet_ = new NewDefinitionSheet(
        kind, std::move(existingNames), state_.availableComplexTypeNames(),
        [this](const NewDefinitionConfig& config) {
            // The config is copied before the sheet that passed it is hidden and scheduled for
            // deletion.
            const NewDefinitionConfig chosen = config;
            // The sheet goes first, so that the new definition appears with nothing
            // over it.
            closeNewDefinitionSheet();
            state_.addGlobalDefinition(chosen);
        },
        [this] { closeNewDefinitionSheet(); }, this);
    newDefinitionSheet_->setWindowModality(Qt::WindowModal);
    // Window modal and opened with open(), so this returns at once and the callbacks finish the
    // work.
    newDefinitionSheet_->open();
}

void GlobalItemsSidebarView::closeNewDefinitionSheet() {
    // creationKind_ is cleared even when there is no sheet.
    creationKind_.reset();
    if (!newDefinitionSheet_) return;
    NewDefinitionSheet* sheet = newDefinitionSheet_.data();
    // The member is cleared before hide, so any call back into this method during hide finds no
    // sheet.
    newDefinitionSheet_ = nullptr;
    sheet->hide();
    sheet->deleteLater();
}

void GlobalItemsSidebarView::presentSchemaProperties() {
    // Does nothing without a factory or while a properties sheet is already showing, and a factory
    // that returns null shows nothing.
    if (!schemaPropertiesFactory_ || schemaPropertiesSheet_) return;
    QDialog* sheet = schemaPropertiesFactory_(state_, this);
    if (!sheet) return;
    schemaPropertiesSheet_ = sheet;
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        // The member is cleared only if it still points to this sheet, and the sheet is then
        // deleted later.
        if (schemaPropertiesSheet_ == sheet) schemaPropertiesSheet_ = nullptr;
        sheet->deleteLater();
    });
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
}

} // namespace XSDComposer
