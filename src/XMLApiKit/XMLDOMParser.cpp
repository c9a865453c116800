/*
 * Parses UTF-8 XML text into an XMLDocument, or into a single element for a fragment, with a
 * one-pass cursor reader. Reader keeps its byte position and its scalar-based line, column and
 * offset in step. readDocument reads the prolog, the root element and what follows it, then hands
 * any internal DTD subset to DTDParser. Elements are read without recursion: open elements sit on
 * open_, and the children of all of them share nodes_ until a closing tag moves its element's tail
 * of nodes_ into that element. Namespace scopes and element naming records are shared through
 * shared_ptr. decodeCharacterData, referenceLength and internalSubsetEnd are public helpers that
 * the reader calls.
 */
#include "XMLApiKit/XMLDOMParser.h"

#include "Platform/FileIO.h"
#include "Platform/UTF8.h"
#include "Platform/Unicode.h"
#include "XMLApiKit/DTDParser.h"
#include "XMLApiKit/ScalarText.h"
#include "XMLApiKit/XMLName.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace XMLApiKit {

namespace {

// ASCII classes of the readers, so that the common characters cost one lookup.
enum : unsigned char { whitespaceClass = 1, nameStartClass = 2, nameClass = 4 };

// Built at compile time. The whitespace class holds six ASCII characters, including \v and \f, for
// skipWhitespace. The name classes come from XMLName, so the table agrees with the slow path for
// every byte below 0x80.
constexpr auto asciiClasses = [] {
    std::array<unsigned char, 128> table{};
    for (int c : {' ', '\t', '\n', '\v', '\f', '\r'}) table[c] = whitespaceClass;
    for (char32_t c = 0; c < 0x80; ++c) {
        if (XMLName::isNameStartCharacter(c)) table[c] |= nameStartClass;
        if (XMLName::isNameCharacter(c)) table[c] |= nameClass;
    }
    return table;
}();

// What an attribute value's reader must do more with than copy.
constexpr auto attributeSpecials = [] {
    // In attribute values, tab, line feed and carriage return become spaces (carriage return plus
    // line feed becomes one space), and '&' may start a reference; every other byte is copied.
    std::array<bool, 256> table{};
    for (unsigned char c : {'&', '\t', '\n', '\r'}) table[c] = true;
    return table;
}();

// XML's own white space, the only characters that separate an instruction's target
// from its data.
bool isXMLWhiteSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// What XML's Char production allows; a character reference to anything else is kept
// as written, since the character cannot stand in a document.
bool isXMLCharacter(char32_t c) {
    // Surrogates D800–DFFF and FFFE–FFFF fall outside these ranges. For example, &#xFFFE; stays in
    // the text as written, and its offset is recorded as a kept reference.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

std::string trimWhitespace(std::string_view text) {
    // Trims Unicode white space, which is a wider set than XML's four characters.
    return std::string(trimScalars(text, Platform::Unicode::isWhiteSpace));
}

// Every line end as a line feed, as XML reads a carriage return and a line feed,
// and a carriage return alone.
std::string normalizedLineEnds(std::string_view text) {
    // Text with no carriage return is returned as it is. Otherwise "a\r\nb\rc" becomes "a\nb\nc":
    // copying resumes two bytes after a carriage return plus line feed and one byte after a lone
    // carriage return.
    std::size_t cr = text.find('\r');
    if (cr == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    for (; cr != std::string_view::npos; cr = text.find('\r', copied)) {
        out.append(text, copied, cr - copied);
        out.push_back('\n');
        copied = cr + (cr + 1 < text.size() && text[cr + 1] == '\n' ? 2 : 1);
    }
    out.append(text, copied);
    return out;
}

// The namespace bindings in force at one element, shared by every element that
// declares nothing of its own.
struct NamespaceScope {
    // Sorted so that lookup is a binary search. Unprefixed element names look up the empty prefix.
    std::vector<std::pair<std::string, std::string>> bindings; // sorted by prefix

    const std::string* lookup(std::string_view prefix) const {
        auto it = std::lower_bound(bindings.begin(), bindings.end(), prefix,
                                   [](const auto& b, std::string_view p) { return b.first < p; });
        return it != bindings.end() && it->first == prefix ? &it->second : nullptr;
    }

    // Copies the whole list, then applies each declaration: an existing prefix gets the new URI,
    // and a new one is inserted in order. The scope it is called on is not changed, so elements
    // that declare nothing keep sharing it.
    std::shared_ptr<const NamespaceScope> overlaid(const StringDictionary& declarations) const {
        auto scope = std::make_shared<NamespaceScope>(*this);
        for (const auto& [prefix, uri] : declarations) {
            auto it = std::lower_bound(scope->bindings.begin(), scope->bindings.end(), prefix,
                                       [](const auto& b, const std::string& p) { return b.first < p; });
            if (it != scope->bindings.end() && it->first == prefix)
                it->second = uri;
            else
                scope->bindings.insert(it, {prefix, uri});
        }
        return scope;
    }
};
using ScopeRef = std::shared_ptr<const NamespaceScope>;

// Marked transparent so the map can hash a string_view with the same function as a std::string.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// Shares one naming record among all elements of the same name and namespace.
class NamingCache {
public:
    // Elements with one qualified name but different namespaces get separate records; the
    // candidates under a name are compared by whether they have a URI and by its value. A new
    // record splits the name at its first colon, so "a:b" gives prefix "a" and localName "b",
    // while "b" gives localName "b" and no prefix.
    std::shared_ptr<const ElementNaming> naming(const std::string& name, const std::string* uri) {
        auto& candidates = entries_[name];
        for (const auto& candidate : candidates) {
            const auto& known = candidate->namespaceURI;
            if (uri ? (known && *known == *uri) : !known) return candidate;
        }
        auto colon = name.find(':');
        ElementNaming naming;
        if (colon != std::string::npos) {
            naming.prefix = name.substr(0, colon);
            naming.localName = name.substr(colon + 1);
        } else {
            naming.localName = name;
        }
        if (uri) naming.namespaceURI = *uri;
        candidates.push_back(std::make_shared<const ElementNaming>(std::move(naming)));
        return candidates.back();
    }

private:
    std::unordered_map<std::string, std::vector<std::shared_ptr<const ElementNaming>>, StringHash, std::equal_to<>>
        entries_;
};

struct DoctypeInfo {
    std::string name;
    std::optional<std::string> publicID;
    std::optional<std::string> systemID;
    std::optional<std::string> internalSubset;
};

struct Prolog {
    std::optional<std::string> version;
    std::optional<std::string> encoding;
    std::optional<bool> standalone;
    std::vector<ProcessingInstruction> instructions;
    std::optional<DoctypeInfo> doctype;
    // Everything readProlog passed over except the XML declaration; comments, other instructions
    // and the DOCTYPE stay in it.
    std::string text; // as written, the declarations taken out
};

class Reader {
public:
    // With `leniencies`, the reader also notes there what it lets pass and a strict
    // reader would refuse.
    explicit Reader(std::string_view text, std::vector<XMLDOMParserError>* leniencies = nullptr)
        : p_(text.data()), n_(text.size()), leniencies_(leniencies) {
        // A byte-order mark is consumed at once and counted like any character.
        if (text.starts_with("\xEF\xBB\xBF")) advance();
    }

    // entitiesMustBePredefined_ is set before the root is read, so undeclared-entity notes are
    // made only when there is no DOCTYPE. The internal subset is turned into scalars for
    // DTDParser; on DTDParserError, dtd stays empty and the document is still returned.
    XMLDocument readDocument() {
        Prolog prolog = readProlog();
        // Without a document type nothing can declare an entity.
        entitiesMustBePredefined_ = !prolog.doctype;
        // The root must start right after the prolog. Empty input, or text there, raises
        // missingRootElement.
        if (atEnd() || byte() != '<') throw XMLDOMParserError::missingRootElement(location());
        // The root starts from an empty scope, so only declarations on it and below it bind
        // prefixes.
        XMLElementRef root = readElement(std::make_shared<const NamespaceScope>());
        std::size_t epilogStart = pos_;
        readAfterRoot();

        std::optional<DTDModel> dtd;
        std::optional<std::string> systemID, publicID;
        if (prolog.doctype) {
            systemID = prolog.doctype->systemID;
            publicID = prolog.doctype->publicID;
            if (prolog.doctype->internalSubset) {
                // A broken internal subset is not a failure of the document.
                try {
                    std::u32string scalars = unicodeScalars(*prolog.doctype->internalSubset);
                    dtd = DTDParser::parseDeclarations(scalars);
                } catch (const DTDParserError&) {
                }
            }
        }
        XMLDocument document(std::move(root), std::move(prolog.version), std::move(prolog.encoding),
                             prolog.standalone, std::move(prolog.instructions), std::move(dtd), std::move(systemID),
                             std::move(publicID));
        document.prolog = trimWhitespace(prolog.text);
        // The epilog is the raw text from the end of the root to the end of input, including any
        // comments and instructions that readAfterRoot passed over.
        document.epilog = trimWhitespace(std::string_view(p_ + epilogStart, n_ - epilogStart));
        return document;
    }

    // Starts from the caller's bindings. No leading white space is skipped, since readStartTag
    // expects '<' at once. Trailing white space is allowed; anything else raises an error.
    XMLElementRef readFragment(const StringDictionary& namespaces) {
        XMLElementRef element = readElement(NamespaceScope{}.overlaid(namespaces));
        skipWhitespace();
        if (!atEnd()) throw XMLDOMParserError::malformedXML("Extra content after element", location());
        return element;
    }

private:
    // ---- cursor ---------------------------------------------------------------

    bool atEnd() const { return pos_ >= n_; }
    // Reads p_[pos_] with no bounds check, so callers test atEnd first.
    unsigned char byte() const { return static_cast<unsigned char>(p_[pos_]); }
    SourceLocation location() const { return {line_, column_, offset_}; }

    // Decodes the whole scalar at the cursor without moving it.
    char32_t peek() const {
        std::size_t i = pos_;
        return Platform::UTF8::next(std::string_view(p_, n_), i);
    }

    // The bytes of the scalar at the cursor, used in error messages; the length comes from the
    // lead byte.
    std::string peekText() const {
        return std::string(p_ + pos_, Platform::UTF8::sequenceLength(byte()));
    }

    // Moves one scalar. Offset and column grow by one, and a line feed starts a new line at column
    // 1. pos_ grows by the sequence length, so a three-byte scalar adds 3 to pos_ but only 1 to
    // column_.
    void advance() {
        unsigned char b = byte();
        ++offset_;
        if (b == '\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
        pos_ += Platform::UTF8::sequenceLength(b);
    }

    // Moves over every scalar that starts before byte `end`.
    void advanceTo(std::size_t end) {
        // Counts only lead bytes, so continuation bytes add nothing to the offset. It keeps line,
        // column and offset right after a memchr or find jump over many bytes.
        for (; pos_ < end; ++pos_) {
            auto b = static_cast<unsigned char>(p_[pos_]);
            if (Platform::UTF8::isContinuation(b)) continue;
            ++offset_;
            if (b == '\n') {
                ++line_;
                column_ = 1;
            } else {
                ++column_;
            }
        }
    }

    // Literals are ASCII without line feeds, so bytes and scalars agree.
    bool hasPrefix(std::string_view literal) const {
        // A byte comparison; consume then adds the literal's length to the column, which is
        // correct because literals are ASCII and hold no line feed.
        return n_ - pos_ >= literal.size() && std::memcmp(p_ + pos_, literal.data(), literal.size()) == 0;
    }

    bool consume(std::string_view literal) {
        if (!hasPrefix(literal)) return false;
        pos_ += literal.size();
        offset_ += static_cast<std::int64_t>(literal.size());
        column_ += static_cast<std::int64_t>(literal.size());
        return true;
    }

    void expect(std::string_view literal, std::string_view expected) {
        if (consume(literal)) return;
        // Separates running out of input from meeting the wrong character, so the error says which
        // one happened.
        if (atEnd()) throw XMLDOMParserError::unexpectedEOF(std::string(expected), location());
        throw XMLDOMParserError::unexpectedCharacter(peekText(), std::string(expected), location());
    }

    // ASCII goes through the table. A non-ASCII scalar counts as white space when Unicode says so,
    // so separators beyond XML's four are skipped too.
    void skipWhitespace() {
        while (!atEnd()) {
            unsigned char b = byte();
            if (b < 0x80) {
                if (!(asciiClasses[b] & whitespaceClass)) return;
            } else if (!Platform::Unicode::isWhiteSpace(peek())) {
                return;
            }
            advance();
        }
    }

    // Returns n_ instead of npos when the needle is absent, so callers compare with n_.
    std::size_t find(std::string_view needle) const {
        auto at = std::string_view(p_, n_).find(needle, pos_);
        return at == std::string_view::npos ? n_ : at;
    }

    // ---- lexical readers ------------------------------------------------------

    std::string readName() {
        // The first scalar must be a name start character. The ASCII loop updates the counters
        // inline, which is valid because no ASCII name character is a line feed. A colon is a name
        // character, so "a:b" is read as one name, returned as written.
        if (atEnd()) throw XMLDOMParserError::unexpectedEOF("an element or attribute name", location());
        std::size_t start = pos_;
        if (byte() < 0x80 ? !(asciiClasses[byte()] & nameStartClass) : !XMLName::isNameStartCharacter(peek()))
            throw XMLDOMParserError::unexpectedCharacter(peekText(), "a valid XML name start character", location());
        advance();
        while (!atEnd()) {
            unsigned char b = byte();
            if (b < 0x80) {
                if (!(asciiClasses[b] & nameClass)) break;
                ++pos_;
                ++offset_;
                ++column_;
            } else {
                if (!XMLName::isNameCharacter(peek())) break;
                advance();
            }
        }
        return std::string(p_ + start, pos_ - start);
    }

    // The returned view points into the input. The value ends at the first byte equal to the
    // opening quote, so the other quote kind may appear inside. When no closing quote exists, the
    // cursor moves to the end first, so the error points at the end of input.
    std::string_view readQuoted(const char* expectedQuote, const char* expectedClose) {
        if (atEnd()) throw XMLDOMParserError::unexpectedEOF(expectedQuote, location());
        char quote = static_cast<char>(byte());
        if (quote != '\'' && quote != '"')
            throw XMLDOMParserError::unexpectedCharacter(peekText(), expectedQuote, location());
        advance();
        const void* close = std::memchr(p_ + pos_, quote, n_ - pos_);
        if (!close) {
            advanceTo(n_);
            throw XMLDOMParserError::unexpectedEOF(expectedClose, location());
        }
        std::size_t start = pos_;
        std::size_t end = static_cast<std::size_t>(static_cast<const char*>(close) - p_);
        advanceTo(end);
        advance();
        return std::string_view(p_ + start, end - start);
    }

    // The text between an opener and its closer, both consumed.
    std::string readDelimited(std::string_view opener, std::string_view closer, const char* unclosed) {
        // Line ends in the body are normalised. The closer is found by a plain search, so
        // "<!--a-->" gives "a".
        expect(opener, opener);
        std::size_t end = find(closer);
        if (end == n_) {
            advanceTo(n_);
            throw XMLDOMParserError::unexpectedEOF(unclosed, location());
        }
        std::string text = normalizedLineEnds(std::string_view(p_ + pos_, end - pos_));
        advanceTo(end);
        consume(closer);
        return text;
    }

    std::string readComment() { return readDelimited("<!--", "-->", "--> to close comment"); }
    std::string readCDATA() { return readDelimited("<![CDATA[", "]]>", "]]> to close CDATA"); }

    // The data is kept as written, up to "?>", white space at its end included; only
    // XML's own white space separates it from the target.
    ProcessingInstruction readProcessingInstruction() {
        // When "?>" follows the target and its white space directly, data stays unset rather than
        // empty, and readProlog tells the two apart. "<?pi?>" has no data; "<?pi x ?>" has data "x
        // ".
        expect("<?", "<?");
        ProcessingInstruction instruction;
        instruction.target = readName();
        while (!atEnd() && isXMLWhiteSpace(byte())) advance();
        if (consume("?>")) return instruction;
        std::size_t end = find("?>");
        if (end == n_) {
            advanceTo(n_);
            throw XMLDOMParserError::unexpectedEOF("?> to close processing instruction", location());
        }
        instruction.data = normalizedLineEnds(std::string_view(p_ + pos_, end - pos_));
        advanceTo(end);
        consume("?>");
        return instruction;
    }

    // Adds the text up to the next "<" to the children, unless it is empty.
    void readText() {
        // Reads up to the next '<' or the end of input. Every '&' must start a well-formed
        // reference, and the first one that does not raises an error at its own position. An
        // undeclared entity is only noted, and reading goes on.
        const std::size_t start = pos_;
        const void* lt = std::memchr(p_ + start, '<', n_ - start);
        std::size_t end = lt ? static_cast<std::size_t>(static_cast<const char*>(lt) - p_) : n_;
        std::string_view raw(p_ + start, end - start);
        const std::size_t firstAmpersand = raw.find('&');
        for (std::size_t amp = firstAmpersand; amp != std::string_view::npos; amp = raw.find('&', amp + 1)) {
            std::string_view reference(p_ + start + amp, n_ - start - amp);
            if (!XMLDOMParser::startsWithReference(reference)) {
                advanceTo(start + amp);
                throw XMLDOMParserError::malformedXML("Unescaped '&' in text content", location());
            }
            if (undeclaredEntity(reference)) {
                advanceTo(start + amp);
                noteUndeclaredEntity(reference, location());
            }
        }
        advanceTo(end);
        // An empty run adds no node, so adjacent markup leaves no empty text nodes.
        if (raw.empty()) return;
        // Most text holds nothing to decode.
        if (firstAmpersand == std::string_view::npos && !std::memchr(raw.data(), '\r', raw.size())) {
            nodes_.push_back(XMLNode::text(std::string(raw)));
            return;
        }
        auto text = XMLDOMParser::decodeCharacterData(raw, XMLDOMParser::CharacterData::Context::content);
        nodes_.push_back(XMLNode::text(std::move(text.text), std::move(text.references)));
    }

    // ---- leniencies -------------------------------------------------------------

    // Whether a well-formed reference names an entity nothing declares.
    bool undeclaredEntity(std::string_view reference) const {
        // Applies only when leniencies are collected and there is no DOCTYPE; character references
        // never count. The name lies between '&' and the first ';', which the well-formedness test
        // before this call guarantees, so "&nbsp;" gives "nbsp".
        if (!leniencies_ || !entitiesMustBePredefined_ || reference[1] == '#') return false;
        std::string_view name = reference.substr(1, reference.find(';') - 1);
        return name != "lt" && name != "gt" && name != "amp" && name != "quot" && name != "apos";
    }

    void noteUndeclaredEntity(std::string_view reference, SourceLocation at) {
        std::string name(reference.substr(1, reference.find(';') - 1));
        leniencies_->push_back(XMLDOMParserError::malformedXML("Entity '" + name + "' is not declared", at));
    }

    // A repeated attribute, and a prefix of the element or of an attribute that no
    // declaration in scope binds, in the order they stand in the tag.
    void noteTagLeniencies(const std::string& name, SourceLocation nameAt, const NamespaceScope& scope) {
        // Yields the prefix of a qualified name that no binding covers. "xml" and "xmlns" count as
        // bound without any declaration.
        auto unbound = [&](std::string_view qualifiedName) -> std::optional<std::string_view> {
            auto colon = qualifiedName.find(':');
            if (colon == std::string_view::npos) return std::nullopt;
            std::string_view prefix = qualifiedName.substr(0, colon);
            if (prefix == "xml" || prefix == "xmlns" || scope.lookup(prefix)) return std::nullopt;
            return prefix;
        };
        if (auto prefix = unbound(name))
            leniencies_->push_back(
                XMLDOMParserError::malformedXML("Namespace prefix '" + std::string(*prefix) + "' is not bound", nameAt));
        // seen holds views into attributes_, which this loop does not change. Each repeat after
        // the first is noted at its own position.
        std::unordered_set<std::string_view> seen;
        for (std::size_t i = 0; i < attributes_.size(); ++i) {
            const std::string& attribute = attributes_[i].first;
            if (!seen.insert(attribute).second)
                leniencies_->push_back(
                    XMLDOMParserError::malformedXML("Attribute '" + attribute + "' is repeated", attributeAt_[i]));
            if (auto prefix = unbound(attribute))
                leniencies_->push_back(XMLDOMParserError::malformedXML(
                    "Namespace prefix '" + std::string(*prefix) + "' is not bound", attributeAt_[i]));
        }
    }

    // ---- elements -------------------------------------------------------------

    struct OpenElement {
        XMLElementRef element;
        // Index in nodes_ where this element's children begin; everything from there to the end of
        // nodes_ belongs to it.
        std::size_t firstChild; // index into nodes_
        ScopeRef scope;
    };

    // Reads a start tag. An empty-element tag gives a finished element; otherwise
    // the element is left open on the stack and null is returned.
    XMLElementRef readStartTag(const ScopeRef& parentScope) {
        // Attributes are collected into member vectors that each tag reuses; positions are
        // recorded only when leniencies are noted. xmlns declarations overlay the parent scope
        // only when the tag has any, so an element that declares nothing shares its parent's scope
        // object.
        SourceLocation start = location();
        expect("<", "'<' to start an element");
        SourceLocation nameAt = location();
        std::string name = readName();
        attributes_.clear();
        attributeAt_.clear();
        skipWhitespace();
        bool isEmptyTag;
        for (;;) {
            if (consume("/")) {
                isEmptyTag = true;
                break;
            }
            if (consume(">")) {
                isEmptyTag = false;
                break;
            }
            if (leniencies_) attributeAt_.push_back(location());
            std::string attributeName = readName();
            skipWhitespace();
            expect("=", "'=' after attribute name");
            skipWhitespace();
            SourceLocation quoteAt = location();
            std::string_view raw = readQuoted("a quoted attribute value", "closing quote for attribute value");
            // Each reference's position is the quote's location advanced over the quote and the
            // text before the '&' (raw.data() - 1 is the quote). For x="a&foo;" with the quote at
            // column 3, advancing over `"a` gives column 5, where '&' stands.
            for (std::size_t amp = raw.find('&'); amp != std::string_view::npos; amp = raw.find('&', amp + 1)) {
                std::string_view reference = raw.substr(amp);
                if (XMLDOMParser::startsWithReference(reference) && undeclaredEntity(reference))
                    noteUndeclaredEntity(reference, quoteAt.advanced(std::string_view(raw.data() - 1, amp + 1)));
            }
            // Most values hold nothing to decode or normalise.
            XMLDOMParser::CharacterData value;
            auto special = [](char c) { return attributeSpecials[static_cast<unsigned char>(c)]; };
            // A value with no '&', tab, line feed or carriage return is copied as it is.
            if (std::none_of(raw.begin(), raw.end(), special))
                value.text.assign(raw);
            else
                value = XMLDOMParser::decodeCharacterData(raw, XMLDOMParser::CharacterData::Context::attributeValue);
            // attributeReferences_ stays empty until the first attribute with references. It is
            // then padded with empty lists so its index matches attributes_, and every later
            // attribute pushes a list as well. If the third attribute is the first with
            // references, the resize makes size 2 and its list lands at index 2.
            if (!value.references.empty() || !attributeReferences_.empty()) {
                attributeReferences_.resize(attributes_.size());
                attributeReferences_.push_back(std::move(value.references));
            }
            attributes_.emplace_back(std::move(attributeName), std::move(value.text));
            skipWhitespace();
        }

        StringDictionary declarations;
        for (const auto& [attributeName, value] : attributes_)
            if (auto prefix = XMLName::declaredPrefix(attributeName)) declarations.set(std::string(*prefix), value);
        // With no declarations, the parent's scope object is reused.
        ScopeRef scope = declarations.empty() ? parentScope : parentScope->overlaid(declarations);
        if (leniencies_) noteTagLeniencies(name, nameAt, *scope);
        // In the order the tag wrote them, so that a repeated attribute's marks are those
        // of the value that stays.
        std::vector<std::pair<std::string, ReferenceOffsets>> marks;
        // The marks must be paired with names by index here, because moving attributes_ into the
        // sorted dictionary next loses that order.
        if (!attributeReferences_.empty()) {
            for (std::size_t i = 0; i < attributeReferences_.size(); ++i)
                marks.emplace_back(attributes_[i].first, std::move(attributeReferences_[i]));
            attributeReferences_.clear();
        }
        // fromEntries keeps the last value of a repeated attribute. Assigning {} afterwards leaves
        // the moved-from vector empty for the next tag.
        StringDictionary attributes =
            attributes_.empty() ? StringDictionary() : StringDictionary::fromEntries(std::move(attributes_));
        attributes_ = {};

        auto colon = name.find(':');
        // An unprefixed name looks up the empty prefix. An unbound prefix gives a null URI, and
        // the naming record then has no namespace.
        const std::string* uri =
            scope->lookup(colon == std::string::npos ? std::string_view() : std::string_view(name).substr(0, colon));
        auto naming = namings_.naming(name, uri);
        // Both ends of the range start at the '<'; closingTagEnd is set when the end of the
        // element is read.
        auto element = std::make_shared<XMLElement>(std::move(name), std::move(naming), std::move(attributes),
                                                    std::vector<XMLNode>{}, SourceRange{start, start},
                                                    std::move(declarations));
        for (auto& [attributeName, references] : marks)
            element->markAttributeReferences(std::move(attributeName), std::move(references));
        if (isEmptyTag) {
            // The location is taken before the final '>' is consumed, so closingTagEnd is that '>'
            // itself.
            element->range().closingTagEnd = location();
            expect(">", "'>' after '/'' in self-closing tag");
            return element;
        }
        // The element is left open, and its children will start at the current end of nodes_.
        open_.push_back({std::move(element), nodes_.size(), std::move(scope)});
        return nullptr;
    }

    // The closing name must match the open element's name exactly, and white space may come before
    // '>'. closingTagEnd is the '>' itself.
    void readClosingTag(XMLElement& element) {
        expect("<", "'<' starting a closing tag");
        expect("/", "'/' in closing tag");
        std::string name = readName();
        if (name != element.name())
            throw XMLDOMParserError::mismatchedClosingTag(element.name(), std::move(name), location());
        skipWhitespace();
        element.range().closingTagEnd = location();
        expect(">", "'>' to end closing tag");
    }

    // Reads one element and everything inside it. Open elements live on an explicit
    // stack, and the children of all open elements share one buffer, so each element
    // gets a vector of exactly its size.
    XMLElementRef readElement(const ScopeRef& scope) {
        // base is the depth of the stack below the element this call opened. Nested start tags
        // push onto open_ and are handled in this same loop. When the stack drops back to base,
        // the finished element is returned instead of appended to nodes_.
        if (XMLElementRef empty = readStartTag(scope)) return empty;
        const std::size_t base = open_.size() - 1;
        for (;;) {
            OpenElement& current = open_.back();
            if (atEnd())
                throw XMLDOMParserError::unexpectedEOF("closing tag </" + current.element->name() + ">", location());
            if (byte() != '<') {
                readText();
            } else if (hasPrefix("</")) {
                readClosingTag(*current.element);
                // The tail of nodes_ becomes the element's children, and nodes_ shrinks back, so
                // the parent's children stay at its end.
                auto first = nodes_.begin() + static_cast<std::ptrdiff_t>(current.firstChild);
                current.element->setChildren(
                    std::vector<XMLNode>(std::make_move_iterator(first), std::make_move_iterator(nodes_.end())));
                nodes_.erase(first, nodes_.end());
                XMLElementRef finished = std::move(current.element);
                open_.pop_back();
                if (open_.size() == base) return finished;
                nodes_.push_back(XMLNode::element(std::move(finished)));
            } else if (hasPrefix("<!--")) {
                nodes_.push_back(XMLNode::comment(readComment()));
            } else if (hasPrefix("<![CDATA[")) {
                std::string text = readCDATA();
                // An empty CDATA section adds no node.
                if (!text.empty()) nodes_.push_back(XMLNode::cdata(std::move(text)));
            } else if (hasPrefix("<?")) {
                nodes_.push_back(XMLNode::processingInstruction(readProcessingInstruction()));
            } else {
                // The scope is copied out first, because readStartTag may push onto open_, which
                // can reallocate it and leave current dangling.
                ScopeRef parentScope = current.scope;
                if (XMLElementRef empty = readStartTag(parentScope)) nodes_.push_back(XMLNode::element(std::move(empty)));
            }
        }
    }

    // ---- prolog, DOCTYPE and what follows the root ------------------------------

    static std::optional<std::string> declarationAttribute(std::string_view name, std::string_view data) {
        // Finds the first "name=" as plain text, with no white space allowed around '=', and
        // returns the text up to the matching quote. For version="1.0" encoding='UTF-8',
        // "encoding" gives "UTF-8". A missing or unquoted value gives nothing.
        std::string pattern = std::string(name) + "=";
        auto at = data.find(pattern);
        if (at == std::string_view::npos) return std::nullopt;
        std::size_t quoteAt = at + pattern.size();
        if (quoteAt >= data.size() || (data[quoteAt] != '"' && data[quoteAt] != '\'')) return std::nullopt;
        auto close = data.find(data[quoteAt], quoteAt + 1);
        if (close == std::string_view::npos) return std::nullopt;
        return std::string(data.substr(quoteAt + 1, close - quoteAt - 1));
    }

    // Only the all-upper-case and all-lower-case spellings are recognised.
    bool atDoctype() const { return hasPrefix("<!DOCTYPE") || hasPrefix("<!doctype"); }

    // White space, instructions, comments and DOCTYPEs may come in any order and any number; the
    // first thing that is none of them ends the prolog. Only the exact target "xml" is taken as
    // the declaration, and its text is cut out of prolog.text between start and pos_.
    Prolog readProlog() {
        Prolog prolog;
        std::size_t copiedTo = pos_; // the prolog's text is kept up to here
        for (;;) {
            skipWhitespace();
            if (hasPrefix("<?")) {
                std::size_t start = pos_;
                // "<?xml-stylesheet" also starts with "<?xml"; only the exact target declares.
                ProcessingInstruction instruction = readProcessingInstruction();
                if (instruction.target == "xml") {
                    prolog.text.append(p_ + copiedTo, start - copiedTo);
                    copiedTo = pos_;
                    std::string_view data = instruction.data ? std::string_view(*instruction.data) : std::string_view();
                    bool hasData = instruction.data.has_value();
                    prolog.version = hasData ? declarationAttribute("version", data) : std::nullopt;
                    prolog.encoding = hasData ? declarationAttribute("encoding", data) : std::nullopt;
                    auto standalone = hasData ? declarationAttribute("standalone", data) : std::nullopt;
                    // true only for exactly "yes"; any other quoted value gives false.
                    prolog.standalone = standalone ? std::optional<bool>(*standalone == "yes") : std::nullopt;
                } else {
                    prolog.instructions.push_back(std::move(instruction));
                }
            } else if (hasPrefix("<!--")) {
                readComment();
            } else if (atDoctype()) {
                prolog.doctype = readDoctype();
            } else {
                prolog.text.append(p_ + copiedTo, pos_ - copiedTo);
                return prolog;
            }
        }
    }

    // Skips "<!" and the keyword's letters, then reads the name up to white space, '>' or '['. The
    // upper-case keyword SYSTEM is followed by one quoted literal, and PUBLIC by two. A non-empty
    // trimmed internal subset is kept as text. Whatever remains before the next '>' is skipped.
    DoctypeInfo readDoctype() {
        expect("<!", "<!");
        while (!atEnd() && Platform::Unicode::isAlphabetic(peek())) advance();
        skipWhitespace();
        DoctypeInfo info;
        std::size_t nameStart = pos_;
        while (!atEnd() && byte() != '>' && byte() != '[' && !Platform::Unicode::isWhiteSpace(peek())) advance();
        info.name.assign(p_ + nameStart, pos_ - nameStart);
        skipWhitespace();
        if (consume("SYSTEM")) {
            skipWhitespace();
            info.systemID = std::string(readQuoted("a quoted value", "closing quote"));
            skipWhitespace();
        } else if (consume("PUBLIC")) {
            skipWhitespace();
            info.publicID = std::string(readQuoted("a quoted value", "closing quote"));
            skipWhitespace();
            info.systemID = std::string(readQuoted("a quoted value", "closing quote"));
            skipWhitespace();
        }
        if (consume("[")) {
            std::size_t start = pos_;
            // internalSubsetEnd may return npos; the min clamps it to the end of input.
            std::size_t end = std::min(XMLDOMParser::internalSubsetEnd(std::string_view(p_, n_), pos_), n_);
            std::string_view subset = trimScalars(std::string_view(p_ + start, end - start), isWhiteSpaceOrLineBreak);
            if (!subset.empty()) info.internalSubset = std::string(subset);
            advanceTo(end);
            // The ']' is consumed only if the subset ended before the end of input.
            if (!atEnd()) consume("]");
            skipWhitespace();
        }
        // Anything between the subset and the next '>' is passed over unread.
        const void* close = std::memchr(p_ + pos_, '>', n_ - pos_);
        if (!close) {
            advanceTo(n_);
            throw XMLDOMParserError::unexpectedEOF("> to close DOCTYPE", location());
        }
        advanceTo(static_cast<std::size_t>(static_cast<const char*>(close) - p_));
        advance();
        return info;
    }

    // After the root, only white space, instructions, comments and DOCTYPEs may follow. They are
    // read and dropped, and anything else raises an error that expects the end of file.
    void readAfterRoot() {
        for (;;) {
            skipWhitespace();
            if (hasPrefix("<?"))
                readProcessingInstruction();
            else if (hasPrefix("<!--"))
                readComment();
            else if (atDoctype())
                readDoctype();
            else
                break;
        }
        if (!atEnd()) throw XMLDOMParserError::unexpectedCharacter(peekText(), "end of file", location());
    }

    // The input, which the reader does not own; it must outlive the reader and the views that
    // readQuoted returns.
    const char* p_;
    std::size_t n_;
    // pos_ is a byte index, while line_, column_ and offset_ count scalars as SourceLocation does.
    std::size_t pos_ = 0;
    std::int64_t line_ = 1;
    std::int64_t column_ = 1;
    std::int64_t offset_ = 0;

    // Elements still being read, outermost first.
    std::vector<OpenElement> open_;
    // The children of all open elements, placed one after another; each element's children start
    // at its firstChild.
    std::vector<XMLNode> nodes_;
    // Attributes of the tag being read, reused from tag to tag.
    std::vector<StringDictionary::Entry> attributes_;
    // The references each of attributes_ keeps as written; empty while none has any.
    std::vector<ReferenceOffsets> attributeReferences_;
    NamingCache namings_;

    std::vector<XMLDOMParserError>* leniencies_;
    // Set only by readDocument, so a fragment never has undeclared entities noted.
    bool entitiesMustBePredefined_ = false;
    std::vector<SourceLocation> attributeAt_; // where each of attributes_ starts, when noting leniencies
};

// The error points at the start of the input, since no position inside invalid UTF-8 is computed.
XMLDOMParserError notUTF8() {
    return XMLDOMParserError::malformedXML("Input data is not valid UTF-8.", SourceLocation{1, 1, 0});
}

} // namespace

XMLDocument XMLDOMParser::parse(std::string_view text) {
    // Validating once up front lets the reader decode scalars without checking them.
    if (!Platform::UTF8::isValid(text)) throw notUTF8();
    return Reader(text).readDocument();
}

XMLDocument XMLDOMParser::parse(std::string_view text, std::vector<XMLDOMParserError>& leniencies) {
    if (!Platform::UTF8::isValid(text)) throw notUTF8();
    return Reader(text, &leniencies).readDocument();
}

XMLDocument XMLDOMParser::parseData(std::string_view bytes) { return parse(bytes); }

XMLDocument XMLDOMParser::parseContentsOf(const std::filesystem::path& path) {
    std::string text = Platform::readTextFile(path);
    // The file's text goes straight to the reader, with no leniencies collected.
    return Reader(text).readDocument();
}

// Reads one element against the caller's namespace bindings, with no leniencies collected.
XMLElementRef XMLDOMParser::parseElementFragment(std::string_view text, const StringDictionary& namespaces) {
    if (!Platform::UTF8::isValid(text)) throw notUTF8();
    return Reader(text).readFragment(namespaces);
}

namespace {

// The character a predefined reference stands for, or 0.
char predefinedCharacter(std::string_view reference) {
    // Matched only against the exact five forms, including '&' and ';'.
    static constexpr std::pair<std::string_view, char> references[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''},
    };
    for (const auto& [name, character] : references)
        if (reference == name) return character;
    return 0;
}

// The value of a well-formed character reference, or nothing when it lies beyond
// Unicode.
std::optional<char32_t> characterReferenceValue(std::string_view reference) {
    // The reference has already passed referenceLength, so only its digits lie between the prefix
    // and the ';'. A hex letter is lower-cased with |0x20. The loop stops once the value exceeds
    // 0x10FFFF, before it can overflow. "&#x41;" gives 0x41; "&#x110000;" gives nothing.
    bool hex = reference[2] == 'x';
    std::uint32_t value = 0;
    for (char digit : reference.substr(hex ? 3 : 2, reference.size() - (hex ? 4 : 3))) {
        std::uint32_t d = digit <= '9' ? digit - '0' : (digit | 0x20) - 'a' + 10;
        value = value * (hex ? 16 : 10) + d;
        if (value > 0x10FFFF) return std::nullopt;
    }
    return value;
}

} // namespace

// Copies the runs between special bytes. In content, '&' and a carriage return are special; in
// attribute values, tab and line feed are too, and each becomes a space. Predefined references and
// character references to allowed characters are replaced. Any other reference is kept as written,
// with its offset in the output recorded. For content "a&amp;b&#65;&x;", the result is "a&bA&x;"
// with references [4].
XMLDOMParser::CharacterData XMLDOMParser::decodeCharacterData(std::string_view raw, CharacterData::Context context) {
    const bool inAttribute = context == CharacterData::Context::attributeValue;
    // The next byte that needs more than copying, or the end.
    auto nextSpecial = [raw, inAttribute](std::size_t from) {
        if (!inAttribute) {
            const char* data = raw.data() + from;
            const std::size_t length = raw.size() - from;
            const void* amp = std::memchr(data, '&', length);
            // The carriage return is searched for only before the next '&', so a scan never passes
            // the first special byte.
            const void* cr = std::memchr(data, '\r', amp ? static_cast<const char*>(amp) - data : length);
            const void* first = cr ? cr : amp;
            return first ? static_cast<std::size_t>(static_cast<const char*>(first) - raw.data()) : raw.size();
        }
        while (from < raw.size() && !attributeSpecials[static_cast<unsigned char>(raw[from])]) ++from;
        return from;
    };
    std::size_t at = nextSpecial(0);
    // With nothing special, the text is returned whole with no references.
    if (at == raw.size()) return CharacterData{std::string(raw), {}};
    CharacterData out;
    out.text.reserve(raw.size());
    std::size_t copied = 0;
    while (at < raw.size()) {
        out.text.append(raw, copied, at - copied);
        std::size_t next = at + 1;
        if (raw[at] == '\r') {
            // In content, a carriage return plus line feed becomes one '\n'; in an attribute value
            // it becomes one space.
            if (next < raw.size() && raw[next] == '\n') ++next;
            out.text.push_back(inAttribute ? ' ' : '\n');
        } else if (raw[at] != '&') {
            out.text.push_back(' ');
        } else if (std::size_t length = referenceLength(raw.substr(at))) {
            std::string_view reference = raw.substr(at, length);
            next = at + length;
            if (char predefined = predefinedCharacter(reference)) {
                out.text.push_back(predefined);
            } else if (auto value = reference[1] == '#' ? characterReferenceValue(reference) : std::nullopt;
                       value && isXMLCharacter(*value)) {
                Platform::UTF8::append(out.text, *value);
            } else {
                out.references.push_back(out.text.size());
                out.text.append(reference);
            }
        } else {
            // A '&' that starts no well-formed reference is copied as it is.
            out.text.push_back('&');
        }
        copied = next;
        at = nextSpecial(next);
    }
    out.text.append(raw, copied);
    return out;
}

// Returns the length of the reference at the start, '&' and ';' included, or 0. "&#65;" gives 5
// and "&amp;x" gives 5. "&#;", "&# 1;" and "& x" give 0. A hex reference needs a lower-case 'x'.
std::size_t XMLDOMParser::referenceLength(std::string_view text) {
    if (text.size() < 2 || text[0] != '&') return 0;
    std::size_t i = 1;
    if (text[i] == '#') {
        ++i;
        bool hex = i < text.size() && text[i] == 'x';
        if (hex) ++i;
        std::size_t digits = 0;
        while (i < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[i]))
                                       : std::isdigit(static_cast<unsigned char>(text[i])))) {
            ++i;
            ++digits;
        }
        return digits > 0 && i < text.size() && text[i] == ';' ? i + 1 : 0;
    }
    // Decodes the scalar after '&'; a named reference must start with a name start character and
    // run over name characters to ';'.
    if (!XMLName::isNameStartCharacter(Platform::UTF8::next(text, i))) return 0;
    while (i < text.size()) {
        std::size_t next = i;
        char32_t c = Platform::UTF8::next(text, next);
        if (c == ';') return next;
        if (!XMLName::isNameCharacter(c)) return 0;
        i = next;
    }
    return 0;
}

namespace {

// The index of the "]" that ends the subset when its literals, comments and
// instructions are taken into account, or npos when one of them never closes or no
// "]" ends it.
std::size_t subsetEndOutsideLiterals(std::string_view text, std::size_t from) {
    // Brackets are counted, so each '[' inside the subset needs its own ']'. A quote skips to its
    // matching quote. A comment or instruction skips to the last character of its closer, and the
    // loop's ++i then moves past it.
    int depth = 1;
    for (std::size_t i = from; i < text.size(); ++i) {
        std::string_view rest = text.substr(i);
        std::size_t skipTo = i;
        if (rest[0] == '"' || rest[0] == '\'') {
            skipTo = text.find(rest[0], i + 1);
        } else if (rest.starts_with("<!--")) {
            skipTo = text.find("-->", i + 4);
            if (skipTo != std::string_view::npos) skipTo += 2;
        } else if (rest.starts_with("<?")) {
            skipTo = text.find("?>", i + 2);
            if (skipTo != std::string_view::npos) skipTo += 1;
        } else if (rest[0] == '[') {
            ++depth;
        } else if (rest[0] == ']' && --depth == 0) {
            return i;
        }
        if (skipTo == std::string_view::npos) return std::string_view::npos;
        i = skipTo;
    }
    return std::string_view::npos;
}

// The first "]" that looks like the end of a DOCTYPE and what follows one: only
// white space between it and a ">", then white space and markup (a start tag, a
// comment, an instruction or a declaration). Looking no further than the next
// markup keeps the answer independent of the text after it.
std::size_t subsetEndByItsLook(std::string_view text, std::size_t from) {
    // A ']' qualifies only when it is followed by optional white space, '>', optional white space,
    // '<', and then a name start, '!' or '?'. A non-ASCII lead byte there is treated as a name
    // start without decoding it.
    auto skipWhiteSpace = [text](std::size_t at) {
        while (at < text.size() && isXMLWhiteSpace(static_cast<unsigned char>(text[at]))) ++at;
        return at;
    };
    for (std::size_t at = text.find(']', from); at != std::string_view::npos; at = text.find(']', at + 1)) {
        std::size_t close = skipWhiteSpace(at + 1);
        if (close >= text.size() || text[close] != '>') continue;
        std::size_t markup = skipWhiteSpace(close + 1);
        if (markup + 1 >= text.size() || text[markup] != '<') continue;
        auto next = static_cast<unsigned char>(text[markup + 1]);
        bool nameStart = next < 0x80 ? XMLName::isNameStartCharacter(next) : !Platform::UTF8::isContinuation(next);
        if (nameStart || next == '!' || next == '?') return at;
    }
    return std::string_view::npos;
}

} // namespace

// A literal, comment or instruction that never closes would otherwise swallow the
// rest of the document; where the subset looks ended before the end its literals
// give (or where they give none), it ends there. A literal holding "]>" and then
// markup is cut short by this, which real subsets do not hold.
std::size_t XMLDOMParser::internalSubsetEnd(std::string_view text, std::size_t from) {
    // Takes the smaller of the two ends; npos from both is left for the caller to clamp. For a
    // subset `<!ENTITY e "x]>` followed by a line break and "<r/>", the literal scan finds no
    // closing quote and gives npos. The look scan finds the ']' before ">" and "<r", so the subset
    // ends there.
    return std::min(subsetEndOutsideLiterals(text, from), subsetEndByItsLook(text, from));
}

} // namespace XMLApiKit
