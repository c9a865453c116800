#pragma once

#include <QWidget>

class QProgressBar;
class QToolButton;

namespace XSDComposer {

class ComposerState;
class MinimapView;
class SchemaCanvasViewController;

// The composer's accessibility identifiers (the widgets' object names).
struct ComposerAccessibility {
    static constexpr const char* sidebar = "composer.sidebar";
    static constexpr const char* sidebarSearch = "composer.sidebar.search";
    static constexpr const char* sidebarAdd = "composer.sidebar.add";
    static constexpr const char* sidebarRemove = "composer.sidebar.remove";
    static constexpr const char* sidebarSchema = "composer.sidebar.schema";
    static constexpr const char* canvas = "composer.canvas";
    static constexpr const char* canvasView = "composer.canvas.view";
    static constexpr const char* properties = "composer.properties";
    static constexpr const char* propertiesHeader = "composer.properties.header";
    static constexpr const char* propertiesSchema = "composer.properties.schema";
    static constexpr const char* actionOverlay = "composer.actionoverlay";
    static constexpr const char* actionOverlayRemove = "composer.actionoverlay.remove";
    static constexpr const char* inlineEditField = "composer.inlineedit.field";
    static QString sidebarCategoryID(const QString& title) { return QStringLiteral("composer.sidebar.category.") + title; }
    static QString sidebarItemID(const QString& name) { return QStringLiteral("composer.sidebar.item.") + name; }
    static QString propertiesSectionID(const QString& title) {
        return QStringLiteral("composer.properties.section.") + title;
    }
    static QString propertiesRowID(const QString& label) { return QStringLiteral("composer.properties.row.") + label; }
};

// The visual schema editor of a tab: definitions on the left, the diagram in the
// middle with its minimap toggle and minimap, and the selected node's properties on
// the right, the side panes resized by dragging their dividers.
class ComposerView : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumPaneWidth = 150;
    static constexpr int maximumPaneWidth = 400;

    // The side panes come from their own modules; the view shows them at their place.
    explicit ComposerView(ComposerState& state, QWidget* sidebar = nullptr, QWidget* properties = nullptr,
                          QWidget* parent = nullptr);

    SchemaCanvasViewController* canvasController() const { return controller_; }
    MinimapView* minimap() const { return minimap_; }
    int sidebarWidth() const { return sidebarWidth_; }
    int propertiesWidth() const { return propertiesWidth_; }
    void setSidebarWidth(int width);
    void setPropertiesWidth(int width);

    static int clampPaneWidth(double width);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeOverlays();

    ComposerState& state_;
    QWidget* sidebar_ = nullptr;
    QWidget* sidebarDivider_ = nullptr;
    QWidget* canvasArea_ = nullptr;
    SchemaCanvasViewController* controller_ = nullptr;
    QToolButton* minimapToggle_ = nullptr;
    MinimapView* minimap_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QWidget* propertiesDivider_ = nullptr;
    QWidget* properties_ = nullptr;
    int sidebarWidth_ = 200;
    int propertiesWidth_ = 260;
};

} // namespace XSDComposer
