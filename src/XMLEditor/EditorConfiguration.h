#pragma once

#include <QString>

#include <stdexcept>
#include <string>
#include <string_view>

namespace XMLEditor {

// What one indentation step inserts: n spaces, or one tab.
class IndentStyle {
public:
    // The space counts a stored style may hold; any other reads as the default.
    static constexpr int minimumSpaceCount = 1;
    static constexpr int maximumSpaceCount = 16;

    static IndentStyle spaces(int count) { return IndentStyle(false, count); }
    static IndentStyle tabs() { return IndentStyle(true, 0); }

    bool usesTabs() const { return tabs_; }
    int spaceCount() const { return spaces_; }
    // One tab, or n spaces.
    QString indentString() const { return tabs_ ? QStringLiteral("\t") : QString(spaces_, QLatin1Char(' ')); }
    // How wide one step is drawn: 4 for tabs, n for spaces.
    int indentWidth() const { return tabs_ ? 4 : spaces_; }

    // {"spaces": {"_0": n}} or {"tabs": {}}.
    std::string toJSON() const;
    // Throws DecodingError; a space count out of range gives the default, spaces(2).
    static IndentStyle fromJSON(std::string_view json);

    friend bool operator==(const IndentStyle&, const IndentStyle&) = default;

private:
    IndentStyle(bool tabs, int spaces) : tabs_(tabs), spaces_(spaces) {}
    bool tabs_;
    int spaces_;
};

// A value that could not be decoded from its stored form.
class DecodingError : public std::runtime_error {
public:
    explicit DecodingError(const std::string& description) : std::runtime_error(description) {}
    std::string description() const { return what(); }
};

// The editor settings the host pushes into every editor.
struct EditorConfiguration {
    enum class WrapMode { none, word, character };

    WrapMode wrapMode = WrapMode::word;
    bool showLineNumbers = true;
    bool highlightCurrentLine = true;
    double fontSize = 13.0;
    IndentStyle indentStyle = IndentStyle::spaces(2);
    bool showIndentGuides = true;
    bool autoInsertSingleCompletion = true;
    bool autoCloseTag = true;
    bool autoInsertQuotes = true;
    bool isLargeDocument = false;

    int indentWidth() const { return indentStyle.indentWidth(); }
    // What the view does: wrapping lays out every line of the document, which
    // large-document mode avoids, so a large document's lines never wrap.
    WrapMode effectiveWrapMode() const { return isLargeDocument ? WrapMode::none : wrapMode; }

    friend bool operator==(const EditorConfiguration&, const EditorConfiguration&) = default;
};

} // namespace XMLEditor
