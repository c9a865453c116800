#include "App/Window/PersistentEditorContainer.h"

#include "App/Shell/XMLVimboCommands.h"
#include "App/Window/DocumentTab.h"

#include "XMLEditor/EditorViewController.h"

#include "SharedUI/AppTheme.h"

#include <QVBoxLayout>

namespace App {

PersistentEditorContainer::PersistentEditorContainer(DocumentTab& tab, SharedUI::AppTheme& theme, QWidget* parent)
    : QWidget(parent), tab_(tab), theme_(theme) {
    setObjectName(QStringLiteral("persistentEditorContainer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    install(editorFor(tab_, theme_));
    // A container that is not shown gets a changed scheme when it is shown again.
    connect(&theme_, &SharedUI::AppTheme::syntaxColorSchemeChanged, this, [this] {
        if (isVisible()) updateEditor();
    });
}

PersistentEditorContainer::~PersistentEditorContainer() {
    // The editor's view belongs to the tab's editor, not to the widget tree.
    if (currentEditor_ && currentEditor_->isViewLoaded() && currentEditor_->view()->parentWidget() == this) {
        currentEditor_->view()->hide();
        currentEditor_->view()->setParent(nullptr);
    }
}

XMLEditor::EditorViewController& PersistentEditorContainer::editorFor(DocumentTab& tab, SharedUI::AppTheme& theme) {
    if (!tab.editorViewController()) {
        auto editor = std::make_unique<XMLEditor::EditorViewController>(tab.sharedEditorState(), &theme);
        // The menu commands' keys reach the commands while the editor has the focus.
        editor->view();
        editor->textView()->releaseKeys(XMLVimboCommands::shortcuts());
        tab.setEditorViewController(std::move(editor));
    }
    return *tab.editorViewController();
}

XMLEditor::EditorViewController* PersistentEditorContainer::currentEditor() const { return currentEditor_; }

void PersistentEditorContainer::install(XMLEditor::EditorViewController& editor) {
    if (currentEditor_ && currentEditor_ != &editor && currentEditor_->isViewLoaded() &&
        currentEditor_->view()->parentWidget() == this) {
        layout()->removeWidget(currentEditor_->view());
        currentEditor_->view()->hide();
        currentEditor_->view()->setParent(nullptr);
    }
    currentEditor_ = &editor;
    QWidget* view = editor.view();
    if (view->parentWidget() == this) return;
    // Another container gives the view up here: taking it reparents it.
    view->setParent(this);
    layout()->addWidget(view);
    view->show();
}

bool PersistentEditorContainer::updateEditor() {
    XMLEditor::EditorViewController& editor = editorFor(tab_, theme_);
    if (currentEditor_ != &editor) install(editor);
    if (editor.currentTheme() == &theme_ && editor.appliedColorScheme() == theme_.syntaxColorScheme()) return false;
    editor.applyTheme(&theme_);
    return true;
}

void PersistentEditorContainer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateEditor();
}

} // namespace App
