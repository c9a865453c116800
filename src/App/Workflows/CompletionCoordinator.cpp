/*
 * Answers the editor's completion requests for one tab. It detects the caret's context in the
 * text, answers a close tag from the element path without the engine, and for every other context
 * scans the text's namespace declarations and builds an engine request. When the engine answers,
 * its items are converted into editor items, each with a symbol for its kind.
 */
#include "App/Workflows/CompletionCoordinator.h"

#include "App/Workflows/NamespaceDeclarationScanner.h"

#include "SchemaEngine/XMLContextDetector.h"

namespace App {

namespace {

// One symbol name shared by element proposals and the close-tag proposal.
const QString elementSymbol = QStringLiteral("chevron.left.forwardslash.chevron.right");

QString qt(const std::string& text) { return QString::fromStdString(text); }

// An absent text stays absent rather than becoming an empty string.
std::optional<QString> qt(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return qt(*text);
}

} // namespace

CompletionCoordinator::CompletionCoordinator(std::unique_ptr<SchemaEngine::CompletionEngine> engine)
    : completionEngine_(std::move(engine)) {}

void CompletionCoordinator::completionItems(qsizetype caretOffset, const QString& text,
                                            std::function<void(QList<XMLEditor::EditorCompletionItem>)> reply) {
    using Kind = SchemaEngine::XMLEditingContext::Location::Kind;
    std::string document = text.toStdString();
    auto context = SchemaEngine::XMLContextDetector::detectContext(document, caretOffset);
    // A close tag needs no schema, so the reply is made at once, before the namespace scan and
    // without a request to the engine.
    if (context.location.kind() == Kind::closeTag) return reply(closeTagItems(context));
    auto namespaces = namespacePrefixes(document);
    auto request = makeCompletionContext(context, std::move(namespaces), std::move(document));
    // No request can be made for this context, so the editor gets an empty list at once.
    if (!request) return reply({});
    // Taken out as a plain bool because the engine's callback may run after this call has returned
    // and after this object has been replaced.
    const bool inTextContent = context.location.kind() == Kind::textContent;
    // The engine answers on the main queue; the reply needs nothing of this object,
    // which a new load of the tab's schemas may replace meanwhile.
    completionEngine_->completions(std::move(*request),
                                   [inTextContent, reply = std::move(reply)](std::vector<SchemaEngine::CompletionItem> items) {
                                       QList<XMLEditor::EditorCompletionItem> converted;
                                       converted.reserve(static_cast<qsizetype>(items.size()));
                                       for (const auto& item : items) converted.append(editorItem(item, inTextContent));
                                       reply(std::move(converted));
                                   });
}

QList<XMLEditor::EditorCompletionItem> CompletionCoordinator::closeTagItems(const SchemaEngine::XMLEditingContext& context) {
    // No open element means nothing to close. Example: with the path [root, item], typing "it"
    // gives one item labelled "item" that inserts "item>", while typing "x" gives none.
    if (context.elementPath.empty()) return {};
    const std::string& name = context.elementPath.back();
    if (!context.prefix.empty() && !name.starts_with(context.prefix)) return {};
    return {XMLEditor::EditorCompletionItem{qt(name), qt(name + ">"), QStringLiteral("Close tag"), elementSymbol,
                                            std::nullopt, {}}};
}

// Each scanned declaration becomes one dictionary entry.
XMLApiKit::StringDictionary CompletionCoordinator::namespacePrefixes(std::string_view text) {
    auto declarations = scanNamespaceDeclarations(text);
    // Already sorted by prefix, as the dictionary keeps its entries.
    return XMLApiKit::StringDictionary::fromEntries({declarations.begin(), declarations.end()});
}

std::optional<SchemaEngine::CompletionContext>
CompletionCoordinator::makeCompletionContext(const SchemaEngine::XMLEditingContext& context,
                                             XMLApiKit::StringDictionary namespaces, std::string text) {
    return SchemaEngine::CompletionContext::forEditingContext(context, std::move(namespaces), std::move(text));
}

XMLEditor::EditorCompletionItem CompletionCoordinator::editorItem(const SchemaEngine::CompletionItem& item,
                                                                   bool inTextContent) {
    using Kind = SchemaEngine::CompletionItem::Kind;
    // Starts with no symbol; the switch picks the symbol for the item's kind, and only elements
    // get further changes.
    XMLEditor::EditorCompletionItem converted{qt(item.label), qt(item.insertText), qt(item.detail), std::nullopt,
                                              qt(item.documentation), {}};
    switch (item.kind) {
    case Kind::element:
        converted.symbolName = elementSymbol;
        // Example: the element "item" proposed in text content inserts "<item></item>"; in any
        // other context its insert text is left unchanged.
        if (inTextContent) converted.insertText = "<" + converted.insertText + "></" + converted.insertText + ">";
        // Required attributes are carried over only for element proposals.
        for (const auto& attribute : item.requiredAttributes) converted.requiredAttributes.append(qt(attribute));
        break;
    case Kind::attribute: converted.symbolName = QStringLiteral("equal.square"); break;
    case Kind::attributeValue: converted.symbolName = QStringLiteral("textformat.abc"); break;
    case Kind::snippet: converted.symbolName = QStringLiteral("text.insert"); break;
    }
    return converted;
}

} // namespace App
