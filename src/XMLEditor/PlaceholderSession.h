#pragma once

#include "XMLEditor/XMLTextView.h"

#include <QFont>
#include <QIcon>
#include <QPointer>
#include <QStringList>

#include <optional>
#include <vector>

namespace XMLEditor {

// While a proposal's required attributes are being filled in: the inserted text is
// the session's region, and each empty attribute value holds a token, one object
// replacement character (U+FFFC) drawn as a capsule with a tag symbol and the
// attribute's name. The session knows its own tokens by a mark on them, so that an
// object replacement character the document holds is never taken for one.
//
// It lives only while the session runs; made, it makes room for its tokens in the
// view and draws them, and gone, it gives that room back.
class PlaceholderSession : public TextViewPlugin {
public:
    static constexpr char16_t tokenCharacter = u'\uFFFC';
    // The view marks of the region and of the tokens (a token's value is 1 + the index
    // of its label).
    static constexpr int regionMark = 8;
    static constexpr int tokenMark = 9;

    PlaceholderSession(XMLTextView* textView, QStringList labels, QFont editorFont);
    ~PlaceholderSession() override;
    PlaceholderSession(const PlaceholderSession&) = delete;
    PlaceholderSession& operator=(const PlaceholderSession&) = delete;

    // The text inserted for a proposal with required attributes: an element proposal
    // ("<name" ... "></name>") becomes the element with an empty value for each
    // required attribute; any other proposal gets them appended to its text.
    static QString buildInsertionText(const QString& insertText, const QStringList& requiredAttributes);
    // Where each required attribute's token goes in that text (between the two quotes
    // of its empty value), as (attribute, offset) in attribute order. An attribute is
    // found by its whole name; failing that, the k-th attribute takes the k-th empty
    // value; an attribute with neither gets no token.
    struct Token {
        QString label;
        qsizetype offset = 0;
        friend bool operator==(const Token&, const Token&) = default;
    };
    static std::vector<Token> placeholderOffsets(QStringView text, const QStringList& requiredAttributes);
    // The first offset at or after `from` that follows a ">" immediately followed by "<".
    static std::optional<qsizetype> firstTagBoundary(QStringView text, qsizetype from);

    const QStringList& labels() const { return labels_; }

    // The capsule of one token: its size, and its picture drawn into a box.
    QSizeF tokenSize(const QString& label) const;
    void paintToken(QPainter& painter, const QRectF& box, const QString& label) const;

    void draw(QPainter& painter, const QRect& dirty) override;

private:
    QFont labelFont() const;

    QPointer<XMLTextView> textView_;
    QStringList labels_;
    QFont editorFont_;
    QIcon symbol_; // the attribute symbol, drawn white in every capsule
};

} // namespace XMLEditor
