#pragma once

#include <QPointer>
#include <QWidget>

namespace SharedUI {
class AppTheme;
}
namespace XMLEditor {
class EditorViewController;
}

namespace App {

class DocumentTab;

// Where the window puts a tab's source editor. A tab has one editor view controller
// for its whole life, made on first display and kept by the tab; a container only
// borrows its view, so switching modes, re-laying out the window or building a new
// container keeps the editor's text, selection, scroll position, undo history and
// colours. The newest container to install the editor holds its view; one destroyed
// leaves the view to the tab instead of taking it down with it.
class PersistentEditorContainer : public QWidget {
    Q_OBJECT
public:
    // Installs the tab's editor, making it first when the tab has none.
    PersistentEditorContainer(DocumentTab& tab, SharedUI::AppTheme& theme, QWidget* parent = nullptr);
    ~PersistentEditorContainer() override;

    // The tab's editor, made with `theme` when the tab has none yet.
    static XMLEditor::EditorViewController& editorFor(DocumentTab& tab, SharedUI::AppTheme& theme);

    XMLEditor::EditorViewController* currentEditor() const;
    // Places the editor's view here, giving up the one placed before when it is
    // another's.
    void install(XMLEditor::EditorViewController& editor);
    // Installs the tab's editor when another (or none) is here, and gives it the theme
    // unless it already shows this very theme in its current colours. True when the
    // theme was applied.
    bool updateEditor();

protected:
    void showEvent(QShowEvent* event) override;

private:
    DocumentTab& tab_;
    SharedUI::AppTheme& theme_;
    QPointer<XMLEditor::EditorViewController> currentEditor_;
};

} // namespace App
