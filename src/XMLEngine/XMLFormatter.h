#pragma once

#include <string>
#include <string_view>

namespace XMLEngine {

// Re-indents a document's text: one construct per line, each line indented by its
// nesting depth. It reads the text alone, builds no tree and never fails, so it also
// formats documents that do not parse.
//
// Only white space between constructs and around text changes: tags are found
// honouring quotes, and attribute values, comments, CDATA sections, processing
// instructions and the DOCTYPE are copied as written. White space that means something
// is copied too: the content of an element under xml:space="preserve" (until an
// xml:space="default" inside it) and of xsl:text, and in a stylesheet every text that
// is more than white space, with the rest of its element, so that formatting never
// changes what a stylesheet outputs.
//
// The result of formatting is formatted already. The work is one pass over the text,
// whatever its nesting depth, and indentation stops growing past 32 levels, so that
// the result stays within a small multiple of the text's size.
class XMLFormatter {
public:
    struct IndentStyle {
        enum class Kind { spaces, tabs };
        Kind kind;
        int count; // blanks per level for `spaces`; 0 for `tabs`

        static IndentStyle spaces(int count) { return {Kind::spaces, count}; }
        static IndentStyle tabs() { return {Kind::tabs, 0}; }
        friend bool operator==(const IndentStyle&, const IndentStyle&) = default;
    };

    enum class LineEnding { lf, crlf };

    struct Options {
        IndentStyle indentStyle;
        LineEnding lineEnding;
        bool sortAttributes;
        bool includeXMLDeclaration;
    };

    explicit XMLFormatter(Options options) : options_(options) {}
    const Options& options() const { return options_; }

    // The formatted text always ends with exactly one line ending.
    std::string format(std::string_view text) const;

    // A start tag with its attributes in name order (by code point), each written
    // exactly as it stood, on one line. A tag it cannot read safely (an attribute
    // value without quotes, a quote or solidus outside a value) is returned as it is.
    static std::string sortTagAttributes(std::string_view tag);

private:
    Options options_;
};

} // namespace XMLEngine
