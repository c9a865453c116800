// "Format Document": the active document pretty-printed by the processing engine with
// its tab's indentation, and handed to the editor as one replacement of the whole
// text, which the editor records as one undoable edit.
#include "App/State/AppState.h"

#include "App/Window/DocumentTab.h"

#include "DocumentEngine/Document.h"

#include "XMLEditor/EditorState.h"
#include "XMLEditor/EditorViewController.h"

#include <QPointer>

namespace App {

XMLEngine::XMLFormatter::Options AppState::formatterOptions(const IndentStyle& indentStyle) {
    using Formatter = XMLEngine::XMLFormatter;
    return {indentStyle.usesTabs() ? Formatter::IndentStyle::tabs() : Formatter::IndentStyle::spaces(indentStyle.spaceCount()),
            Formatter::LineEnding::lf, false, true};
}

void AppState::formatDocument(std::function<void()> completion) {
    if (!completion) completion = [] {};
    auto tab = activeTab();
    if (!tab) return completion();
    tab->syncEditorToDocument();
    auto options = formatterOptions(tab->editorState().configuration().indentStyle);
    // What the editor showed when the formatter started: the result replaces only that.
    QString formatted = tab->editorState().text();
    processingEngine_->format(tab->document()->text(), options,
                              [state = QPointer<AppState>(this), tab, formatted = std::move(formatted),
                               completion = std::move(completion)](std::string result) {
                                  if (!state) return;
                                  auto& editor = tab->editorState();
                                  // Keystrokes the view has not handed to the state yet count too.
                                  if (auto* controller = tab->editorViewController()) controller->syncTextToState();
                                  QString text = QString::fromStdString(result);
                                  // Typing while the formatter ran wins over its result.
                                  if (editor.text() == formatted && text != formatted) editor.setPendingReplacement(text);
                                  completion();
                              });
}

} // namespace App
