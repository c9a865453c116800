/*
 * Builds the composer's row of five columns: the sidebar, its divider, the canvas area, the
 * properties divider and the properties pane, with the canvas area taking all the spare width. The
 * canvas area holds the canvas controller and three overlays (the minimap toggle, the minimap and
 * an indeterminate progress bar), which are positioned by hand rather than by a layout. The
 * state's selection, minimap and loading signals all lead to refresh, which reapplies pane widths
 * and visibility and then repositions the overlays; resizes reposition them too. Pane widths
 * always pass through clampPaneWidth.
 */
#include "XSDComposer/Canvas/ComposerView.h"

#include "XSDComposer/Canvas/MinimapView.h"
#include "XSDComposer/Canvas/SchemaCanvasView.h"
#include "XSDComposer/Canvas/SchemaCanvasViewController.h"
#include "XSDComposer/State/ComposerState.h"

#include "SharedUI/NodeSymbols.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QToolButton>

#include <functional>

namespace XSDComposer {

namespace {

// A one-point line with a seven-point grip that resizes the pane on one side of it.
class ComposerDivider final : public QWidget {
public:
    enum class Edge { leading, trailing };
    // get and set read and write the pane width that the view stores, so the divider keeps only
    // the width it saw when the drag started.
    ComposerDivider(Edge edge, std::function<int()> get, std::function<void(int)> set, QWidget* parent)
        : QWidget(parent), edge_(edge), get_(std::move(get)), set_(std::move(set)) {
        // Seven points wide so it is easy to grab; only the one-point line in its middle is
        // painted.
        setFixedWidth(7);
        setCursor(Qt::SizeHorCursor);
        setObjectName(edge == Edge::trailing ? QStringLiteral("composer.divider.sidebar")
                                             : QStringLiteral("composer.divider.properties"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Placing the line at x = 3 centres it in the seven-point-wide widget.
        painter.fillRect(QRect(3, 0, 1, height()), palette().color(QPalette::Mid));
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Global coordinates are used because the divider moves as its pane resizes, which would
        // shift local positions during the drag.
        pressX_ = event->globalPosition().x();
        startWidth_ = get_();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton)) return;
        const double dx = event->globalPosition().x() - pressX_;
        // A trailing divider sits to the right of its pane, so dragging right widens the pane; a
        // leading divider sits to its left, so dragging right narrows it. For example, a
        // properties width of 260 dragged +50 gives 210, and a drag down to 100 clamps to 150.
        set_(ComposerView::clampPaneWidth(edge_ == Edge::trailing ? startWidth_ + dx : startWidth_ - dx));
    }

private:
    Edge edge_;
    std::function<int()> get_;
    std::function<void(int)> set_;
    double pressX_ = 0;
    int startWidth_ = 0;
};

QWidget* emptyPane(const char* name, QWidget* parent) {
    // Used when the caller passes no pane: a frame filled with the window colour.
    auto* pane = new QFrame(parent);
    pane->setAutoFillBackground(true);
    pane->setBackgroundRole(QPalette::Window);
    pane->setObjectName(QString::fromUtf8(name));
    return pane;
}

} // namespace

int ComposerView::clampPaneWidth(double width) {
    // Clamps first and then rounds. For example, 412.6 becomes 400, 149.4 becomes 150, and 210.5
    // rounds away from zero to 211.
    return int(std::lround(std::min<double>(std::max<double>(width, minimumPaneWidth), maximumPaneWidth)));
}

ComposerView::ComposerView(ComposerState& state, QWidget* sidebar, QWidget* properties, QWidget* parent)
    : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("composerView"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // A supplied pane is reparented into the view, which makes the view its Qt parent.
    sidebar_ = sidebar ? sidebar : emptyPane(ComposerAccessibility::sidebar, this);
    sidebar_->setParent(this);
    // The object name is set on a supplied pane too, so the accessibility identifier does not
    // depend on where the pane came from.
    sidebar_->setObjectName(QString::fromUtf8(ComposerAccessibility::sidebar));
    sidebarDivider_ = new ComposerDivider(
        ComposerDivider::Edge::trailing, [this] { return sidebarWidth_; }, [this](int w) { setSidebarWidth(w); }, this);

    canvasArea_ = new QWidget(this);
    canvasArea_->setObjectName(QStringLiteral("composer.canvas.area"));
    // The controller is a child of the canvas area and is sized to fill it in placeOverlays, not
    // by a layout.
    controller_ = new SchemaCanvasViewController(state_, canvasArea_);
    minimapToggle_ = new QToolButton(canvasArea_);
    minimapToggle_->setObjectName(QStringLiteral("composer.minimap.toggle"));
    minimapToggle_->setToolTip(QStringLiteral("Toggle Minimap"));
    minimapToggle_->setAutoRaise(true);
    minimapToggle_->setFocusPolicy(Qt::NoFocus);
    // The toggle only flips the state; the icon and the minimap's visibility follow through the
    // isMinimapVisibleChanged connection made below.
    connect(minimapToggle_, &QToolButton::clicked, this, [this] { state_.setMinimapVisible(!state_.isMinimapVisible()); });
    minimap_ = new MinimapView(
        state_, [this] { return QSizeF(controller_->size()); }, canvasArea_);
    progress_ = new QProgressBar(canvasArea_);
    progress_->setObjectName(QStringLiteral("composer.loading"));
    // A range of 0 to 0 makes the bar an indeterminate busy indicator.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedSize(120, 8);

    propertiesDivider_ = new ComposerDivider(
        ComposerDivider::Edge::leading, [this] { return propertiesWidth_; },
        [this](int w) { setPropertiesWidth(w); }, this);
    properties_ = properties ? properties : emptyPane(ComposerAccessibility::properties, this);
    properties_->setParent(this);
    properties_->setObjectName(QString::fromUtf8(ComposerAccessibility::properties));

    // Each divider is added next to the pane it resizes, which is what makes its leading or
    // trailing direction correct.
    row->addWidget(sidebar_);
    row->addWidget(sidebarDivider_);
    // A stretch of 1 gives the canvas area all the width that the fixed-width panes leave.
    row->addWidget(canvasArea_, 1);
    row->addWidget(propertiesDivider_);
    row->addWidget(properties_);

    for (auto signal : {&ComposerState::selectedNodeChanged, &ComposerState::isMinimapVisibleChanged,
                        &ComposerState::isLoadingChanged})
        connect(&state_, signal, this, &ComposerView::refresh);
    // Runs once so that the current state is applied before any signal arrives.
    refresh();
}

void ComposerView::setSidebarWidth(int width) {
    sidebarWidth_ = clampPaneWidth(width);
    sidebar_->setFixedWidth(sidebarWidth_);
}

void ComposerView::setPropertiesWidth(int width) {
    propertiesWidth_ = clampPaneWidth(width);
    properties_->setFixedWidth(propertiesWidth_);
}

void ComposerView::refresh() {
    sidebar_->setFixedWidth(sidebarWidth_);
    properties_->setFixedWidth(propertiesWidth_);
    // The properties pane and its divider are shown only while a node is selected.
    const bool selection = state_.selectedNode() != nullptr;
    propertiesDivider_->setVisible(selection);
    properties_->setVisible(selection);
    const bool minimapShown = state_.isMinimapVisible();
    minimapToggle_->setIcon(SharedUI::NodeSymbols::icon(minimapShown ? "map.fill" : "map"));
    // The symbol name is also stored as a dynamic property, so the current icon can be identified
    // by name.
    minimapToggle_->setProperty("symbolName", minimapShown ? QStringLiteral("map.fill") : QStringLiteral("map"));
    minimap_->setVisible(minimapShown);
    progress_->setVisible(state_.isLoading());
    // Overlays are placed last, after every visibility change above.
    placeOverlays();
}

void ComposerView::placeOverlays() {
    // All placement is in canvas-area coordinates, because the overlays are children of the canvas
    // area.
    const QRect area = canvasArea_->rect();
    controller_->setGeometry(area);
    minimapToggle_->adjustSize();
    // The toggle is inset 8 points from the top-right corner; the minimap below is inset 12 points
    // from the bottom-right corner.
    minimapToggle_->move(area.right() - minimapToggle_->width() - 8, 8);
    minimap_->move(area.right() - minimap_->width() - 12, area.bottom() - minimap_->height() - 12);
    progress_->move(area.center() - QPoint(progress_->width() / 2, progress_->height() / 2));
    // Raising in this order keeps the overlays above the controller, with the progress bar on top.
    minimapToggle_->raise();
    minimap_->raise();
    progress_->raise();
}

void ComposerView::resizeEvent(QResizeEvent* event) {
    // Base handling runs first, and then the overlays follow the new size.
    QWidget::resizeEvent(event);
    placeOverlays();
}

} // namespace XSDComposer
