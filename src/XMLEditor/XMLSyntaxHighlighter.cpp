/*
 * Colours an XML text view in two layers. The first is the fast line tokenizer, whose tokens
 * become Scintilla styles; the second is a tree-sitter parse that runs on the thread pool once
 * edits pause, and its query captures are laid over the visible range. In full mode lastTokens_
 * holds the whole text's tokens in document order: noteEdit patches them and shifts the
 * tokenizer's line states, and highlightEditedLines then re-tokenizes the touched lines and merges
 * them back in. Viewport-only mode keeps no tokens and colours only the visible lines, using line
 * states from a background scan. Background results come back to the main thread as queued calls
 * that check a QPointer first, and a generation counter drops parses made stale by a later edit.
 */
#include "XMLEditor/XMLSyntaxHighlighter.h"

#include "Platform/FileIO.h"
#include "Platform/ResourceLocator.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QThreadPool>

#include <tree_sitter/api.h>

#include <algorithm>
#include <array>
#include <climits>

// The grammar's language object; the constructor hands it to parser_ and to the query, and each
// background pass gives it to a parser of its own.
extern "C" const TSLanguage* tree_sitter_xml(void);

namespace XMLEditor {

using SharedUI::SyntaxColorRole;
using Token = XMLLineTokenizer::Token;

namespace {

// Capture names of highlight queries to the style that colours them; 0 colours nothing.
std::unordered_map<std::string, int> makeCaptureStyles() {
    // Style numbers come from styleFor, so a capture mapped to a role draws in the same style as
    // the tokenizer's token of that role.
    auto role = [](SyntaxColorRole r) { return XMLSyntaxHighlighter::styleFor(r); };
    const int punctuation = XMLSyntaxHighlighter::punctuationStyle;
    // Capture names missing from this map, like those mapped to 0, are skipped by collectCaptures.
    return {
        {"tag", role(SyntaxColorRole::element)},
        {"property", role(SyntaxColorRole::attributeName)},
        {"attribute", role(SyntaxColorRole::attributeName)},
        {"label", role(SyntaxColorRole::attributeName)},
        {"string", role(SyntaxColorRole::attributeValue)},
        {"string.special", role(SyntaxColorRole::attributeValue)},
        {"markup.link", role(SyntaxColorRole::attributeValue)},
        {"markup", 0}, // character data keeps the view's own colour
        {"comment", role(SyntaxColorRole::comment)},
        {"markup.raw", role(SyntaxColorRole::cdata)},
        {"markup.heading", role(SyntaxColorRole::cdata)},
        {"embedded", role(SyntaxColorRole::processingInstruction)},
        {"punctuation.delimiter", punctuation},
        {"punctuation.bracket", punctuation},
        {"operator", punctuation},
        {"constant", role(SyntaxColorRole::attributeValue)},
        {"constant.builtin", role(SyntaxColorRole::attributeValue)},
        {"number", role(SyntaxColorRole::attributeValue)},
        {"boolean", role(SyntaxColorRole::attributeValue)},
        {"keyword", role(SyntaxColorRole::doctype)},
        {"type", role(SyntaxColorRole::doctype)},
        {"type.builtin", role(SyntaxColorRole::doctype)},
        {"string.special.symbol", role(SyntaxColorRole::doctype)},
    };
}

// Tokens of these roles keep the tokenizer's colour under tree captures, and offsets inside them
// count as non-completing.
bool isProtected(SyntaxColorRole role) {
    return role == SyntaxColorRole::comment || role == SyntaxColorRole::cdata ||
           role == SyntaxColorRole::processingInstruction;
}

// Lines read straight from the view, in UTF-16 with their offsets.
class ViewLines : public XMLLineTokenizer::LineSource {
public:
    // The line count is read once, so the object stays valid only while the text is unchanged, as
    // during one tokenizeLines call.
    explicit ViewLines(const XMLTextView& view) : view_(view), count_(view.editorLineCount()) {}
    qsizetype lineCount() const override { return count_; }
    qsizetype lineOffset(qsizetype line) const override { return view_.utf16At(view_.lineStartByte(int(line))); }
    QString line(qsizetype line) const override {
        int start = view_.lineStartByte(int(line));
        // Each line runs to the next line's start, so it keeps its line feed as LineSource
        // requires; the last line runs to the end of the text.
        int end = line + 1 < count_ ? view_.lineStartByte(int(line) + 1) : view_.byteLength();
        std::string_view bytes = view_.bytes(start, end - start);
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    }

private:
    const XMLTextView& view_;
    qsizetype count_;
};

// Turns ascending UTF-16 offsets into byte positions with short forward walks.
class ByteWalker {
public:
    explicit ByteWalker(const XMLTextView& view) : view_(view) {}
    int byteAt(qsizetype utf16) {
        auto target = std::size_t(std::max<qsizetype>(utf16, 0));
        // Walks forward from the last answer when the target lies at most 16384 units ahead; a
        // target behind it, or further away, is looked up afresh. With calls for 100 and then 120,
        // the second call walks only 20 units.
        if (!valid_ || target < at_.utf16 || target - at_.utf16 > 16384) at_ = view_.positionAtUTF16(utf16);
        else at_ = view_.walk(at_, target, Platform::TextUnit::utf16);
        valid_ = true;
        return int(at_.byte);
    }

private:
    const XMLTextView& view_;
    Platform::TextPosition at_;
    bool valid_ = false;
};

} // namespace

// The wrapper owns the tree and frees it in its destructor, so a shared_ptr keeps a tree alive for
// as long as any pass still holds it.
SyntaxTree::SyntaxTree(TSTree* tree) : tree_(tree) {}
SyntaxTree::~SyntaxTree() { ts_tree_delete(tree_); }

// A constructor that throws runs no destructor, so each failure path below deletes parser_ itself
// before it throws.
XMLSyntaxHighlighter::XMLSyntaxHighlighter(XMLTextView* textView, const SharedUI::AppTheme& theme,
                                           const std::vector<std::filesystem::path>& resourceFolders)
    : textView_(textView), theme_(&theme), language_(tree_sitter_xml()), captureStyles_(makeCaptureStyles()) {
    parser_ = ts_parser_new();
    // This call fails when the grammar's ABI version does not match the linked tree-sitter
    // library.
    if (!ts_parser_set_language(parser_, language_)) {
        ts_parser_delete(parser_);
        throw SyntaxHighlighterError("The XML grammar (version " + std::to_string(ts_language_version(language_)) +
                                     ") does not fit this tree-sitter library");
    }
    std::string source(fallbackHighlightQuery);
    // The non-throwing overload makes an unreadable folder count as one without the query file.
    // The first folder that holds the file wins; with none, the built-in query is used.
    auto file = std::find_if(resourceFolders.begin(), resourceFolders.end(), [](const std::filesystem::path& folder) {
        std::error_code error;
        return std::filesystem::is_regular_file(folder / "xml" / "highlights.scm", error);
    });
    if (file != resourceFolders.end()) {
        try {
            source = Platform::readFile(*file / "xml" / "highlights.scm");
        } catch (const Platform::FileError& error) {
            ts_parser_delete(parser_);
            throw SyntaxHighlighterError(error.what());
        }
    }
    uint32_t errorOffset = 0;
    TSQueryError errorType = TSQueryErrorNone;
    // On failure, errorOffset is the byte position in the query source where compiling stopped.
    highlightQuery_ = ts_query_new(language_, source.data(), uint32_t(source.size()), &errorOffset, &errorType);
    if (!highlightQuery_) {
        ts_parser_delete(parser_);
        throw SyntaxHighlighterError("The highlight query is malformed at offset " + std::to_string(errorOffset) +
                                     " (error " + std::to_string(int(errorType)) + ")");
    }
    // Every call to scheduleTreeSitterPass restarts this single-shot timer, so a parse starts only
    // after edits have paused for the full interval.
    treeSitterTimer_.setSingleShot(true);
    treeSitterTimer_.setTimerType(Qt::PreciseTimer); // the wait is a lower bound, not a hint
    treeSitterTimer_.setInterval(treeSitterDelayMilliseconds);
    connect(&treeSitterTimer_, &QTimer::timeout, this, &XMLSyntaxHighlighter::startTreeSitterPass);
    // Sets the colours once at construction. The text role is skipped below, so plain text keeps
    // the view's default style.
    applyStyleColors();
}

XMLSyntaxHighlighter::~XMLSyntaxHighlighter() {
    ts_query_delete(highlightQuery_);
    ts_parser_delete(parser_);
}

void XMLSyntaxHighlighter::applyStyleColors() {
    if (!textView_) return;
    auto appearance = SharedUI::appearanceOf(textView_->palette());
    const auto& scheme = theme_->syntaxColorScheme();
    for (auto role : SharedUI::allSyntaxColorRoles) {
        if (role == SyntaxColorRole::text) continue;
        textView_->SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, static_cast<unsigned long>(styleFor(role)),
                                 scheme.color(role).qColor(appearance));
    }
    // Delimiters draw in the element colour at 70 % opacity over the page.
    QColor element = scheme.color(SyntaxColorRole::element).qColor(appearance);
    auto paperRGB = textView_->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, long(QsciScintillaBase::STYLE_DEFAULT));
    // Scintilla packs colours as 0xBBGGRR, so red is the low byte.
    QColor paper(int(paperRGB & 0xFF), int((paperRGB >> 8) & 0xFF), int((paperRGB >> 16) & 0xFF));
    // Blend example: an opaque element colour (200,0,0) on white paper gives a = 0.7, so red
    // becomes 0.7·200 + 0.3·255 = 216.5 and green and blue become 76.5.
    double a = 0.7 * element.alphaF();
    QColor punctuation = QColor::fromRgbF(float(element.redF() * a + paper.redF() * (1 - a)),
                                          float(element.greenF() * a + paper.greenF() * (1 - a)),
                                          float(element.blueF() * a + paper.blueF() * (1 - a)));
    textView_->SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, static_cast<unsigned long>(punctuationStyle), punctuation);
}

void XMLSyntaxHighlighter::didHighlight() {
    if (textView_) textView_->viewport()->update();
    if (onDidHighlight) onDidHighlight();
}

// Full mode tokenizes and styles the whole text, then schedules the tree pass. Viewport-only mode
// runs no tree pass.
void XMLSyntaxHighlighter::highlightAll(const std::optional<QString>& text) {
    if (!textView_) return;
    QString content = text ? *text : textView_->textContent();
    isCurrent_ = true;
    if (!isViewportOnlyMode) {
        lastTokens_ = tokenizer_.tokenize(content);
        applyFullStyling(lastTokens_);
        scheduleTreeSitterPass();
        return;
    }
    // With lastTokens_ empty, noteEdit skips its token bookkeeping in viewport-only mode.
    lastTokens_.clear();
    // The line states of a large text come from a background scan; the viewport is
    // coloured at once from the tables there are, and again when the scan is in.
    QPointer<XMLSyntaxHighlighter> self(this);
    QThreadPool::globalInstance()->start([self, content] {
        // The scan touches no instance state, so it runs off the main thread on a copy of the
        // text. The shared_ptr means the result lambda captures a pointer, not the vectors.
        auto scan = std::make_shared<XMLLineTokenizer::Scan>(XMLLineTokenizer::scanLineStates(content));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, scan] {
                // The highlighter may have been destroyed while the scan ran; the QPointer is then
                // null and the result is dropped.
                if (!self) return;
                self->tokenizer_.lineStates = std::move(scan->lineStates);
                self->tokenizer_.lineOffsets = std::move(scan->lineOffsets);
                self->highlightViewport();
                self->nudgeViewport();
            },
            Qt::QueuedConnection);
    });
    // Colours the viewport at once from whatever line states exist before the scan returns; a line
    // with no stored entry starts in the normal state.
    highlightViewport();
}

// Every UTF-8 byte gets a style, and 0 where no token lies. Tokens must be ascending, because each
// conversion walks forward from the previous end. In "é<a", for example, é takes two bytes but one
// UTF-16 unit, so the "<" at unit 1 starts at byte 2.
void XMLSyntaxHighlighter::applyFullStyling(const std::vector<Token>& tokens) {
    std::string_view all = textView_->bytes();
    std::string styles(all.size(), '\0');
    Platform::TextPosition at;
    for (const auto& token : tokens) {
        int style = token.role == SyntaxColorRole::text ? 0 : styleFor(token.role);
        auto start = Platform::TextOffsets::advance(all, at, std::size_t(token.utf16Range.location), Platform::TextUnit::utf16);
        auto end = Platform::TextOffsets::advance(all, start, std::size_t(token.utf16Range.end()), Platform::TextUnit::utf16);
        std::fill(styles.begin() + qsizetype(start.byte), styles.begin() + qsizetype(end.byte), char(style));
        at = end;
    }
    textView_->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, 0L, 0L);
    // One call styles the whole text from position 0 with the buffer built above.
    textView_->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, uintptr_t(styles.size()), styles.data());
    didHighlight();
}

// Token ranges are converted to bytes with one forward walker, so tokens are expected in ascending
// order.
void XMLSyntaxHighlighter::applyTokens(const std::vector<Token>& tokens, std::optional<TextRange> clearing) {
    if (tokens.empty() && !clearing) return;
    ByteWalker walker(*textView_);
    std::vector<std::pair<int, int>> bytes; // start and end of each token
    bytes.reserve(tokens.size());
    for (const auto& token : tokens) {
        int start = walker.byteAt(token.utf16Range.location);
        bytes.emplace_back(start, walker.byteAt(token.utf16Range.end()));
    }
    // With no tokens, from = INT_MAX and to = 0, so only the clearing range sets the span; the
    // early return above means a clearing range is then present.
    int from = bytes.empty() ? INT_MAX : bytes.front().first, to = bytes.empty() ? 0 : bytes.back().second;
    if (clearing) {
        from = std::min(from, textView_->byteAt(clearing->location));
        to = std::max(to, textView_->byteAt(clearing->end()));
    }
    // The last argument is false only when a clearing range is given; highlightEditedLines relies
    // on this to make plain whatever its lines do not colour.
    XMLTextView::StyleEdit edit(*textView_, from, to, !clearing);
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].role != SyntaxColorRole::text) edit.set(bytes[i].first, bytes[i].second, styleFor(tokens[i].role));
    edit.commit();
}

// Line states are shifted first so that the following tokenizeLines compares each line's new end
// state with the state stored for the same line.
void XMLSyntaxHighlighter::noteEdit(const TextChange& change) {
    tokenizer_.noteLinesChanged(change.line, change.removedLines, change.insertedLines);
    // A tree of the text before the change would put its colours at the old positions:
    // it is dropped, together with any parse still running, and a new one is due.
    currentTree_.reset();
    scheduleTreeSitterPass();
    if (lastTokens_.empty() || !textView_) return;
    // A negative count means the change lengths are unknown.
    if (change.removedUnits < 0 || change.insertedUnits < 0) {
        lastTokens_.clear(); // lengths unknown: the next full pass rebuilds them
        isCurrent_ = false;
        return;
    }
    // change.position is a byte offset; tokens are kept in UTF-16 units.
    qsizetype at = textView_->utf16At(change.position);
    qsizetype removedEnd = at + change.removedUnits;
    qsizetype delta = change.insertedUnits - change.removedUnits;
    // Tokens the change touched go (their lines are tokenized again); those after it move.
    auto first = std::lower_bound(lastTokens_.begin(), lastTokens_.end(), at,
                                  [](const Token& t, qsizetype value) { return t.utf16Range.end() <= value; });
    auto last = first;
    // On a pure insertion only a token straddling the point is dropped: an insertion at 4 keeps
    // [4,9) and moves it, while one at 6 erases it.
    while (last != lastTokens_.end() && (change.removedUnits > 0 ? last->utf16Range.location < removedEnd
                                                                 : last->utf16Range.location < at))
        ++last;
    first = lastTokens_.erase(first, last);
    for (auto it = first; it != lastTokens_.end(); ++it) it->utf16Range.location += delta;
}

void XMLSyntaxHighlighter::highlightEditedLines(qsizetype startLine, qsizetype endLine) {
    if (!textView_) return;
    // Viewport-only mode has no token list to patch, so the visible lines are simply coloured
    // again.
    if (isViewportOnlyMode) {
        highlightViewport();
        return;
    }
    // ViewLines reads only the lines the pass needs, not the whole text.
    auto tokens = tokenizer_.tokenizeLines(ViewLines(*textView_), startLine, endLine);
    TextRange span = tokenizer_.lastPassSpan;
    // The re-tokenized lines are complete: what they do not colour is plain, so a
    // construct the edit removed loses its colour.
    applyTokens(tokens, span);
    // Merging keeps lastTokens_ sorted and matching the current text, which applyTreeHighlights
    // and isInsideNonCompletingToken rely on.
    mergeTokens(std::move(tokens), span);
    didHighlight();
    scheduleTreeSitterPass();
}

// Removes every stored token that overlaps [lo, hi) and inserts the new ones in their place.
// Example: for a span [10,20) with stored [5,12), [15,18), [20,25), the first two are erased and
// [20,25) is kept.
void XMLSyntaxHighlighter::mergeTokens(std::vector<Token> tokens, TextRange span) {
    if (span.length == 0 && tokens.empty()) return;
    qsizetype lo = span.location, hi = span.end();
    if (!tokens.empty()) {
        // The bounds are widened to cover new tokens that reach beyond the span, so no old token
        // overlapping them survives.
        lo = std::min(lo, tokens.front().utf16Range.location);
        for (const auto& t : tokens) hi = std::max(hi, t.utf16Range.end());
    }
    auto from = std::lower_bound(lastTokens_.begin(), lastTokens_.end(), lo,
                                 [](const Token& t, qsizetype value) { return t.utf16Range.end() <= value; });
    auto to = std::lower_bound(from, lastTokens_.end(), hi,
                               [](const Token& t, qsizetype value) { return t.utf16Range.location < value; });
    from = lastTokens_.erase(from, to);
    lastTokens_.insert(from, tokens.begin(), tokens.end());
}

void XMLSyntaxHighlighter::highlightViewport() {
    if (!textView_) return;
    auto [first, last] = textView_->visibleLines();
    int lineCount = textView_->editorLineCount();
    // Keeps last on an existing line, so the line-start lookups below stay in range.
    last = std::min(last, lineCount - 1);
    // Tokenizing starts up to 20 lines above the first visible line, from that line's stored
    // state. Tokens of those earlier lines are discarded and only carry the state forward.
    int line = std::max(first - 20, 0);
    auto state = std::size_t(line) < tokenizer_.lineStates.size() ? tokenizer_.lineStates[std::size_t(line)]
                                                                  : XMLLineTokenizer::LineState::normal();
    std::vector<Token> tokens;
    // The visible lines' tokens give all their colour: plain text in between.
    int firstByte = textView_->lineStartByte(first);
    int lastByte = last + 1 < lineCount ? textView_->lineStartByte(last + 1) : textView_->byteLength();
    // Opened with false, so visible bytes no token covers end up plain.
    XMLTextView::StyleEdit edit(*textView_, firstByte, lastByte, false);
    for (; line <= last; ++line) {
        int start = textView_->lineStartByte(line);
        int end = line + 1 < lineCount ? textView_->lineStartByte(line + 1) : textView_->byteLength();
        std::string_view bytes = textView_->bytes(start, end - start);
        QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        tokens.clear();
        // Offset 0 gives positions relative to the line; they are converted to bytes within this
        // line's own bytes and then shifted by the line's start byte.
        state = XMLLineTokenizer::tokenizeLine(text, state, 0, tokens);
        if (line < first) continue;
        Platform::TextPosition at;
        for (const auto& token : tokens) {
            auto from = Platform::TextOffsets::advance(bytes, at, std::size_t(token.utf16Range.location), Platform::TextUnit::utf16);
            auto to = Platform::TextOffsets::advance(bytes, from, std::size_t(token.utf16Range.end()), Platform::TextUnit::utf16);
            edit.set(start + int(from.byte), start + int(to.byte), styleFor(token.role));
            at = to;
        }
    }
    edit.commit();
    didHighlight();
}

// Returns the visible lines' UTF-16 range widened by captureMargin on both sides and clamped to
// the text, so a top within captureMargin of the start gives from = 0.
TextRange XMLSyntaxHighlighter::visibleRange() const {
    auto [first, last] = textView_->visibleLines();
    int lineCount = int(textView_->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
    qsizetype top = textView_->utf16At(textView_->lineStartByte(first));
    int endByte = last + 1 < lineCount ? textView_->lineStartByte(last + 1) : textView_->byteLength();
    qsizetype bottom = textView_->utf16At(endByte);
    qsizetype length = textView_->utf16Length();
    qsizetype from = std::max<qsizetype>(top - captureMargin, 0);
    return TextRange{from, std::min(bottom + captureMargin, length) - from};
}

// Re-applies the fast tokens over the tree pass's range before new captures are laid on, so
// colours left by an earlier tree pass are reset first.
void XMLSyntaxHighlighter::applyTokensToViewport() {
    if (!textView_ || textView_->byteLength() == 0) return;
    TextRange range = visibleRange();
    // The lower_bound relies on lastTokens_ being sorted; the loop then copies every token that
    // overlaps the range.
    auto it = std::lower_bound(lastTokens_.begin(), lastTokens_.end(), range.location,
                               [](const Token& t, qsizetype value) { return t.utf16Range.end() <= value; });
    std::vector<Token> inView;
    for (; it != lastTokens_.end() && it->utf16Range.location < range.end(); ++it) inView.push_back(*it);
    applyTokens(inView);
}

// The tree was parsed from UTF-16, so tree-sitter byte offsets are twice the UTF-16 offsets:
// capture bytes [10,16) are units [5,8).
std::vector<std::pair<TextRange, int>> XMLSyntaxHighlighter::collectCaptures(const SyntaxTree& tree, TextRange range,
                                                                             qsizetype textLength) const {
    std::vector<std::pair<TextRange, int>> captures;
    TSQueryCursor* cursor = ts_query_cursor_new();
    // Limits matching to nodes that intersect the range.
    ts_query_cursor_set_byte_range(cursor, uint32_t(range.location * 2), uint32_t(range.end() * 2));
    ts_query_cursor_exec(cursor, highlightQuery_, ts_tree_root_node(tree.get()));
    TSQueryMatch match;
    while (ts_query_cursor_next_match(cursor, &match)) {
        for (uint16_t i = 0; i < match.capture_count; ++i) {
            const TSQueryCapture& capture = match.captures[i];
            uint32_t nameLength = 0;
            const char* name = ts_query_capture_name_for_id(highlightQuery_, capture.index, &nameLength);
            qsizetype start = qsizetype(ts_node_start_byte(capture.node) / 2);
            qsizetype end = qsizetype(ts_node_end_byte(capture.node) / 2);
            // Skips empty captures and captures outside the current text length.
            if (end - start < 1 || start < 0 || end > textLength) continue;
            auto style = captureStyles_.find(std::string(name, nameLength));
            if (style == captureStyles_.end() || style->second == 0) continue; // "error" and "markup" included
            captures.emplace_back(TextRange{start, end - start}, style->second);
        }
    }
    ts_query_cursor_delete(cursor);
    return captures;
}

// Captures are drawn over the fast colours, except those lying wholly inside a comment, CDATA or
// processing-instruction token.
void XMLSyntaxHighlighter::applyTreeHighlights(const std::shared_ptr<const SyntaxTree>& tree) {
    if (!textView_ || !tree) return;
    qsizetype length = textView_->utf16Length();
    if (length == 0) return;
    TextRange range = visibleRange();
    std::vector<TextRange> protectedRanges;
    for (const auto& token : lastTokens_)
        if (isProtected(token.role) && token.utf16Range.end() > range.location && token.utf16Range.location < range.end())
            protectedRanges.push_back(token.utf16Range);
    ByteWalker walker(*textView_);
    XMLTextView::StyleEdit edit(*textView_, textView_->byteAt(range.location), textView_->byteAt(range.end()), true);
    for (const auto& [capture, style] : collectCaptures(*tree, range, length)) {
        // Finds the last protected range starting at or before the capture. With a comment at
        // [10,40), a capture at [12,20) is skipped, while one at [35,45) is drawn.
        auto inside = std::upper_bound(protectedRanges.begin(), protectedRanges.end(), capture.location,
                                       [](qsizetype value, const TextRange& r) { return value < r.location; });
        if (inside != protectedRanges.begin() && std::prev(inside)->end() >= capture.end()) continue;
        // Captures come in match order, not position order, and ByteWalker looks up afresh
        // whenever a target lies behind its last answer.
        int start = walker.byteAt(capture.location);
        edit.set(start, walker.byteAt(capture.end()), style);
    }
    edit.commit();
    didHighlight();
}

void XMLSyntaxHighlighter::nudgeViewport() {
    if (!textView_) return;
    textView_->viewport()->update();
}

// Full mode answers from the token holding the offset: for a comment at [10,40), offset 39 gives
// true and offset 40 gives false.
bool XMLSyntaxHighlighter::isInsideNonCompletingToken(qsizetype offset) const {
    if (!isViewportOnlyMode) {
        auto it = std::upper_bound(lastTokens_.begin(), lastTokens_.end(), offset,
                                   [](qsizetype value, const Token& t) { return value < t.utf16Range.location; });
        if (it == lastTokens_.begin()) return false;
        --it;
        return isProtected(it->role) && it->utf16Range.end() > offset;
    }
    // Viewport-only mode looks only at the state at the start of the offset's line, which tells
    // whether that line begins inside a comment, CDATA section or processing instruction.
    auto line = std::size_t(tokenizer_.lineIndex(offset));
    if (line >= tokenizer_.lineStates.size()) return false;
    auto kind = tokenizer_.lineStates[line].kind;
    using Kind = XMLLineTokenizer::LineState::Kind;
    return kind == Kind::inComment || kind == Kind::inCDATA || kind == Kind::inPI;
}

void XMLSyntaxHighlighter::scheduleTreeSitterPass() {
    if (isViewportOnlyMode) return;
    // Raising the generation at scheduling time drops the result of any parse started before this
    // call.
    ++treeSitterGeneration_; // a parse still running for an older request is dropped
    treeSitterTimer_.start();
}

// The text and the generation are copied now, so the worker never reads the view, and a result is
// later matched to the request that started it.
void XMLSyntaxHighlighter::startTreeSitterPass() {
    if (!textView_ || textView_->byteLength() == 0) return;
    QString text = textView_->textContent();
    quint64 generation = treeSitterGeneration_;
    const TSLanguage* language = language_;
    QPointer<XMLSyntaxHighlighter> self(this);
    QThreadPool::globalInstance()->start([self, text, generation, language] {
        // Each pass creates and deletes a parser of its own, so parser_ is never used off the main
        // thread.
        TSParser* parser = ts_parser_new();
        ts_parser_set_language(parser, language);
        // The buffer is passed as UTF-16 with its length in bytes, two per unit, which is why
        // collectCaptures halves offsets.
        TSTree* parsed = ts_parser_parse_string_encoding(parser, nullptr, reinterpret_cast<const char*>(text.utf16()),
                                                         uint32_t(text.size() * 2), TSInputEncodingUTF16);
        ts_parser_delete(parser);
        // A failed parse yields a null tree, which the result handler then ignores.
        std::shared_ptr<const SyntaxTree> tree = parsed ? std::make_shared<const SyntaxTree>(parsed) : nullptr;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, tree, generation] {
                // The result is dropped if the highlighter is gone, the parse failed, or a newer
                // pass was scheduled meanwhile.
                if (!self || !tree || generation != self->treeSitterGeneration_) return;
                // The tree is stored first, then the viewport is reset to the fast tokens and the
                // captures are drawn over it.
                self->currentTree_ = tree;
                self->applyTokensToViewport();
                self->applyTreeHighlights(tree);
            },
            Qt::QueuedConnection);
    });
}

} // namespace XMLEditor
