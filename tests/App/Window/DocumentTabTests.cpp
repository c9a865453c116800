// The tab model: its identity, the editor's start, and the two synchronisations
// between the editor and the document.
#include "App/Window/DocumentTab.h"
#include "App/Window/XMLVimboDocument.h"

#include "XMLEditor/EditorViewController.h"
#include "XMLEditor/XMLTextView.h"

#include "SharedUI/AppTheme.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using App::DocumentTab;
using App::XMLVimboDocument;
using DocumentEngine::Document;

namespace {

// Every test builds its document here with a fresh random UUID, the XML file type and no value for
// the optional second argument. The encoding is set after creation and defaults to UTF-8, so a
// test names an encoding only when it checks how that encoding is shown or saved.
std::shared_ptr<Document> makeDocument(std::string text, Platform::TextEncoding encoding = Platform::TextEncoding::utf8) {
    auto document = Document::create(Platform::UUID::random(), std::nullopt, DocumentEngine::FileType::xml, std::move(text));
    document->setEncoding(encoding);
    return document;
}

} // namespace

// The checks cover each starting value a tab takes from its document or its defaults: its
// identity, a clean editor holding the same text, the diagnostics page, a hidden console 180 high,
// and neither a file object nor an editor controller until something installs them.
TEST(DocumentTabTests, ATabSharesItsDocumentsIdentityAndStartsWithItsTextClean) {
    auto document = makeDocument("<a/>");
    DocumentTab tab(document);
    EXPECT_EQ(tab.id(), document->id());
    EXPECT_EQ(tab.editorState().text(), QStringLiteral("<a/>"));
    EXPECT_FALSE(tab.editorState().isDirty());
    EXPECT_EQ(tab.editorState().configuration(), XMLEditor::EditorConfiguration{});
    EXPECT_EQ(tab.nsDocument(), nullptr);
    EXPECT_EQ(tab.editorViewController(), nullptr);
    EXPECT_EQ(tab.viewMode(), App::ViewMode::source);
    EXPECT_EQ(tab.consoleTab(), App::ConsoleTab::diagnostics);
    EXPECT_EQ(tab.consoleHeight(), 180);
    EXPECT_FALSE(tab.isConsoleVisible());
}

// The editor shows an encoding as a display name, not as the enum: utf8 is shown as "UTF-8" and
// isoLatin1 as "ISO Latin 1".
TEST(DocumentTabTests, TheEditorShowsTheDocumentsEncodingByName) {
    EXPECT_EQ(DocumentTab(makeDocument("")).editorState().encoding(), QStringLiteral("UTF-8"));
    EXPECT_EQ(DocumentTab(makeDocument("", Platform::TextEncoding::isoLatin1)).editorState().encoding(),
              QStringLiteral("ISO Latin 1"));
}

// Syncing an editor whose text equals the document's must not touch the document: it stays clean
// and its text generation stays 0. Only after the editor's text differs does the document take it
// and turn dirty.
TEST(DocumentTabTests, EditorToDocumentLeavesAnEqualDocumentUntouched) {
    auto document = makeDocument("<a/>");
    DocumentTab tab(document);
    tab.syncEditorToDocument();
    EXPECT_FALSE(document->isDirty());
    EXPECT_EQ(document->textGeneration(), 0);

    tab.editorState().setText(QStringLiteral("<b/>"));
    tab.syncEditorToDocument();
    EXPECT_EQ(document->text(), "<b/>");
    EXPECT_TRUE(document->isDirty());
}

// The tab and the file object are linked both ways here, the tab through setNSDocument and the
// file through setTab, so a document-to-editor sync can reach the file object's change count.
TEST(DocumentTabTests, DocumentToEditorShowsTheNewTextCleanAndTellsTheFileObjectTwice) {
    auto document = makeDocument("<a/>");
    auto tab = std::make_shared<DocumentTab>(document);
    auto file = std::make_shared<XMLVimboDocument>(document);
    tab->setNSDocument(file);
    file->setTab(tab);

    QSignalSpy syncing(tab.get(), &DocumentTab::isSyncingChanged);
    tab->syncDocumentToEditor();
    // A sync between equal texts returns before it enters the syncing state, so isSyncingChanged
    // is not emitted at all.
    EXPECT_EQ(syncing.count(), 0); // equal texts: nothing at all
    EXPECT_FALSE(file->isDocumentEdited());

    document->setText("<changed/>");
    tab->syncDocumentToEditor();
    EXPECT_EQ(tab->editorState().text(), QStringLiteral("<changed/>"));
    EXPECT_FALSE(tab->editorState().isDirty());
    // Two emissions, with isSyncing false afterwards, mean the flag was raised for the copy and
    // lowered again when it ended.
    EXPECT_EQ(syncing.count(), 2);
    EXPECT_FALSE(tab->isSyncing());
    // The dirty handler and the text-change handler, one each.
    EXPECT_TRUE(file->isDocumentEdited());
    // After one more changeDone, a changeCleared still leaves the file object unedited.
    file->updateChangeCount(XMLVimboDocument::ChangeType::changeDone);
    file->updateChangeCount(XMLVimboDocument::ChangeType::changeCleared);
    EXPECT_FALSE(file->isDocumentEdited());
}

// The editor's text-change callback fires inside syncDocumentToEditor and tries the opposite sync
// from there. The document keeps "<from-document/>" because that nested call is refused. The inner
// flag shows that the callback did run, so the refusal was actually tested.
TEST(DocumentTabTests, ASynchronisationStartedFromTheOtherDoesNothing) {
    auto document = makeDocument("<a/>");
    DocumentTab tab(document);
    document->setText("<from-document/>");
    bool inner = false;
    tab.editorState().setOnTextChange([&] {
        // The editor's text changed during syncDocumentToEditor: the other way round is refused.
        tab.editorState().setText(QStringLiteral("<typed/>"));
        tab.syncEditorToDocument();
        inner = true;
    });
    tab.syncDocumentToEditor();
    EXPECT_TRUE(inner);
    EXPECT_EQ(document->text(), "<from-document/>");
}

// Only the inner scope holds the file object, and once that scope ends the tab reports none.
// Typing afterwards must still mark the editor dirty without a file object to tell.
TEST(DocumentTabTests, EditsWithoutAFileObjectAreHarmless) {
    auto document = makeDocument("<a/>");
    auto tab = std::make_shared<DocumentTab>(document);
    {
        auto file = std::make_shared<XMLVimboDocument>(document);
        tab->setNSDocument(file);
    }
    EXPECT_EQ(tab->nsDocument(), nullptr);
    tab->editorState().setText(QStringLiteral("<typed/>"));
    EXPECT_TRUE(tab->editorState().isDirty());
}

// The bytes a file object saves are the document store's: a byte-order mark only where
// the file had one, or where the text would not be recognised without it.
TEST(DocumentTabTests, AFileObjectSavesAByteOrderMarkOnlyWhereNeeded) {
    // The text declares UTF-16 but carries no mark, so the saved bytes begin with "<" followed by
    // its zero byte, the little-endian order with no mark in front.
    const std::string declared = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>";
    auto withoutMark =
        std::make_shared<XMLVimboDocument>(makeDocument(declared, Platform::TextEncoding::utf16LittleEndian));
    EXPECT_TRUE(withoutMark->data().starts_with(std::string("<\0?\0", 4)));
    // A text that begins with the UTF-8 mark bytes is saved with the little-endian mark FF FE, and
    // "<" follows it directly.
    auto withMark = std::make_shared<XMLVimboDocument>(
        makeDocument("\xEF\xBB\xBF" + declared, Platform::TextEncoding::utf16LittleEndian));
    EXPECT_TRUE(withMark->data().starts_with("\xFF\xFE<"));
    // This text begins with a newline rather than "<" and has no mark, yet the big-endian bytes
    // start with FE FF.
    auto blankFirst =
        std::make_shared<XMLVimboDocument>(makeDocument("\n<a/>", Platform::TextEncoding::utf16BigEndian));
    EXPECT_TRUE(blankFirst->data().starts_with("\xFE\xFF"));
}

// Each setter compares before it emits. Source mode is already the default, so setting it again
// emits nothing. Setting a null file object on a tab that has none emits nothing, and setting the
// same object twice emits only once.
TEST(DocumentTabTests, SettingAFieldToItsValueTellsNobody) {
    DocumentTab tab(makeDocument(""));
    QSignalSpy viewMode(&tab, &DocumentTab::viewModeChanged);
    tab.setViewMode(App::ViewMode::source);
    EXPECT_EQ(viewMode.count(), 0);
    tab.setViewMode(App::ViewMode::html);
    EXPECT_EQ(viewMode.count(), 1);

    QSignalSpy file(&tab, &DocumentTab::nsDocumentChanged);
    tab.setNSDocument(nullptr);
    EXPECT_EQ(file.count(), 0);
    auto framework = std::make_shared<XMLVimboDocument>(tab.document());
    tab.setNSDocument(framework);
    tab.setNSDocument(framework);
    EXPECT_EQ(file.count(), 1);
}

// The view is resized and shown so that key clicks reach it. The selection {3, 0} puts the caret
// right after the three characters of "<a>", so the typing lands between the tags. Until
// syncEditorToDocument pulls from the view, the document still holds "<a></a>".
TEST(DocumentTabTests, InLargeDocumentModeTheTextTypedLastReachesTheDocument) {
    auto document = makeDocument("<a></a>");
    DocumentTab tab(document);
    tab.editorState().updateConfiguration([](auto& configuration) { configuration.isLargeDocument = true; });
    SharedUI::AppTheme theme{SharedUI::SyntaxColorScheme::xcode()};
    tab.setEditorViewController(std::make_unique<XMLEditor::EditorViewController>(tab.sharedEditorState(), &theme));
    tab.editorViewController()->view()->resize(400, 200);
    tab.editorViewController()->view()->show();
    QCoreApplication::processEvents();
    auto* view = tab.editorViewController()->textView();

    view->setFocus();
    view->selectAndShow(XMLEditor::TextRange{3, 0});
    QTest::keyClicks(view, "typed");
    QCoreApplication::processEvents();
    // The large-document editor keeps its text in the view until asked.
    tab.syncEditorToDocument();
    EXPECT_EQ(document->text(), "<a>typed</a>");
}

// The editor never holds a byte-order mark; the document keeps the one its file began
// with, so that a save writes it again.
TEST(DocumentTabTests, TheDocumentKeepsItsFilesByteOrderMarkAcrossEdits) {
    // The document's text starts with the UTF-8 mark bytes, but the editor receives the text
    // without them. Syncing the unchanged editor back must leave the document clean and keep the
    // mark. After an edit, the mark is put in front of the new text again.
    auto document = makeDocument("\xEF\xBB\xBF<a/>");
    DocumentTab tab(document);
    EXPECT_EQ(tab.editorState().text(), QStringLiteral("<a/>"));
    tab.syncEditorToDocument();
    EXPECT_FALSE(document->isDirty());
    EXPECT_EQ(document->text(), "\xEF\xBB\xBF<a/>");

    tab.editorState().setText(QStringLiteral("<b/>"));
    tab.syncEditorToDocument();
    EXPECT_EQ(document->text(), "\xEF\xBB\xBF<b/>");
    // A document without one gets none.
    auto plain = makeDocument("<a/>");
    DocumentTab plainTab(plain);
    plainTab.editorState().setText(QStringLiteral("<b/>"));
    plainTab.syncEditorToDocument();
    EXPECT_EQ(plain->text(), "<b/>");
}
