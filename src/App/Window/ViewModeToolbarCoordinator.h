#pragma once

#include "App/State/AppStateTypes.h"

#include "DocumentEngine/Document.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QMainWindow;
class QToolBar;
class QToolButton;
class QWidget;

namespace App {

class AppState;
class DocumentTab;
class XMLVimboCommands;
enum class Command : std::uint8_t;

// The document window's toolbar, "XMLVimboDocumentToolbar": icons only, fixed in
// place and not customisable. From the left: the view-mode control (source, XSD
// composer, HTML preview), then Format XML, the two validations and XSLT, and at the
// right end the navigator and console toggles. The buttons other than the view modes
// carry out menu commands and are enabled as those are; their tool tips name the
// commands' keys as the desktop writes them.
//
// The view-mode control works on the active tab. Its composer segment is enabled for
// XSD documents only, its preview segment for HTML, XHTML and SVG documents and while
// a transformation result is held for the preview. It shows the active tab's mode,
// also after the mode changed through a menu command; when the tab becomes the active
// one (its window tab is selected), a mode the tab can no longer show falls back to
// source.
class ViewModeToolbarCoordinator : public QObject {
    Q_OBJECT
public:
    static constexpr const char* toolbarIdentifier = "XMLVimboDocumentToolbar";
    static constexpr int iconSide = 20;

    ViewModeToolbarCoordinator(AppState& appState, XMLVimboCommands& commands, QObject* parent = nullptr);
    ~ViewModeToolbarCoordinator() override;

    // Makes the toolbar and puts it on the window. Called once.
    void installToolbar(QMainWindow& window);
    QToolBar* toolbar() const;

    // The segment of a mode (0 source, 1 composer, 2 HTML preview), and the other way.
    static int index(ViewMode mode);
    static ViewMode mode(int index);
    QAbstractButton* segment(int index) const;
    int selectedIndex() const;

    // Whether the active tab may show the HTML preview.
    bool canShowHTMLPreview() const;
    bool isSegmentEnabled(int index) const;
    // The active tab became the key one: a mode it can no longer show falls back to
    // source, and the control shows the tab's mode.
    void refreshViewModeGroup();
    // The user chose a segment.
    void viewModeChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What shows a picture: an action, or a segment's button.
    struct Picture {
        QPointer<QAction> action;
        QPointer<QAbstractButton> button;
        std::string_view imageName; // the program's own image; empty for a symbol only
        std::string_view symbol;    // used without that image
    };
    QAction* makeAction(const char* label, std::string_view imageName, std::string_view symbol);
    QToolButton* button(const char* identifier, QAction* action, QWidget* parent);
    QToolButton* commandButton(const char* identifier, const char* label, const char* toolTip, Command command,
                               std::string_view imageName, std::string_view symbol, QWidget* parent);
    QWidget* group(const char* identifier, std::vector<QToolButton*> buttons);
    void refreshPictures();
    void refreshSegments();
    void select(int index);
    void showActiveTabMode();
    void followActiveTab();
    bool isSchemaDocument() const;

    AppState& appState_;
    XMLVimboCommands& commands_;
    QPointer<QToolBar> toolbar_;
    QPointer<QButtonGroup> segments_;
    std::vector<Picture> pictures_;
    std::weak_ptr<DocumentTab> followedTab_;
    QList<QMetaObject::Connection> tabConnections_;
    Platform::Signal<DocumentEngine::Document::Field>::Connection documentConnection_;
};

} // namespace App
