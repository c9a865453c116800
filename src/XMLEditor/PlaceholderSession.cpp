/*
 * Shows required-attribute placeholders as labelled capsules drawn over token characters in a text
 * view. The constructor has the view show the token character as a blank cell as wide as the
 * widest capsule, so the text leaves room for it. The destructor takes that look away, and both
 * lay out again any lines that already hold tokens. Static helpers build the text to insert with
 * empty attribute values, find where the tokens go and find the next tag boundary. draw paints a
 * capsule over each character marked with tokenMark, and the mark's value picks the label,
 * counting from 1.
 */
#include "XMLEditor/PlaceholderSession.h"

#include "SharedUI/NodeSymbols.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace XMLEditor {

namespace {
using Base = QsciScintillaBase;

// These same bytes are the key under which the representation is both set and cleared.
constexpr char tokenUTF8[] = "\xEF\xBF\xBC";
constexpr qreal tokenPadding = 6;
constexpr qreal symbolGap = 3;

// Scintilla colours hold red in the low byte, then green, then blue.
QColor scintillaColor(long bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// A view lays a line out again only when the line changes; when the look of the token
// character changes, lines holding one the document already had are laid out anew.
void relayOutIfTheTextHoldsTokenCharacters(XMLTextView& view) {
    // A text without the token bytes has no line whose look changes.
    if (view.bytes().find(tokenUTF8) == std::string_view::npos) return;
    auto style = static_cast<unsigned long>(Base::STYLE_CONTROLCHAR);
    // Setting the control-character style's foreground to its own value changes no colour, but it
    // does change the style, which has the view lay its lines out again.
    view.SendScintilla(Base::SCI_STYLESETFORE, style, view.SendScintilla(Base::SCI_STYLEGETFORE, style));
}
} // namespace

PlaceholderSession::PlaceholderSession(XMLTextView* textView, QStringList labels, QFont editorFont)
    : textView_(textView), labels_(std::move(labels)), editorFont_(std::move(editorFont)),
      symbol_(SharedUI::NodeSymbols::icon(SharedUI::NodeSymbols::attribute)) {
    // Every token is drawn over one blank character cell as wide as the widest token;
    // the view shows the token character as that cell while the session runs.
    qreal widest = 0;
    for (const auto& label : labels_) widest = std::max(widest, tokenSize(label).width());
    auto space = qreal(textView->SendScintilla(Base::SCI_TEXTWIDTH, static_cast<unsigned long>(Base::STYLE_CONTROLCHAR), " "));
    // The cell is ceil(widest / space width) spaces, at least 1. For example, a widest capsule of
    // 83.2 with spaces 7 wide gives 12 spaces. A space width under 1 counts as 1, so there is no
    // division by zero.
    QByteArray cell(std::max(1, int(std::ceil(widest / std::max<qreal>(space, 1)))), ' ');
    textView->SendScintilla(Base::SCI_SETREPRESENTATION, reinterpret_cast<uintptr_t>(tokenUTF8), cell.constData());
    relayOutIfTheTextHoldsTokenCharacters(*textView);
    textView->addPlugin(this);
}

PlaceholderSession::~PlaceholderSession() {
    if (!textView_) return;
    textView_->removePlugin(this);
    // The representation is cleared before the relayout, so the lines go back to the usual look of
    // the token character.
    textView_->SendScintilla(Base::SCI_CLEARREPRESENTATION, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(tokenUTF8)));
    relayOutIfTheTextHoldsTokenCharacters(*textView_);
}

QString PlaceholderSession::buildInsertionText(const QString& insertText, const QStringList& requiredAttributes) {
    QString attributes;
    // Each required attribute adds ` name=""`.
    for (const auto& attribute : requiredAttributes) attributes += u' ' + attribute + QStringLiteral("=\"\"");
    // For example, "<item></item>" with "id" has end 5 and name "item", and gives `<item
    // id=""></item>`. Any other text gets the attributes appended at its end.
    bool isElement = insertText.startsWith(u'<') && insertText.contains(u"></");
    if (!isElement) return insertText + attributes;
    qsizetype end = insertText.indexOf(u'>');
    QString name = insertText.mid(1, end - 1);
    return u'<' + name + attributes + QStringLiteral("></") + name + u'>';
}

std::vector<PlaceholderSession::Token> PlaceholderSession::placeholderOffsets(QStringView text,
                                                                              const QStringList& requiredAttributes) {
    static const QString emptyValue = QStringLiteral("=\"\"");
    std::vector<Token> tokens;
    for (qsizetype k = 0; k < requiredAttributes.size(); ++k) {
        const QString pattern = requiredAttributes[k] + emptyValue;
        std::optional<qsizetype> offset;
        // The whole name only: the tail of a longer name does not count.
        for (qsizetype at = text.indexOf(pattern); at >= 0 && !offset; at = text.indexOf(pattern, at + 1))
            if (at == 0 || text[at - 1].isSpace()) offset = at + pattern.size() - 1;
        if (!offset) {
            // The k-th empty value, counting from 1.
            qsizetype at = -1;
            for (qsizetype found = 0; found <= k; ++found) {
                at = text.indexOf(emptyValue, at < 0 ? 0 : at + emptyValue.size());
                if (at < 0) break;
            }
            // With fewer empty values than that, the attribute gets no token.
            if (at >= 0) offset = at + emptyValue.size() - 1;
        }
        if (offset) tokens.push_back({requiredAttributes[k], *offset});
    }
    return tokens;
}

std::optional<qsizetype> PlaceholderSession::firstTagBoundary(QStringView text, qsizetype from) {
    // The search starts one before from, so a boundary whose '>' sits just before from still
    // counts. For example, "<a></a>" from 3 finds 2 and returns 3, the offset of the '<'.
    qsizetype at = text.indexOf(u"><", std::max<qsizetype>(from - 1, 0));
    if (at < 0) return std::nullopt;
    return at + 1;
}

QFont PlaceholderSession::labelFont() const {
    QFont font = QApplication::font();
    font.setPointSizeF(editorFont_.pointSizeF() * 0.8);
    font.setWeight(QFont::Medium);
    return font;
}

QSizeF PlaceholderSession::tokenSize(const QString& label) const {
    QFontMetricsF metrics(labelFont());
    // The symbol is a square whose side is the font's ascent, and the gap only exists with a
    // symbol. For example, a label 40 wide with ascent 12 gives 40 + 3 + 12 + 12 = 67.
    qreal symbol = symbol_.isNull() ? 0 : std::round(metrics.ascent());
    qreal gap = symbol > 0 ? symbolGap : 0;
    return {std::ceil(metrics.horizontalAdvance(label) + gap + symbol + 2 * tokenPadding), std::ceil(metrics.height() + 4)};
}

void PlaceholderSession::paintToken(QPainter& painter, const QRectF& box, const QString& label) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF capsule = box.adjusted(0.5, 0.5, -0.5, -0.5);
    // When the view is gone, a fixed accent colour is used instead of the palette's highlight.
    QColor accent = textView_ ? textView_->palette().color(QPalette::Highlight) : QColor(0x00, 0x7A, 0xFF);
    accent.setAlphaF(0.7f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    // A corner radius of half the height gives the capsule round ends.
    painter.drawRoundedRect(capsule, box.height() * 0.5, box.height() * 0.5);

    QFont font = labelFont();
    QFontMetricsF metrics(font);
    qreal x = box.left() + tokenPadding;
    if (!symbol_.isNull()) {
        int side = int(std::round(metrics.ascent()));
        QPixmap white = SharedUI::NodeSymbols::tintedPixmap(symbol_, side, painter.device()->devicePixelRatioF(), Qt::white);
        painter.drawPixmap(QRectF(x, box.top() + (box.height() - side) * 0.5, side, side), white, white.rect());
        x += side + symbolGap;
    }
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(x, box.top(), box.right() - x, box.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     label);
    painter.restore();
}

void PlaceholderSession::draw(QPainter& painter, const QRect& dirty) {
    if (!textView_) return;
    XMLTextView& view = *textView_;
    QColor paper = scintillaColor(view.SendScintilla(Base::SCI_STYLEGETBACK, static_cast<unsigned long>(Base::STYLE_DEFAULT)));
    QColor caretLine = scintillaColor(view.SendScintilla(Base::SCI_GETCARETLINEBACK));
    bool showsCaretLine = view.SendScintilla(Base::SCI_GETCARETLINEVISIBLE) != 0;
    int caretLineNumber = view.lineOfByte(int(view.SendScintilla(Base::SCI_GETCURRENTPOS)));
    TextRange selection = view.selectedRange();
    int lineHeight = view.lineHeight();

    for (const auto& run : view.markedRuns(tokenMark)) {
        // The run's value is a 1-based index into the labels; any other value draws nothing.
        if (run.value < 1 || run.value > labels_.size()) continue;
        const QString& label = labels_[run.value - 1];
        QSizeF size = tokenSize(label);
        // Each offset in the run is one token character, drawn as its own capsule.
        for (qsizetype offset = run.range.location; offset < run.range.end(); ++offset) {
            int byte = view.byteAt(offset);
            QPoint at = view.pointAtByte(byte);
            // The cell's right edge is where the character after the token's UTF-8 bytes starts.
            int right = view.pointAtByte(byte + int(sizeof(tokenUTF8) - 1)).x();
            if (right <= at.x()) right = at.x() + int(size.width()); // the cell ends its row
            QRectF cell(at.x(), at.y(), right - at.x(), lineHeight);
            if (!cell.intersects(QRectF(dirty))) continue;
            // The cell's own blank first (the view draws it as a block of colour), then
            // the selection when the token is selected, then the capsule.
            bool onCaretLine = showsCaretLine && view.lineOfByte(byte) == caretLineNumber;
            painter.fillRect(cell.adjusted(0, 0, 1, 0), onCaretLine ? caretLine : paper); // the block reaches one pixel further
            // Only a selection of exactly this one token character is shaded.
            if (selection == TextRange{offset, 1}) {
                QColor selected = view.palette().color(QPalette::Highlight);
                selected.setAlphaF(0.35f);
                painter.fillRect(cell, selected);
            }
            // The capsule is never taller than a line, and it is centred in the line's height.
            qreal height = std::min<qreal>(size.height(), lineHeight);
            paintToken(painter, QRectF(cell.left(), cell.top() + (lineHeight - height) * 0.5, cell.width(), height), label);
        }
    }
}

} // namespace XMLEditor
