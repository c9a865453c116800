#pragma once

#include "App/State/AppStateTypes.h"

// The library headers before the engine's: moc cannot read the C++20 headers that the
// engine header would bring in first.
#include <QDialog>
#include <QString>

#include <array>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/UUID.h"

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace TransformEngine {
class FOPProcessor;
class XSLTProcessor;
} // namespace TransformEngine

namespace App {

class AppState;
class ProjectFilePicker;

// The processors the transformation sheet offers. Raw values are the menu's labels
// and what the settings store.
enum class XSLTProcessorChoice { builtIn, saxon, fop };

template <> struct RawValues<XSLTProcessorChoice> {
    static constexpr std::array<std::pair<XSLTProcessorChoice, std::string_view>, 3> cases{{
        {XSLTProcessorChoice::builtIn, "Built-in (XSLT 1.0)"},
        {XSLTProcessorChoice::saxon, "Saxon (XSLT 2.0/3.0)"},
        {XSLTProcessorChoice::fop, "Apache FOP (XSL-FO to PDF)"},
    }};
};

// The sheet that transforms the active document with a stylesheet the user picks, a
// processor and named parameters. Its choices are stored at each run and restored
// when it opens ("lastXSLTPath", "lastXSLTParams", "lastXSLTProcessor"); the re-run
// command reads the same keys. A result opens as a new document, or replaces the HTML
// preview the active tab shows; a PDF goes to a file the user names. Findings go to
// the console's Transform page; a failure is also told in red in the sheet, which
// then stays open.
class XSLTTransformView : public QDialog {
    Q_OBJECT
public:
    struct XSLTParameter {
        Platform::UUID id;
        std::string name;
        std::string value;
    };

    // The external processors; the application's own by default.
    struct ExternalProcessors {
        std::shared_ptr<const TransformEngine::XSLTProcessor> saxon;
        std::shared_ptr<const TransformEngine::FOPProcessor> fop;

        static ExternalProcessors installed(const AppState& appState);
    };

    explicit XSLTTransformView(AppState& appState, QWidget* parent = nullptr,
                               std::optional<ExternalProcessors> processors = std::nullopt);
    ~XSLTTransformView() override;

    void loadLastSettings();
    void saveLastSettings();
    // Starts one run; its outcome arrives later on the main thread.
    void runTransform();
    void addParameter();
    void removeParameter(const Platform::UUID& id);

    const std::optional<std::filesystem::path>& xsltFileURL() const;
    void setXSLTFileURL(const std::optional<std::filesystem::path>& url);
    const std::vector<XSLTParameter>& parameters() const { return parameters_; }
    XSLTProcessorChoice selectedProcessor() const { return selectedProcessor_; }
    void setSelectedProcessor(XSLTProcessorChoice choice);
    bool isTransforming() const { return isTransforming_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }

    ProjectFilePicker* picker() const { return picker_; }
    QComboBox* processorMenu() const { return processorMenu_; }
    QPushButton* addParameterButton() const { return addButton_; }
    QPushButton* transformButton() const { return transformButton_; }
    QLabel* errorLabel() const { return error_; }
    // The parameter rows' widgets, in order.
    QWidget* parameterRow(std::size_t index) const;

private:
    void rebuildRows();
    void refresh();
    void fail(const std::exception_ptr& error, const std::optional<std::filesystem::path>& xsltURL);
    void finish();

    AppState& appState_;
    ExternalProcessors processors_;
    std::vector<XSLTParameter> parameters_;
    XSLTProcessorChoice selectedProcessor_ = XSLTProcessorChoice::builtIn;
    bool isTransforming_ = false;
    std::optional<std::string> errorMessage_;

    ProjectFilePicker* picker_;
    QComboBox* processorMenu_;
    QVBoxLayout* rows_;
    std::vector<QWidget*> rowWidgets_;
    QPushButton* addButton_;
    QLabel* error_;
    QPushButton* transformButton_;
};

} // namespace App
