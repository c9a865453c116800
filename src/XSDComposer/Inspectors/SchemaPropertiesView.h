#pragma once

#include <QDialog>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QKeyEvent;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace XSDComposer {

class CollapsiblePropertySection;
class ComposerImportPrompts;
class ComposerState;
class PickerPropertyRow;
class PropertyRow;
class PropertySection;
class TextFieldPropertyRow;

// The sheet in which the user edits the schema element itself: target namespace and
// its prefix, version, form and derivation defaults, the namespace declarations, and
// the import, include and redefine directives.
//
// The sheet holds no schema values: every refresh reads ComposerState::schemaNode
// again, and every commit is one composer operation, after which the composer
// re-reads its text and the sheet shows the result. What the composer refuses, and a
// schema file that cannot be read, is said in the message line under the header.
//
// A refresh may run inside a handler of one of the sheet's own rows (a commit
// changes the schema, which refreshes the sheet), so rows are updated in place and a
// directive section whose number of entries changed is replaced only after the
// event (deleteLater).
class SchemaPropertiesSheet : public QDialog {
    Q_OBJECT
public:
    explicit SchemaPropertiesSheet(ComposerState& state, QWidget* parent = nullptr);
    ~SchemaPropertiesSheet() override;

    // Where a schema file is asked for (the save alert and the open panel); the
    // program's dialogs unless replaced.
    void setImportPrompts(std::shared_ptr<ComposerImportPrompts> prompts);

    // The prefix the schema declares for the namespace; empty for none.
    QString prefix(const std::optional<std::string>& namespaceName) const;
    // Declares the namespace under the prefix instead of its current one.
    void setPrefix(const QString& prefix, const std::optional<std::string>& namespaceName);

    bool importsExpanded() const { return importsExpanded_; }
    bool includesExpanded() const { return includesExpanded_; }
    bool redefinesExpanded() const { return redefinesExpanded_; }

    // What the last action was refused with; empty when it was not.
    QString message() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct ImportEntry {
        QWidget* view = nullptr;
        PropertyRow* namespaceRow = nullptr;
        TextFieldPropertyRow* prefixRow = nullptr;
        TextFieldPropertyRow* locationRow = nullptr;
    };
    struct IncludeEntry {
        QWidget* view = nullptr;
        TextFieldPropertyRow* locationRow = nullptr;
    };
    // One collapsible directive section and the entries it was built with.
    struct DirectiveSection {
        QVBoxLayout* slot = nullptr;
        QPointer<CollapsiblePropertySection> section;
        std::size_t count = 0;
    };

    void buildHeader(QVBoxLayout* layout);
    void buildFixedSections(QVBoxLayout* content);
    void refresh();
    void refreshNamespaces();
    void refreshImports();
    void refreshIncludes();
    void refreshRedefines();
    // Puts a new section into the slot, the old one going after the current event.
    void replaceSection(DirectiveSection& directive, CollapsiblePropertySection* section, std::size_t count);
    CollapsiblePropertySection* makeImportsSection(std::size_t count);
    CollapsiblePropertySection* makeIncludesSection(std::size_t count);
    CollapsiblePropertySection* makeRedefinesSection(std::size_t count);
    QToolButton* makeChooseFileButton(QWidget* parent, std::function<void()> action);
    QToolButton* makeRemoveButton(QWidget* parent, const QString& toolTip, std::function<void()> action);
    QToolButton* makeAddButton(QWidget* parent, const QString& title, const char* symbol, std::function<void()> action);

    // Runs one of the user's actions: the message line is cleared first, so that it
    // shows only what this action was refused with; the rows then show the schema.
    void act(const std::function<void()>& action);
    // The same for a button, after the text being typed is committed.
    void press(const std::function<void()>& action);
    // The same for a text row's commit; the row then shows what the schema holds, also
    // when the text was refused.
    void commitFrom(TextFieldPropertyRow* row, const std::function<void()>& action);
    void showMessage(const QString& text);
    // The file the user picks, after a save when the document has none; none when the
    // user cancelled.
    std::optional<std::filesystem::path> chooseFile();

    ComposerState& composerState_;
    bool composerGone_ = false;
    std::shared_ptr<ComposerImportPrompts> prompts_;
    bool importsExpanded_ = true;
    bool includesExpanded_ = true;
    bool redefinesExpanded_ = true;
    // An include being added: its location row waits for the text.
    bool pendingInclude_ = false;

    QPushButton* done_ = nullptr;
    QLabel* message_ = nullptr;
    QWidget* sections_ = nullptr;
    TextFieldPropertyRow* targetNamespace_ = nullptr;
    TextFieldPropertyRow* targetPrefix_ = nullptr;
    TextFieldPropertyRow* version_ = nullptr;
    PickerPropertyRow* elementForm_ = nullptr;
    PickerPropertyRow* attributeForm_ = nullptr;
    TextFieldPropertyRow* blockDefault_ = nullptr;
    TextFieldPropertyRow* finalDefault_ = nullptr;
    PropertySection* namespaces_ = nullptr;
    std::vector<PropertyRow*> namespaceRows_;
    std::vector<std::pair<QString, QString>> shownDeclarations_;
    DirectiveSection imports_;
    DirectiveSection includes_;
    DirectiveSection redefines_;
    std::vector<ImportEntry> importEntries_;
    std::vector<IncludeEntry> includeEntries_;
    std::vector<PropertyRow*> redefineRows_;
};

} // namespace XSDComposer
