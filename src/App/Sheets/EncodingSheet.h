#pragma once

#include "XMLEngine/EncodingDetector.h"

#include <QDialog>

#include <optional>
#include <string>
#include <variant>

class QButtonGroup;
class QLabel;
class QPushButton;

namespace App {

class AppState;

// Changes the encoding the active document is held and written in: the declaration
// names the new encoding and the editor takes the rewritten text as one undoable edit.
// A text the chosen encoding cannot hold is refused, and then nothing changes.
class EncodingSheet : public QDialog {
    Q_OBJECT
public:
    using DetectedEncoding = XMLEngine::EncodingDetector::DetectedEncoding;

    explicit EncodingSheet(AppState& appState, QWidget* parent = nullptr);

    const DetectedEncoding& selectedEncoding() const { return selectedEncoding_; }
    void setSelectedEncoding(const DetectedEncoding& encoding);
    bool isConvertDisabled() const;
    void convert();

    // The text as it will be written in `target`, its declaration naming it; or why
    // the text cannot be written so (the character and where it stands).
    static std::variant<std::string, QString> convertedText(std::string_view text, const DetectedEncoding& target);

private:
    void refresh();

    AppState& appState_;
    DetectedEncoding selectedEncoding_ = DetectedEncoding::Kind::utf8;
    QButtonGroup* choices_;
    QLabel* refusal_;
    QPushButton* convertButton_;
};

} // namespace App
