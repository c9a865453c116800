// The document operations of the application state: opening, creating and adopting
// documents as tabs, showing their windows, saving under a new name, and the XML
// declaration's encoding.
#include "App/State/AppState.h"

#include "App/Shell/AppDelegate.h"
#include "App/Shell/DocumentController.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/XMLVimboDocument.h"

#include "DocumentEngine/DocumentStore.h"
#include "DocumentEngine/DocumentTemplate.h"

#include "XMLEditor/IndentDetector.h"

#include "Platform/Sandbox.h"

#include <sys/stat.h>

namespace App {

std::shared_ptr<DocumentTab> AppState::makeTab(const std::shared_ptr<XMLVimboDocument>& file) {
    auto tab = std::make_shared<DocumentTab>(file->document());
    tab->setNSDocument(file);
    file->setTab(tab);
    return tab;
}

bool AppState::isLargeFile(const Path& url) const {
    // The file's own size, through links; a file that cannot be looked at counts as empty.
    struct stat info {};
    std::int64_t size = ::stat(url.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
    return size > largeFileThreshold_;
}

void AppState::applyEditorSettingsAndIndentation(DocumentTab& tab) const {
    applyEditorSettings(tab);
    if (tab.editorState().configuration().isLargeDocument) return;
    // A document keeps the indentation it already has.
    if (auto detected = XMLEditor::IndentDetector::detectIndentStyle(tab.editorState().text()))
        tab.editorState().updateConfiguration([&](auto& configuration) { configuration.indentStyle = *detected; });
}

void AppState::openDocument(const Path& url) {
    std::shared_ptr<DocumentEngine::Document> document = documentStore_->openDocument(url);
    if (auto open = tabForDocumentID(document->id())) {
        setActiveTabID(open->id());
        if (auto file = open->nsDocument(); file && documentWindows_) documentWindows_->showWindows(*file);
        return;
    }

    auto file = std::make_shared<XMLVimboDocument>(document);
    file->setFileURL(url);
    file->setAppState(this);
    documentController_->addDocument(file);
    auto tab = makeTab(file);
    bool large = isLargeFile(url);
    tab->editorState().updateConfiguration([&](auto& configuration) { configuration.isLargeDocument = large; });
    applyEditorSettingsAndIndentation(*tab);
    addTab(tab);
    requestWorkspaceAccessIfNeeded(tab);
    if (!large) loadSchemas(tab);
    documentController_->noteNewRecentDocumentURL(url);
    refreshRecentDocuments();
    showWindow(*file);
}

void AppState::newDocument(const DocumentEngine::DocumentTemplate& documentTemplate) {
    std::shared_ptr<DocumentEngine::Document> document = documentStore_->newDocument(documentTemplate.fileType);
    document->setDefaultFileExtension(documentTemplate.fileExtension);
    // Through the text property, as an edit: a document with a boilerplate has changes.
    document->setText(documentTemplate.boilerplate);
    auto tab = openUntitledDocument(document);
    loadSchemas(tab);
    if (auto file = tab->nsDocument()) showWindow(*file);
}

std::shared_ptr<DocumentTab> AppState::openUntitledDocument(const std::shared_ptr<DocumentEngine::Document>& document) {
    auto file = std::make_shared<XMLVimboDocument>(document);
    file->setAppState(this);
    documentController_->addDocument(file);
    auto tab = makeTab(file);
    applyEditorSettingsAndIndentation(*tab);
    addTab(tab);
    tab->syncDocumentToEditor();
    return tab;
}

void AppState::openTab(const std::shared_ptr<XMLVimboDocument>& file) {
    documentStore_->addDocument(file->document());
    auto tab = makeTab(file);
    if (file->fileURL()) {
        bool large = isLargeFile(*file->fileURL());
        tab->editorState().updateConfiguration([&](auto& configuration) { configuration.isLargeDocument = large; });
    }
    applyEditorSettingsAndIndentation(*tab);
    tab->syncDocumentToEditor();
    addTab(tab);
    if (!tab->editorState().configuration().isLargeDocument) loadSchemas(tab);
}

void AppState::showWindow(XMLVimboDocument& file) {
    if (!documentWindows_ || !documentWindows_->showWindow(file)) return;
    if (appDelegate_) appDelegate_->closeWelcomeWindow();
}

void AppState::saveActiveDocument(const Path& url) {
    auto tab = activeTab();
    if (!tab) return;
    auto file = tab->nsDocument();
    if (!file) return;
    file->write(url);
    file->setFileURL(url);
    documentController_->noteNewRecentDocumentURL(url);
    refreshRecentDocuments();
    refreshWindowTitles(*file);
}

void AppState::refreshWindowTitles(XMLVimboDocument& file) {
    if (documentWindows_) documentWindows_->refreshWindowTitles(file);
}

void AppState::openChosenDocument(const Path& url) {
    sandbox_.grantFile(url);
    try {
        openDocument(url);
    } catch (const std::exception& error) {
        alertCannotOpenFile(url, error.what());
    }
}

void AppState::alertCannotOpenFile(const Path& url, std::string_view reason) {
    UserPrompts::Alert alert;
    alert.style = UserPrompts::Alert::Style::warning;
    alert.messageText = QStringLiteral("Cannot Open File");
    alert.informativeText = QString::fromStdString(url.filename().string()) + QStringLiteral(": ") +
                            QString::fromUtf8(reason.data(), static_cast<qsizetype>(reason.size()));
    prompts_->runAlert(alert);
}

// ---- the XML declaration's encoding -----------------------------------------------

namespace {

bool isXMLSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// One pseudo-attribute of a declaration, written `name = "value"`, with the white
// space before it. Read leniently: a value may lack its quotes or its closing quote,
// so that a broken encoding is still found and replaced rather than kept beside the
// new one.
struct PseudoAttribute {
    std::size_t spaceStart; // where the white space before it starts
    std::size_t start;      // its name
    std::size_t end;        // after its value
    std::string_view name;
};

std::vector<PseudoAttribute> pseudoAttributes(std::string_view text, std::size_t from, std::size_t to) {
    std::vector<PseudoAttribute> found;
    std::size_t at = from;
    while (at < to) {
        std::size_t spaceStart = at;
        while (at < to && isXMLSpace(text[at])) ++at;
        if (at == to) break;
        std::size_t start = at;
        while (at < to && !isXMLSpace(text[at]) && text[at] != '=') ++at;
        std::string_view name = text.substr(start, at - start);
        std::size_t afterName = at;
        while (at < to && isXMLSpace(text[at])) ++at;
        if (at < to && text[at] == '=') {
            ++at;
            while (at < to && isXMLSpace(text[at])) ++at;
            if (at < to && (text[at] == '"' || text[at] == '\'')) {
                std::size_t close = text.find(text[at], at + 1);
                at = close == std::string_view::npos || close >= to ? to : close + 1;
            } else {
                while (at < to && !isXMLSpace(text[at])) ++at;
            }
        } else {
            at = afterName; // a bare word
        }
        found.push_back({spaceStart, start, at, name});
    }
    return found;
}

} // namespace

std::string AppState::changeEncodingDeclaration(std::string_view text, std::string_view encodingName) {
    std::string pseudoAttribute = "encoding=\"" + std::string(encodingName) + "\"";
    // Only the declaration at the very start (after a byte-order mark) declares the
    // encoding; "<?xml" anywhere else is no declaration, and an encoding="…" elsewhere
    // (a stylesheet's xsl:output, a comment) is the document's content.
    std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    std::string_view rest = text.substr(start);
    std::size_t close = rest.find("?>");
    if (rest.starts_with("<?xml") && rest.size() > 5 && isXMLSpace(rest[5]) && close != std::string_view::npos) {
        std::size_t declarationEnd = start + close;
        auto attributes = pseudoAttributes(text, start + 5, declarationEnd);
        std::string result(text);
        const PseudoAttribute* encoding = nullptr;
        const PseudoAttribute* version = nullptr;
        for (const auto& attribute : attributes) {
            if (attribute.name == "encoding" && !encoding) encoding = &attribute;
            if (attribute.name == "version" && !version) version = &attribute;
        }
        // Later encodings go, back to front so the earlier positions hold.
        for (auto it = attributes.rbegin(); it != attributes.rend(); ++it)
            if (it->name == "encoding" && &*it != encoding) result.erase(it->spaceStart, it->end - it->spaceStart);
        if (encoding) return result.replace(encoding->start, encoding->end - encoding->start, pseudoAttribute);
        std::size_t insertAt = version ? version->end : start + 5;
        return result.insert(insertAt, " " + pseudoAttribute);
    }
    std::string result(text.substr(0, start));
    result += "<?xml version=\"1.0\" " + pseudoAttribute + "?>\n";
    result += rest;
    return result;
}

} // namespace App
