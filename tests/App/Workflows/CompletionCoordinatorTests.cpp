/*
 * Tests the completion coordinator, which turns a caret position in editor text into a list of
 * editor completion items. The fixture installs a manually run main queue and builds a coordinator
 * over a completion engine. The engine has a single provider that always proposes "note" and
 * records each request, so tests can see whether the engine was asked and with what context.
 * proposals() marks the caret with "|", calls completionItems and runs the queue until the
 * callback has fired. The static helpers editorItem and namespacePrefixes are tested directly,
 * without a fixture.
 */
#include "App/Workflows/CompletionCoordinator.h"

#include "Platform/MainQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

using App::CompletionCoordinator;
using SchemaEngine::CompletionItem;
using XMLEditor::EditorCompletionItem;

namespace {

// Proposes the same items for every request and counts the requests it answered.
class FixedProvider final : public SchemaEngine::CompletionProvider {
public:
    explicit FixedProvider(std::vector<CompletionItem> items) : items_(std::move(items)) {}
    // Both fields are mutable because completions() is const. The atomic count lets tests assert
    // that the engine did or did not consult the provider.
    mutable std::atomic<int> requests = 0;
    // Holds the context of the most recent request, and stays empty until one arrives.
    mutable std::optional<SchemaEngine::CompletionContext> lastRequest;

    // Ignores the cancellation token and returns the same list every time.
    std::vector<CompletionItem> completions(const SchemaEngine::CompletionContext& context,
                                            const Platform::CancellationToken&) const override {
        lastRequest = context;
        ++requests;
        return items_;
    }

private:
    std::vector<CompletionItem> items_;
};

// The label doubles as insertText. detail and documentation are fixed strings that the tests
// compare against.
CompletionItem item(std::string label, CompletionItem::Kind kind, std::vector<std::string> required = {}) {
    CompletionItem made;
    made.label = label;
    made.insertText = std::move(label);
    made.kind = kind;
    made.detail = "detail";
    made.documentation = "docs";
    made.requiredAttributes = std::move(required);
    return made;
}

struct CoordinatorFixture : testing::Test {
    // Members are initialized in declaration order, so the queue and the provider exist before the
    // constructor body uses them.
    std::shared_ptr<Platform::ManualMainQueue> mainQueue = std::make_shared<Platform::ManualMainQueue>();
    std::shared_ptr<FixedProvider> provider =
        std::make_shared<FixedProvider>(std::vector{item("note", CompletionItem::Kind::element, {"id"})});
    std::unique_ptr<CompletionCoordinator> coordinator;

    CoordinatorFixture() {
        // The queue is installed before the coordinator is built, so any work the coordinator
        // posts lands in this manually run queue.
        Platform::MainQueue::install(mainQueue);
        coordinator = std::make_unique<CompletionCoordinator>(std::make_unique<SchemaEngine::CompletionEngine>(
            SchemaEngine::CompletionEngine::Providers{provider}, SchemaEngine::CompletionEngine::standardTimeout));
    }
    ~CoordinatorFixture() override {
        // Teardown order: the coordinator is destroyed first, then the global queue registration
        // is cleared.
        coordinator.reset();
        Platform::MainQueue::install(nullptr);
    }

    // The proposals at the caret, the text's "|" marking it.
    QList<EditorCompletionItem> proposals(std::string_view marked) {
        // Example: "<order><item></|" puts the caret at 15, because "<order>" is 7 characters,
        // "<item>" 6 and "</" 2. The text sent is then "<order><item></". The index counts UTF-16
        // units of the QString.
        QString text = QString::fromUtf8(marked.data(), static_cast<qsizetype>(marked.size()));
        qsizetype caret = text.indexOf('|');
        text.remove(caret, 1);
        std::optional<QList<EditorCompletionItem>> answer;
        coordinator->completionItems(caret, text, [&](QList<EditorCompletionItem> items) { answer = std::move(items); });
        // Runs the queue for up to 10 seconds. On a timeout the EXPECT fails and an empty list is
        // returned, so the calling test still reports its own checks.
        EXPECT_TRUE(mainQueue->runUntil([&] { return answer.has_value(); }, std::chrono::seconds(10)));
        return answer.value_or(QList<EditorCompletionItem>{});
    }
};

} // namespace

// After "</", the coordinator proposes closing the innermost open element, provided its name
// starts with the typed prefix, and it never asks the engine. "</x" does not match item, and a
// bare "</" has no open element. Self-closed elements are skipped: "<b/>" leaves item open, and
// "<item/>" leaves order open.
TEST_F(CoordinatorFixture, AfterAnEndTagOpenerTheInnermostElementIsTheOneProposalAndTheEngineIsNotAsked) {
    struct Case {
        std::string_view text;
        bool proposed;
    };
    const Case cases[] = {
        {"<order><item></|", true},
        {"<order><item></it|", true},
        {"<order><item><b/></i|", true},
        {"<order><item></x|", false},
        {"</|", false},
        {"<order><item/></|", true}, // a self-closed item opens nothing: order is open
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        auto items = proposals(test.text);
        if (!test.proposed) {
            EXPECT_TRUE(items.isEmpty());
            continue;
        }
        ASSERT_EQ(items.size(), 1);
        // Only the last case closes order; every other proposed case closes item.
        const QString name = test.text.starts_with("<order><item/>") ? "order" : "item";
        EXPECT_EQ(items[0].label, name);
        // The inserted text finishes the tag with the element name and ">", because the "</" is
        // already in the text.
        EXPECT_EQ(items[0].insertText, name + ">");
        EXPECT_EQ(items[0].detail, "Close tag");
        EXPECT_EQ(items[0].symbolName, "chevron.left.forwardslash.chevron.right");
        EXPECT_EQ(items[0].documentation, std::nullopt);
        EXPECT_TRUE(items[0].requiredAttributes.isEmpty());
    }
    // None of the six cases reached the provider.
    EXPECT_EQ(provider->requests, 0);
}

// In text content an element proposal is wrapped in its start and end tags, while after "<" only
// the name is inserted. The provider sees the parent as "item", and an element path holding only
// the ancestor above it, "order".
TEST_F(CoordinatorFixture, AnElementInTextContentBringsItsEndTagAndAfterALessThanSignItDoesNot) {
    auto inText = proposals("<order><item>|</item></order>");
    ASSERT_EQ(inText.size(), 1);
    EXPECT_EQ(inText[0].insertText, "<note></note>");
    EXPECT_EQ(inText[0].label, "note");
    EXPECT_EQ(inText[0].detail, "detail");
    EXPECT_EQ(inText[0].documentation, "docs");
    EXPECT_EQ(inText[0].requiredAttributes, QStringList{"id"});
    ASSERT_TRUE(provider->lastRequest);
    EXPECT_EQ(provider->lastRequest->parentElementName, "item");
    EXPECT_EQ(provider->lastRequest->elementPath, std::vector<std::string>{"order"});

    auto afterLessThan = proposals("<order><item><|</item></order>");
    ASSERT_EQ(afterLessThan.size(), 1);
    EXPECT_EQ(afterLessThan[0].insertText, "note");
    // Both calls went through the engine, so the provider counted exactly two requests.
    EXPECT_EQ(provider->requests, 2);
}

// The caret sits inside an unclosed comment, where no completion applies.
TEST_F(CoordinatorFixture, WhereNoCompletionAppliesTheAnswerIsEmptyWithoutAskingTheEngine) {
    EXPECT_TRUE(proposals("<order><!-- a comment|").isEmpty());
    EXPECT_EQ(provider->requests, 0);
}

// The caret after "<p:a " asks for attribute names. The parent is the prefixed name as written,
// and the default namespace is stored under the empty key. The document text is the marked text
// with the "|" removed.
TEST_F(CoordinatorFixture, TheRequestCarriesTheDocumentsDeclarationsAndText) {
    proposals("<r xmlns=\"urn:d\" xmlns:p=\"urn:p\"><p:a |/></r>");
    ASSERT_TRUE(provider->lastRequest);
    const auto& request = *provider->lastRequest;
    EXPECT_EQ(request.kind, SchemaEngine::CompletionContext::Kind::attributeName());
    EXPECT_EQ(request.parentElementName, "p:a");
    EXPECT_EQ(request.documentNamespaceDeclarations, (XMLApiKit::StringDictionary{{"", "urn:d"}, {"p", "urn:p"}}));
    EXPECT_EQ(request.documentText, "<r xmlns=\"urn:d\" xmlns:p=\"urn:p\"><p:a /></r>");
}

// editorItem maps each kind to its symbol name. Required attributes survive only for elements, and
// only an element in text content is wrapped as "<x></x>". Both inText values are tried for every
// kind.
TEST(CompletionCoordinator, EachKindGetsItsSymbolAndOnlyElementsKeepTheirRequiredAttributes) {
    using Kind = CompletionItem::Kind;
    struct Case {
        Kind kind;
        const char* symbol;
    };
    const Case cases[] = {
        {Kind::element, "chevron.left.forwardslash.chevron.right"},
        {Kind::attribute, "equal.square"},
        {Kind::attributeValue, "textformat.abc"},
        {Kind::snippet, "text.insert"},
    };
    for (const auto& test : cases) {
        for (bool inText : {false, true}) {
            SCOPED_TRACE(test.symbol);
            auto converted = CompletionCoordinator::editorItem(item("x", test.kind, {"a", "b"}), inText);
            EXPECT_EQ(converted.symbolName, test.symbol);
            EXPECT_EQ(converted.label, "x");
            EXPECT_EQ(converted.detail, "detail");
            EXPECT_EQ(converted.documentation, "docs");
            const bool element = test.kind == Kind::element;
            EXPECT_EQ(converted.requiredAttributes, element ? QStringList({"a", "b"}) : QStringList());
            EXPECT_EQ(converted.insertText, element && inText ? "<x></x>" : "x");
        }
    }
}

// The scanner allows spaces around "=" and collects only double-quoted values, so the
// single-quoted q is left out. A later declaration of the same prefix wins, even 5000 characters
// on. An empty value is kept, and prefixes may contain "-", digits and "_".
TEST(CompletionCoordinator, DeclaredPrefixesAreReadFromDoubleQuotedDeclarationsAnywhereInTheText) {
    const std::string text = "<r xmlns=\"urn:default\" xmlns:p = \"urn:p\" xmlns:q='urn:single'>\n" +
                             std::string(5000, ' ') + "<p:x xmlns:p=\"urn:later\" xmlns:z-1_=\"\"/></r>";
    EXPECT_EQ(CompletionCoordinator::namespacePrefixes(text),
              (XMLApiKit::StringDictionary{{"", "urn:default"}, {"p", "urn:later"}, {"z-1_", ""}}));
    // "xmlns:" followed directly by "=" names no prefix, and the default declaration's value never
    // closes, so neither one is collected.
    EXPECT_TRUE(CompletionCoordinator::namespacePrefixes("<r xmlns:=\"urn:x\" xmlns=\"unclosed/>").empty());
}
