#include "XMLEngine/XMLFormatter.h"

#include "XMLApiKit/XMLDOMParser.h"

#include <algorithm>
#include <vector>

namespace XMLEngine {

namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view standardDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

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

// One formatting run: the text, where it stands, and the lines written so far.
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
        const std::size_t bodyStart = out_.size();
        declaration();
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (isWhiteSpace(c)) {
                ++pos_;
            } else if (c == '<') {
                if (!markup()) break;
            } else {
                textRun();
            }
        }
        finish(bodyStart);
        return std::move(out_);
    }

private:
    void emitLine(std::string_view line) {
        if (!unit_.empty()) {
            std::size_t width = depth_ * unit_.size();
            while (indentation_.size() < width) indentation_ += unit_;
            out_.append(indentation_, 0, width);
        }
        out_ += line;
        out_ += newline_;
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
            emitLine(standardDeclaration);
            return;
        }
        std::size_t end = text_.find("?>");
        if (end == npos) return;
        pos_ = end + 2;
        emitLine(text_.substr(0, pos_));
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

    // Comments, CDATA sections, instructions and the DOCTYPE, copied as one line each.
    bool specialConstruct() {
        std::string_view rest = text_.substr(pos_);
        std::size_t end = npos;
        if (rest.starts_with("<!--")) end = pastTerminator("-->", pos_ + 4, noCommentEndFrom_);
        if (end == npos && rest.starts_with("<![CDATA[")) end = pastTerminator("]]>", pos_ + 9, noCDATAEndFrom_);
        if (end == npos && rest.starts_with("<?")) end = pastTerminator("?>", pos_ + 2, noInstructionEndFrom_);
        if (end == npos && (rest.starts_with("<!DOCTYPE") || rest.starts_with("<!doctype"))) {
            std::size_t close = doctypeEnd(text_, pos_ + 9);
            if (close != npos) end = close + 1;
        }
        if (end == npos) return false;
        emitLine(text_.substr(pos_, end - pos_));
        pos_ = end;
        return true;
    }

    // Returns false when the "<" starts a tag that never ends: the rest of the text is
    // then written as it is and formatting stops.
    bool markup() {
        if (specialConstruct()) return true;
        std::size_t close = tagEnd(text_, pos_ + 1);
        if (close == npos) {
            out_ += text_.substr(pos_);
            pos_ = text_.size();
            return false;
        }
        std::string_view tag = text_.substr(pos_, close + 1 - pos_);
        pos_ = close + 1;
        if (tag.starts_with("</")) {
            if (depth_ > 0) --depth_;
            emitLine(tag);
        } else if (tag.starts_with("<!") || tag.starts_with("<?")) {
            // A markup declaration, as in a DTD, or an instruction without its "?>":
            // it neither opens nor closes anything, and is no start tag to rewrite.
            emitLine(tag);
        } else {
            std::string sorted;
            if (options_.sortAttributes) {
                sorted = XMLFormatter::sortTagAttributes(tag);
                tag = sorted;
            }
            if (tag.ends_with("/>")) {
                emitLine(tag);
            } else if (!inlineElement(tag)) {
                emitLine(tag);
                ++depth_;
            }
        }
        return true;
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
        std::string line(tag);
        line += content;
        line += text_.substr(lt, gt + 1 - lt);
        emitLine(line);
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
            if (!piece.empty()) emitLine(piece);
            run.remove_prefix(std::min(lineFeed + 1, run.size()));
        }
        pos_ = end;
    }

    // The result holds no line breaks at its ends but the one line ending it closes with.
    void finish(std::size_t bodyStart) {
        std::string_view body = std::string_view(out_).substr(bodyStart);
        std::string_view trimmed = trim(body, isLineBreak);
        std::size_t lead = static_cast<std::size_t>(trimmed.data() - body.data());
        out_.resize(bodyStart + lead + trimmed.size());
        out_.erase(bodyStart, lead);
        out_ += newline_;
    }

    std::string_view text_;
    const XMLFormatter::Options& options_;
    std::string newline_;
    std::string unit_;
    std::string indentation_; // the longest indentation written so far, reused
    std::string out_;
    std::size_t pos_ = 0;
    std::size_t depth_ = 0;
    std::size_t noCommentEndFrom_ = npos;
    std::size_t noCDATAEndFrom_ = npos;
    std::size_t noInstructionEndFrom_ = npos;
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

    struct Item {
        std::string_view name;
        std::string_view text; // as written, from the name through the closing quote
    };
    std::vector<Item> items;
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
        if (name.find_first_of("\"'/") != npos) return std::string(tag);
        skipWhiteSpace();
        if (i >= body.size() || body[i] != '=') {
            items.push_back({name, name}); // an attribute without a value
            continue;
        }
        ++i;
        skipWhiteSpace();
        if (i >= body.size()) {
            items.push_back({name, body.substr(nameStart)});
            break;
        }
        char quote = body[i];
        // An unquoted value leaves no safe place where the attribute ends.
        if (quote != '"' && quote != '\'') return std::string(tag);
        std::size_t close = body.find(quote, i + 1);
        i = close == npos ? body.size() : close + 1;
        items.push_back({name, body.substr(nameStart, i - nameStart)});
    }

    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.name < b.name; });
    std::string sorted(head);
    for (const Item& item : items) {
        sorted.push_back(' ');
        sorted += item.text;
    }
    sorted += closer;
    return sorted;
}

} // namespace XMLEngine
