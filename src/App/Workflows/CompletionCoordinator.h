#pragma once

#include "SchemaEngine/CompletionContext.h"
#include "SchemaEngine/CompletionEngine.h"
#include "SchemaEngine/CompletionItem.h"
#include "SchemaEngine/XMLEditingContext.h"

#include "XMLApiKit/StringDictionary.h"

#include "XMLEditor/EditorTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace App {

// Between one tab's editor and the completion engine of its schemas: it tells what
// the caret is in, answers a close tag itself with the innermost open element, asks
// the engine for everything else and hands the proposals to the editor with a symbol
// for their kind. It keeps nothing between requests; the engine answers only the
// newest one.
//
// Made by the application state over a new engine whenever a tab's completion
// schemas change, owned by the tab, and held weakly by the editor as its delegate.
// Main thread only.
class CompletionCoordinator final : public XMLEditor::EditorCompletionDelegate {
public:
    explicit CompletionCoordinator(std::unique_ptr<SchemaEngine::CompletionEngine> engine);

    SchemaEngine::CompletionEngine& completionEngine() const { return *completionEngine_; }

    // Proposals at a caret offset in UTF-16 code units; `reply` is called on the main
    // thread, at once for a close tag or where nothing applies, else when the engine
    // has answered.
    void completionItems(qsizetype caretOffset, const QString& text,
                         std::function<void(QList<XMLEditor::EditorCompletionItem>)> reply) override;

    // Every double-quoted namespace declaration of the whole text.
    static XMLApiKit::StringDictionary namespacePrefixes(std::string_view text);
    // The engine's request for the caret's context; none in a close tag or where no
    // completion applies.
    static std::optional<SchemaEngine::CompletionContext>
    makeCompletionContext(const SchemaEngine::XMLEditingContext& context, XMLApiKit::StringDictionary namespaces,
                          std::string text);
    // An element proposed in text content brings its end tag along.
    static XMLEditor::EditorCompletionItem editorItem(const SchemaEngine::CompletionItem& item, bool inTextContent);
    // The one proposal in a close tag: the innermost open element, when it begins with
    // what was typed after "</".
    static QList<XMLEditor::EditorCompletionItem> closeTagItems(const SchemaEngine::XMLEditingContext& context);

private:
    std::unique_ptr<SchemaEngine::CompletionEngine> completionEngine_;
};

} // namespace App
