#include "XMLEngine/XMLFormatter.h"

#include "XMLApiKit/XMLDOMParser.h"

#include <algorithm>
#include <optional>
#include <map>
#include <vector>

namespace XMLEngine {

namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view standardDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr std::string_view xsltNamespace = "http://www.w3.org/1999/XSL/Transform";

// Past this depth lines are indented no further, so that a document nested thousands
// deep gives output a small multiple of its size. Real documents nest far less deep.
constexpr std::size_t maxIndentLevels = 32;

// XML's white space. Other Unicode spaces (a no-break space, say) are content: trimming
// them would delete characters of the document.
bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

std::string_view trim(std::string_view text, bool (*pad)(char)) {
    while (!text.empty() && pad(text.front())) text.remove_prefix(1);
    while (!text.empty() && pad(text.back())) text.remove_suffix(1);
    return text;
}

// Only the exact target "xml" declares; "<?xml-stylesheet ...?>" is an instruction.
bool startsWithDeclaration(std::string_view text) {
    if (!text.starts_with("<?xml")) return false;
    return text.size() == 5 || isWhiteSpace(text[5]) || text.substr(5).starts_with("?>");
}

// The index of the ">" that ends a tag whose "<" stands before `from`, or npos. A ">"
// inside a quoted attribute value does not end it.
std::size_t tagEnd(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        char c = text[i];
        if (c == '>') return i;
        if (c == '"' || c == '\'') {
            i = text.find(c, i + 1);
            if (i == npos) return npos;
        }
    }
    return npos;
}

// The index of the ">" that ends a DOCTYPE, or npos: the first one outside quoted
// literals and outside the internal subset, whose declarations hold ">" of their own.
// After the subset only white space may stand, so the next ">" ends it, quotes or not,
// as the parser reads it.
std::size_t doctypeEnd(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"' || c == '\'') {
            i = text.find(c, i + 1);
        } else if (c == '[') {
            i = XMLApiKit::XMLDOMParser::internalSubsetEnd(text, i + 1);
            return i == npos ? npos : text.find('>', i + 1);
        } else if (c == '>') {
            return i;
        }
        if (i == npos) return npos;
    }
    return npos;
}

// One attribute of a start tag as written.
struct Attribute {
    std::string_view name;
    std::string_view text;  // from the name through the closing quote
    std::string_view value; // between the quotes
    bool readable;          // a quoted value and a name without quotes or solidus
};

// The attributes of a tag's body (the text between the name and the closer), read
// left to right. Text that is not an attribute is read as well as it goes and marked
// unreadable, so that a reader can pass over it.
std::vector<Attribute> readAttributes(std::string_view body) {
    std::vector<Attribute> items;
    std::size_t i = 0;
    auto skipWhiteSpace = [&] {
        while (i < body.size() && isWhiteSpace(body[i])) ++i;
    };
    for (;;) {
        skipWhiteSpace();
        if (i >= body.size()) break;
        const std::size_t nameStart = i;
        while (i < body.size() && body[i] != '=' && !isWhiteSpace(body[i])) ++i;
        std::string_view name = body.substr(nameStart, i - nameStart);
        // A quote outside a value would pair with other quotes once moved, and a
        // solidus moved to the end would make the tag an empty-element tag.
        const bool readableName = name.find_first_of("\"'/") == npos;
        skipWhiteSpace();
        if (i >= body.size() || body[i] != '=') {
            items.push_back({name, name, {}, readableName}); // an attribute without a value
            continue;
        }
        ++i;
        skipWhiteSpace();
        if (i >= body.size()) {
            items.push_back({name, body.substr(nameStart), {}, readableName});
            break;
        }
        char quote = body[i];
        if (quote != '"' && quote != '\'') {
            // An unquoted value leaves no safe place where the attribute ends.
            while (i < body.size() && !isWhiteSpace(body[i])) ++i;
            items.push_back({name, body.substr(nameStart, i - nameStart), {}, false});
            continue;
        }
        std::size_t close = body.find(quote, i + 1);
        std::size_t valueEnd = close == npos ? body.size() : close;
        std::string_view value = body.substr(i + 1, valueEnd - i - 1);
        i = close == npos ? body.size() : close + 1;
        items.push_back({name, body.substr(nameStart, i - nameStart), value, readableName});
    }
    return items;
}

// A start or empty-element tag split into its name and the text of its attributes.
struct TagParts {
    std::string_view name;
    std::string_view body;
};

TagParts splitTag(std::string_view tag) {
    std::string_view inner = tag.substr(1, tag.size() - (tag.ends_with("/>") ? 3 : 2));
    std::size_t nameEnd = 0;
    while (nameEnd < inner.size() && !isWhiteSpace(inner[nameEnd])) ++nameEnd;
    return {inner.substr(0, nameEnd), inner.substr(nameEnd)};
}

std::pair<std::string_view, std::string_view> splitQName(std::string_view name) {
    std::size_t colon = name.find(':');
    if (colon == npos) return {{}, name};
    return {name.substr(0, colon), name.substr(colon + 1)};
}

// One formatting run: the text, where it stands, and the lines written so far.
//
// Content is either laid out (white space between constructs replaced by line breaks
// and indentation, text trimmed) or copied as written. Copied as written is the
// content of an element under xml:space="preserve" (until an xml:space="default"),
// of the stylesheet element that writes text (xsl:text), and, in a stylesheet, of an
// element from its first text that is more than white space on: there every character
// of the text is output, so a line break added beside it would be output too.
class Run {
public:
    Run(std::string_view text, const XMLFormatter::Options& options) : text_(text), options_(options) {
        newline_ = options.lineEnding == XMLFormatter::LineEnding::crlf ? "\r\n" : "\n";
        if (options.indentStyle.kind == XMLFormatter::IndentStyle::Kind::tabs)
            unit_ = "\t";
        else
            unit_ = std::string(static_cast<std::size_t>(std::max(options.indentStyle.count, 0)), ' ');
        out_.reserve(text.size() + text.size() / 4 + 64);
    }

    std::string format() {
        // A byte-order mark stays where it is, before everything the formatter writes.
        if (text_.starts_with(byteOrderMark)) {
            out_ += byteOrderMark;
            text_.remove_prefix(byteOrderMark.size());
        }
        bodyStart_ = out_.size();
        declaration();
        while (pos_ < text_.size()) {
            if (copying()) {
                if (text_[pos_] == '<') {
                    if (!markup()) break;
                } else {
                    std::size_t end = std::min(text_.find('<', pos_), text_.size());
                    out_ += text_.substr(pos_, end - pos_);
                    pos_ = end;
                }
                continue;
            }
            if (stylesheet_ && !contentChecked_ && !frames_.empty()) {
                contentChecked_ = true;
                if (outputText(pos_)) {
                    frames_.back().copied = true;
                    continue;
                }
            }
            char c = text_[pos_];
            if (isWhiteSpace(c)) {
                while (++pos_ < text_.size() && isWhiteSpace(text_[pos_])) {
                }
            } else if (c == '<') {
                if (!markup()) break;
            } else {
                textRun();
            }
        }
        finish();
        return std::move(out_);
    }

private:
    // What an open element's content does, and the namespace declarations it added.
    struct Frame {
        bool copied;            // its content is copied as written
        bool preserveSpace;     // xml:space="preserve" is in force
        std::size_t bindings;   // the size of bindings_ before its own declarations
    };
    struct Binding {
        std::string prefix;
        bool xslt;
        std::optional<std::size_t> shadowed; // the binding of the prefix before it
    };

    bool copying() const { return !frames_.empty() && frames_.back().copied; }

    // Starts a line at the current depth, unless the content is copied as written:
    // then `piece` follows what stands before it.
    void put(std::string_view piece) {
        if (!copying()) {
            if (out_.size() > bodyStart_) out_ += newline_;
            if (!unit_.empty()) {
                std::size_t width = std::min(depth_, maxIndentLevels) * unit_.size();
                while (indentation_.size() < width) indentation_ += unit_;
                out_.append(indentation_, 0, width);
            }
        }
        out_ += piece;
    }

    void declaration() {
        if (!options_.includeXMLDeclaration) {
            // Every declaration that leads the text goes, also after white space or
            // after another one: formatting would bring it to the front, and the next
            // formatting would drop it there.
            for (;;) {
                std::size_t next = pos_;
                while (next < text_.size() && isWhiteSpace(text_[next])) ++next;
                if (!startsWithDeclaration(text_.substr(next))) return;
                std::size_t close = text_.find("?>", next);
                if (close == npos) return;
                pos_ = close + 2;
            }
        }
        if (!startsWithDeclaration(text_)) {
            put(standardDeclaration);
            return;
        }
        std::size_t end = text_.find("?>");
        if (end == npos) return;
        pos_ = end + 2;
        put(text_.substr(0, pos_));
    }

    // The index just past `terminator`, searched from `from`, or npos. A search that
    // failed once fails from every later place, so it is not repeated: a text full of
    // unterminated comments stays linear.
    std::size_t pastTerminator(std::string_view terminator, std::size_t from, std::size_t& knownMissingFrom) {
        if (from >= knownMissingFrom) return npos;
        std::size_t at = text_.find(terminator, from);
        if (at == npos) {
            knownMissingFrom = from;
            return npos;
        }
        return at + terminator.size();
    }

    std::size_t commentEnd(std::size_t at) { return pastTerminator("-->", at + 4, noCommentEndFrom_); }
    std::size_t instructionEnd(std::size_t at) { return pastTerminator("?>", at + 2, noInstructionEndFrom_); }

    // Whether the character data from `from` up to the next tag, across comments and
    // instructions, holds anything but white space: a text that a stylesheet outputs
    // whole. CDATA sections and references count as such text without a closer look.
    bool outputText(std::size_t from) {
        std::size_t i = from;
        while (i < text_.size()) {
            char c = text_[i];
            if (c == '<') {
                std::string_view rest = text_.substr(i);
                if (rest.starts_with("<![CDATA[")) return true;
                std::size_t end = rest.starts_with("<!--") ? commentEnd(i)
                                  : rest.starts_with("<?") ? instructionEnd(i)
                                                           : npos;
                if (end == npos) return false;
                i = end;
            } else if (isWhiteSpace(c)) {
                ++i;
            } else {
                return true;
            }
        }
        return false;
    }

    // Comments, CDATA sections, instructions and the DOCTYPE, copied as one line each.
    bool specialConstruct() {
        std::string_view rest = text_.substr(pos_);
        std::size_t end = npos;
        if (rest.starts_with("<!--")) end = commentEnd(pos_);
        if (end == npos && rest.starts_with("<![CDATA[")) end = pastTerminator("]]>", pos_ + 9, noCDATAEndFrom_);
        if (end == npos && rest.starts_with("<?")) end = instructionEnd(pos_);
        if (end == npos && (rest.starts_with("<!DOCTYPE") || rest.starts_with("<!doctype"))) {
            std::size_t close = doctypeEnd(text_, pos_ + 9);
            if (close != npos) end = close + 1;
        }
        if (end == npos) return false;
        put(text_.substr(pos_, end - pos_));
        pos_ = end;
        return true;
    }

    // Returns false when the "<" starts a tag that never ends: the rest of the text is
    // then written as it is and formatting stops.
    bool markup() {
        if (specialConstruct()) return true;
        std::size_t close = tagEnd(text_, pos_ + 1);
        if (close == npos) {
            if (!copying() && out_.size() > bodyStart_) out_ += newline_;
            out_ += text_.substr(pos_);
            pos_ = text_.size();
            return false;
        }
        std::string_view tag = text_.substr(pos_, close + 1 - pos_);
        pos_ = close + 1;
        if (tag.starts_with("<!") || tag.starts_with("<?")) {
            // A markup declaration, as in a DTD, or an instruction without its "?>":
            // it neither opens nor closes anything, and is no start tag to rewrite.
            put(tag);
            return true;
        }
        contentChecked_ = false;
        if (tag.starts_with("</"))
            endTag(tag);
        else
            startTag(tag);
        return true;
    }

    void endTag(std::string_view tag) {
        if (depth_ > 0) --depth_;
        put(tag);
        if (frames_.empty()) return;
        unbind(frames_.back().bindings);
        frames_.pop_back();
    }

    void startTag(std::string_view tag) {
        Frame frame = enter(tag);
        // A tag copied as written keeps its attributes' order and layout too.
        std::string sorted;
        std::string_view shown = tag;
        if (options_.sortAttributes && !copying()) {
            sorted = XMLFormatter::sortTagAttributes(tag);
            shown = sorted;
        }
        const bool empty = shown.ends_with("/>");
        if (empty || (!frame.copied && !stylesheet_ && inlineElement(shown))) {
            if (empty) put(shown);
            unbind(frame.bindings);
            return;
        }
        put(shown);
        frames_.push_back(frame);
        ++depth_;
    }

    // The frame of the element a start tag opens; its namespace declarations are in
    // force from here on.
    Frame enter(std::string_view tag) {
        const bool root = !rootSeen_;
        rootSeen_ = true;
        Frame frame{false, !frames_.empty() && frames_.back().preserveSpace, bindings_.size()};
        bool spaceDefault = false;
        bool stylesheetVersion = false;
        // Only namespace declarations, xml:space and a stylesheet's version matter here;
        // most tags hold none of them.
        if (root || tag.find("xml") != npos) {
            std::vector<Attribute> attributes = readAttributes(splitTag(tag).body);
            for (const Attribute& attribute : attributes) {
                if (!attribute.readable) continue;
                if (attribute.name == "xmlns" || attribute.name.starts_with("xmlns:"))
                    bind(splitQName(attribute.name.substr(5)).second, attribute.value == xsltNamespace);
                else if (attribute.name == "xml:space" && attribute.value == "preserve")
                    frame.preserveSpace = true;
                else if (attribute.name == "xml:space" && attribute.value == "default")
                    frame.preserveSpace = false, spaceDefault = true;
            }
            // A literal result element with xsl:version is a stylesheet of its own.
            if (root)
                for (const Attribute& attribute : attributes) {
                    auto [prefix, local] = splitQName(attribute.name);
                    if (attribute.readable && local == "version" && !prefix.empty() && isXSLT(prefix))
                        stylesheetVersion = true;
                }
        }
        bool xsltElement = false, xslText = false;
        if (xsltDeclarations_ > 0) {
            auto [prefix, local] = splitQName(splitTag(tag).name);
            xsltElement = isXSLT(prefix);
            xslText = xsltElement && local == "text";
        }
        if (root) stylesheet_ = xsltElement || stylesheetVersion;
        frame.copied = frame.preserveSpace || xslText || (copying() && !spaceDefault);
        return frame;
    }

    bool isXSLT(std::string_view prefix) const {
        auto found = boundPrefixes_.find(prefix);
        return found != boundPrefixes_.end() && bindings_[found->second].xslt;
    }

    void bind(std::string_view prefix, bool xslt) {
        std::optional<std::size_t> shadowed;
        if (auto found = boundPrefixes_.find(prefix); found != boundPrefixes_.end()) {
            shadowed = found->second;
            found->second = bindings_.size();
        } else {
            boundPrefixes_.emplace(std::string(prefix), bindings_.size());
        }
        bindings_.push_back({std::string(prefix), xslt, shadowed});
        if (xslt) ++xsltDeclarations_;
    }

    void unbind(std::size_t count) {
        while (bindings_.size() > count) {
            const Binding& binding = bindings_.back();
            auto found = boundPrefixes_.find(binding.prefix);
            if (binding.shadowed)
                found->second = *binding.shadowed;
            else
                boundPrefixes_.erase(found);
            if (binding.xslt) --xsltDeclarations_;
            bindings_.pop_back();
        }
    }

    // An opening tag followed by a short one-line text and a closing tag stays on one
    // line. Anything else between them (markup, a line feed) keeps them apart.
    bool inlineElement(std::string_view tag) {
        std::size_t lt = text_.find('<', pos_);
        if (lt == pos_ || lt == npos || lt + 1 >= text_.size() || text_[lt + 1] != '/') return false;
        std::string_view content = trim(text_.substr(pos_, lt - pos_), isWhiteSpace);
        if (content.empty() || content.find('\n') != npos) return false;
        std::size_t gt = text_.find('>', lt + 2);
        if (gt == npos) return false;
        put(tag);
        out_ += content;
        out_ += text_.substr(lt, gt + 1 - lt);
        pos_ = gt + 1;
        return true;
    }

    // Text up to the next "<": one line per source line, each trimmed.
    void textRun() {
        std::size_t end = std::min(text_.find('<', pos_), text_.size());
        std::string_view run = text_.substr(pos_, end - pos_);
        while (!run.empty()) {
            std::size_t lineFeed = std::min(run.find('\n'), run.size());
            std::string_view piece = trim(run.substr(0, lineFeed), isWhiteSpace);
            if (!piece.empty()) put(piece);
            run.remove_prefix(std::min(lineFeed + 1, run.size()));
        }
        pos_ = end;
    }

    // The result holds no line breaks at its ends, and closes with one line ending.
    void finish() {
        std::string_view body = std::string_view(out_).substr(bodyStart_);
        std::string_view trimmed = trim(body, isLineBreak);
        std::size_t lead = static_cast<std::size_t>(trimmed.data() - body.data());
        out_.resize(bodyStart_ + lead + trimmed.size());
        out_.erase(bodyStart_, lead);
        out_ += newline_;
    }

    std::string_view text_;
    const XMLFormatter::Options& options_;
    std::string newline_;
    std::string unit_;
    std::string indentation_; // the longest indentation written so far, reused
    std::string out_;
    std::size_t bodyStart_ = 0;
    std::size_t pos_ = 0;
    std::size_t depth_ = 0;
    std::size_t noCommentEndFrom_ = npos;
    std::size_t noCDATAEndFrom_ = npos;
    std::size_t noInstructionEndFrom_ = npos;
    std::vector<Frame> frames_;
    std::vector<Binding> bindings_;
    std::map<std::string, std::size_t, std::less<>> boundPrefixes_; // each prefix's binding in force
    std::size_t xsltDeclarations_ = 0; // recorded bindings that name the stylesheet namespace
    bool rootSeen_ = false;
    bool stylesheet_ = false;
    bool contentChecked_ = false; // the content since the last tag was looked at for output text
};

} // namespace

std::string XMLFormatter::format(std::string_view text) const { return Run(text, options_).format(); }

std::string XMLFormatter::sortTagAttributes(std::string_view tag) {
    auto firstWhiteSpace = std::find_if(tag.begin(), tag.end(), isWhiteSpace);
    if (firstWhiteSpace == tag.end()) return std::string(tag);
    const std::size_t headLength = static_cast<std::size_t>(firstWhiteSpace - tag.begin());
    std::string_view head = tag.substr(0, headLength);
    // Without a name the rewritten tag could begin differently ("<" and "/>" would
    // join to "</>"); a quote in the head is one outside a value, as for names below.
    if (head.size() < 2 || head.find_first_of("\"'") != npos) return std::string(tag);
    std::string_view rest = trim(tag.substr(headLength + 1), isBlank);
    std::string_view closer;
    if (rest.ends_with("/>"))
        closer = "/>";
    else if (rest.ends_with(">"))
        closer = ">";
    else
        return std::string(tag);
    std::string_view body = trim(rest.substr(0, rest.size() - closer.size()), isBlank);

    std::vector<Attribute> items = readAttributes(body);
    for (const Attribute& item : items)
        if (!item.readable) return std::string(tag);
    std::stable_sort(items.begin(), items.end(),
                     [](const Attribute& a, const Attribute& b) { return a.name < b.name; });
    std::string sorted(head);
    for (const Attribute& item : items) {
        sorted.push_back(' ');
        sorted += item.text;
    }
    sorted += closer;
    return sorted;
}

} // namespace XMLEngine
