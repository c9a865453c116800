#pragma once

// The library headers before the engine's: moc cannot read the C++20 headers that the
// engine header would bring in first.
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DocumentEngine/Document.h"

#include "Platform/UUID.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace SharedUI {
class AppTheme;
}
namespace XMLApiKit {
class XMLElement;
}
namespace XMLEngine {
class DocumentProcessingEngine;
}

namespace App {

// One element of a node-set result as the XPath console lists it.
struct XPathResultItem {
    Platform::UUID id;
    std::int64_t index; // from 1, in the engine's order
    std::string name;
    std::int64_t line; // of the start tag's "<"
    std::string nodeIcon;
    std::string openingTag;
    // The well-known attributes first, in a fixed order, then the others by name in
    // code-point order.
    std::vector<std::pair<std::string, std::string>> attributes;

    XPathResultItem(std::int64_t index, const XMLApiKit::XMLElement& element);

    // The attributes whose names are shown first, in that order.
    static const std::vector<std::string>& leadingAttributeNames();
};

// The XPath page of the console: an expression field, and the last evaluation's
// outcome against the tab's document: a list of the selected elements (choosing one
// moves the editor to its line, its context menu copies its start tag), a value as
// text, or why it failed. The document is parsed first when its tree is stale;
// evaluation itself is quick and runs on the main thread.
class XPathConsoleView : public QWidget {
    Q_OBJECT
public:
    using NavigateAction = std::function<void(std::int64_t line, std::optional<std::int64_t> column)>;
    enum class Display { hint, error, scalar, list };

    XPathConsoleView(std::shared_ptr<DocumentEngine::Document> document,
                     std::shared_ptr<XMLEngine::DocumentProcessingEngine> processingEngine,
                     NavigateAction onNavigateTo, const SharedUI::AppTheme& theme, QWidget* parent = nullptr);
    ~XPathConsoleView() override;

    // Return in the field and "Evaluate": evaluates the expression as typed (blanks
    // too) once the document's tree is current. Nothing without a document or with
    // an empty field.
    void startEvaluation();

    const QString& expression() const { return expression_; }
    const std::vector<XPathResultItem>& results() const { return results_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    const std::optional<std::string>& scalarResult() const { return scalarResult_; }
    const std::optional<Platform::UUID>& selection() const { return selection_; }
    Display display() const;

    // A number as its shortest text that reads back as the same value, integral
    // values with ".0" (3 is "3.0"); "nan", "inf" and "-inf".
    static std::string numberText(double value);
    // "1 result", "12 results".
    static QString countText(std::size_t count);
    // The start tag as rich text, coloured as the editor colours markup.
    static QString styledOpeningTag(const XPathResultItem& item, const SharedUI::AppTheme& theme,
                                    const QPalette& palette);
    // "Copy Element": the clipboard then holds the item's start tag as plain text.
    static void copyElement(const XPathResultItem& item);

    QLineEdit* expressionField() const { return field_; }
    QPushButton* evaluateButton() const { return evaluateButton_; }
    QListWidget* list() const { return list_; }

private:
    void evaluate(const std::shared_ptr<DocumentEngine::Document>& document);
    void finishEvaluation(const std::shared_ptr<DocumentEngine::Document>& document);
    void refresh();
    void selectionChanged();
    void showContextMenu(QPoint position);

    std::shared_ptr<DocumentEngine::Document> document_;
    std::shared_ptr<XMLEngine::DocumentProcessingEngine> processingEngine_;
    NavigateAction onNavigateTo_;
    const SharedUI::AppTheme& theme_;

    QString expression_;
    std::vector<XPathResultItem> results_;
    std::optional<std::string> errorMessage_;
    std::optional<std::string> scalarResult_;
    std::optional<Platform::UUID> selection_;

    QLineEdit* field_;
    QLabel* count_;
    QPushButton* evaluateButton_;
    QStackedWidget* pages_;
    QLabel* hint_;
    QLabel* error_;
    QPlainTextEdit* scalar_;
    QListWidget* list_;
};

} // namespace App
