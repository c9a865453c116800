#pragma once

// One editor on screen (offscreen) for widget tests: a state, a theme and the view
// controller, shown and settled.
#include "XMLEditor/EditorViewController.h"

#include <QCoreApplication>

// A few turns of the event loop: enough for every zero-delay action and reaction.
inline void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

struct EditorFixture {
    SharedUI::AppTheme theme{SharedUI::SyntaxColorScheme::xcode()};
    std::shared_ptr<XMLEditor::EditorState> sharedState;
    XMLEditor::EditorState& state;
    XMLEditor::EditorViewController controller;

    explicit EditorFixture(const QString& text, XMLEditor::EditorConfiguration configuration = {})
        : sharedState(std::make_shared<XMLEditor::EditorState>(text, QStringLiteral("UTF-8"), configuration)),
          state(*sharedState), controller(sharedState, &theme) {
        controller.view()->resize(640, 360);
        controller.view()->show();
        settle();
    }
    XMLEditor::XMLTextView& view() { return *controller.textView(); }
    bool canUndo() { return view().SendScintilla(QsciScintillaBase::SCI_CANUNDO) != 0; }
    void placeCaret(qsizetype offset) {
        view().selectAndShow(XMLEditor::TextRange{offset, 0});
        settle();
    }
};
