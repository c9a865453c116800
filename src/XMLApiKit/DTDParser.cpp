/*
 * Reads DTD declarations from text into a DTDModel. The public entry points turn the input into
 * Unicode scalars and pass them, with a start index, to Reader, a recursive-descent parser that
 * holds a view of the scalars and one cursor index that all its methods share. Its loop skips
 * blanks, comments and processing instructions and hands each keyword it recognises to one method
 * per declaration kind; that method starts at the "<!" and leaves the cursor just past the closing
 * ">". Content models recurse through parseGroup and parseParticle, with the nesting depth
 * bounded. Failures leave as DTDParserError: invalidSyntax carries the scalar offset where reading
 * stopped, and unexpectedEOF names what was still expected.
 */
#include "XMLApiKit/DTDParser.h"

#include "Platform/FileIO.h"
#include "Platform/UTF8.h"
#include "Platform/Unicode.h"
#include "XMLApiKit/ScalarText.h"
#include "XMLApiKit/XMLName.h"

namespace XMLApiKit {

// description_ is built once here, so what() can return a pointer into a string that lives as long
// as the error; for example, invalidSyntax("Expected a name", 7) reads "Invalid DTD syntax at
// offset 7: Expected a name".
DTDParserError::DTDParserError(Kind kind, std::string text, std::size_t offset)
    : kind_(kind), text_(std::move(text)), offset_(offset) {
    switch (kind_) {
    case Kind::invalidSyntax:
        description_ = "Invalid DTD syntax at offset " + std::to_string(offset_) + ": " + text_;
        break;
    case Kind::unexpectedEOF: description_ = "Unexpected end of DTD, expected " + text_ + "."; break;
    case Kind::unsupportedFeature: description_ = "Unsupported DTD feature: " + text_; break;
    }
}

DTDParserError DTDParserError::invalidSyntax(std::string message, std::size_t offset) {
    return DTDParserError(Kind::invalidSyntax, std::move(message), offset);
}
// Only invalidSyntax carries a position; the other kinds store offset 0, and operator== compares
// that 0 as well.
DTDParserError DTDParserError::unexpectedEOF(std::string expected) {
    return DTDParserError(Kind::unexpectedEOF, std::move(expected), 0);
}
DTDParserError DTDParserError::unsupportedFeature(std::string message) {
    return DTDParserError(Kind::unsupportedFeature, std::move(message), 0);
}

namespace {

// Groups nest by recursion; real DTDs nest a few levels, so a generous bound keeps
// hostile input from exhausting the stack without refusing anything real.
constexpr int maximumGroupDepth = 256;

bool isBlank(char32_t c) { return Platform::Unicode::isWhiteSpace(c); }
using XMLName::isNameCharacter;
bool isNameStart(char32_t c) { return XMLName::isNameStartCharacter(c); }
bool isQuote(char32_t c) { return c == '\'' || c == '"'; }

// s_ is the whole text and i_ the cursor; each parse method begins where the previous one stopped,
// moves i_ past what it read, and reports i_ as the offset of any syntax error.
class Reader {
public:
    Reader(std::u32string_view scalars, std::size_t index) : s_(scalars), i_(index) {}

    // Declarations are appended in document order within their kind. Any other text at a
    // declaration boundary, such as a parameter-entity reference "%name;" or a conditional section
    // "<![", ends the parse with invalidSyntax at that offset.
    DTDModel parseDeclarations() {
        DTDModel model;
        for (;;) {
            skipBlanks();
            if (atEnd()) return model;
            if (at(U"<!--")) {
                skipUntil(4, U"-->", "--> to close comment");
            } else if (at(U"<?")) {
                skipUntil(2, U"?>", "?> to close processing instruction");
            } else if (at(U"<!ELEMENT")) {
                model.elements.push_back(parseElementDeclaration());
            } else if (at(U"<!ATTLIST")) {
                model.attributes.push_back(parseAttributeListDeclaration());
            } else if (at(U"<!ENTITY")) {
                model.entities.push_back(parseEntityDeclaration());
            } else if (at(U"<!NOTATION")) {
                model.notations.push_back(parseNotationDeclaration());
            } else {
                throw DTDParserError::invalidSyntax("Unexpected content", i_);
            }
        }
    }

private:
    bool atEnd() const { return i_ >= s_.size(); }
    char32_t current() const { return s_[i_]; }
    bool at(std::u32string_view literal) const { return matches(s_, literal, i_); }
    bool atScalar(char32_t c) const { return !atEnd() && current() == c; }

    void skipBlanks() {
        while (!atEnd() && isBlank(current())) ++i_;
    }

    // The search starts after the opener so the opener's own characters cannot close it: for "<?>"
    // the search begins at index 2, finds no "?>", and throws, instead of matching the "?>" formed
    // by indices 1 and 2.
    void skipUntil(std::size_t openerLength, std::u32string_view closer, const char* expected) {
        std::size_t end = s_.find(closer, i_ + openerLength);
        if (end == std::u32string_view::npos) throw DTDParserError::unexpectedEOF(expected);
        i_ = end + closer.size();
    }

    // A literal that is cut short by the end of the text, such as "<!ELEM" with nothing after it,
    // gives invalidSyntax rather than unexpectedEOF, because the cursor is not yet at the end.
    void expect(std::u32string_view literal) {
        if (at(literal)) {
            i_ += literal.size();
            return;
        }
        std::string text = Platform::UTF8::encode(literal);
        if (atEnd()) throw DTDParserError::unexpectedEOF(text);
        throw DTDParserError::invalidSyntax("Expected '" + text + "'", i_);
    }

    // At least one blank is required, and every blank after it is consumed too.
    void requireWhitespace() {
        if (atEnd() || !isBlank(current())) throw DTDParserError::invalidSyntax("Expected whitespace", i_);
        skipBlanks();
    }

    // A name must begin with a name-start character, while a name token may begin with any name
    // character: "1abc" is a valid token but not a valid name.
    std::string parseName() {
        if (atEnd()) throw DTDParserError::unexpectedEOF("a name");
        if (!isNameStart(current())) throw DTDParserError::invalidSyntax("Expected a name", i_);
        return takeNameCharacters();
    }

    std::string parseNameToken() {
        if (atEnd()) throw DTDParserError::unexpectedEOF("a name token");
        if (!isNameCharacter(current())) throw DTDParserError::invalidSyntax("Expected a name token", i_);
        return takeNameCharacters();
    }

    std::string takeNameCharacters() {
        std::size_t start = i_;
        while (!atEnd() && isNameCharacter(current())) ++i_;
        return Platform::UTF8::encode(s_.substr(start, i_ - start));
    }

    // The value is the raw text between the matching quotes, with no reference expansion; the
    // other quote character may appear inside, so 'say "hi"' yields say "hi". The cursor ends just
    // after the closing quote.
    std::string parseQuotedString() {
        if (atEnd()) throw DTDParserError::unexpectedEOF("a quoted string");
        if (!isQuote(current())) throw DTDParserError::invalidSyntax("Expected a quoted string", i_);
        char32_t quote = current();
        std::size_t close = s_.find(quote, i_ + 1);
        if (close == std::u32string_view::npos) throw DTDParserError::unexpectedEOF("closing quote");
        std::string value = Platform::UTF8::encode(s_.substr(i_ + 1, close - i_ - 1));
        i_ = close + 1;
        return value;
    }

    // The suffix must follow immediately with no blanks before it; when there is no suffix, the
    // result is once.
    DTDOccurrence parseOccurrence() {
        if (atEnd()) return DTDOccurrence::once;
        switch (current()) {
        case '?': ++i_; return DTDOccurrence::zeroOrOne;
        case '*': ++i_; return DTDOccurrence::zeroOrMore;
        case '+': ++i_; return DTDOccurrence::oneOrMore;
        default: return DTDOccurrence::once;
        }
    }

    DTDElementDeclaration parseElementDeclaration() {
        expect(U"<!ELEMENT");
        requireWhitespace();
        DTDElementDeclaration declaration;
        declaration.name = parseName();
        requireWhitespace();
        declaration.contentModel = parseContentModel();
        skipBlanks();
        expect(U">");
        return declaration;
    }

    // Keywords are matched as prefixes, so "EMPTYX" consumes EMPTY and then fails at the expected
    // ">". After "(" the blanks are skipped, and "#PCDATA" selects mixed content instead of a
    // children group.
    DTDContentModel parseContentModel() {
        if (at(U"EMPTY")) {
            i_ += 5;
            return DTDContentModel::empty();
        }
        if (at(U"ANY")) {
            i_ += 3;
            return DTDContentModel::any();
        }
        if (atScalar('(')) {
            ++i_;
            skipBlanks();
            if (at(U"#PCDATA")) {
                i_ += 7;
                return parseMixedContent();
            }
            return DTDContentModel::children(parseGroup(1));
        }
        throw DTDParserError::invalidSyntax("Expected EMPTY, ANY, or '(' in content model", i_);
    }

    // Entered with the cursor just after #PCDATA. Each name must follow a "|"; a "*" after ")" is
    // consumed when present. For example, "(#PCDATA|a|b)*" yields the names a and b, and
    // "(#PCDATA)" yields none.
    DTDContentModel parseMixedContent() {
        skipBlanks();
        std::vector<std::string> names;
        if (!atScalar(')')) {
            while (atScalar('|')) {
                ++i_;
                skipBlanks();
                names.push_back(parseName());
                skipBlanks();
            }
        }
        expect(U")");
        if (atScalar('*')) ++i_;
        return DTDContentModel::mixed(std::move(names));
    }

    // A nested group is parsed at depth + 1, so depth counts open parentheses. An element name
    // takes its own occurrence suffix.
    DTDContentParticle parseParticle(int depth) {
        if (atScalar('(')) {
            ++i_;
            skipBlanks();
            return parseGroup(depth + 1);
        }
        std::string name = parseName();
        return DTDContentParticle::element(std::move(name), parseOccurrence());
    }

    // The rest of a group whose "(" and following blanks were read.
    DTDContentParticle parseGroup(int depth) {
        // parseContentModel opens the outermost group at depth 1, so 256 nested levels are
        // accepted and the 257th throws.
        if (depth > maximumGroupDepth) throw DTDParserError::invalidSyntax("Content model nested too deeply", i_);
        std::vector<DTDContentParticle> members;
        members.push_back(parseParticle(depth));
        skipBlanks();
        if (atEnd()) throw DTDParserError::unexpectedEOF("',' or '|' or ')' in content model");
        // A group with a single member, such as "(a)*", becomes a sequence of one element with the
        // occurrence that follows ")", here zeroOrMore.
        if (current() == ')') {
            ++i_;
            return DTDContentParticle::sequence(std::move(members), parseOccurrence());
        }
        // The first separator decides the kind; later ones are not compared with it.
        char32_t separator = current();
        while (atScalar('|') || atScalar(',')) {
            ++i_;
            skipBlanks();
            members.push_back(parseParticle(depth));
            skipBlanks();
        }
        expect(U")");
        DTDOccurrence occurrence = parseOccurrence();
        // Any separator other than "|" in the first position, which can only be ",", yields a
        // sequence.
        return separator == '|' ? DTDContentParticle::choice(std::move(members), occurrence)
                                : DTDContentParticle::sequence(std::move(members), occurrence);
    }

    // Each loop pass reads one attribute definition: a name, a type and a default, with whitespace
    // required between them. The loop ends at ">", so "<!ATTLIST e>" gives a declaration with no
    // attributes.
    DTDAttributeListDeclaration parseAttributeListDeclaration() {
        expect(U"<!ATTLIST");
        requireWhitespace();
        DTDAttributeListDeclaration declaration;
        declaration.elementName = parseName();
        for (;;) {
            skipBlanks();
            if (atScalar('>')) {
                ++i_;
                return declaration;
            }
            std::string name = parseName();
            requireWhitespace();
            DTDAttributeType type = parseAttributeType();
            requireWhitespace();
            DTDAttributeDefault defaultDecl = parseAttributeDefault();
            declaration.attributes.emplace_back(std::move(name), std::move(type), std::move(defaultDecl));
        }
    }

    DTDAttributeType parseAttributeType() {
        using Kind = DTDAttributeType::Kind;
        // Longer keywords before their prefixes.
        static const std::pair<std::u32string_view, Kind> keywords[] = {
            {U"CDATA", Kind::cdata},       {U"IDREFS", Kind::idrefs},     {U"IDREF", Kind::idref},
            {U"ID", Kind::id},             {U"ENTITIES", Kind::entities}, {U"ENTITY", Kind::entity},
            {U"NMTOKENS", Kind::nmtokens}, {U"NMTOKEN", Kind::nmtoken},
        };
        // The first prefix match wins: if ID came before IDREFS, "IDREFS" would be read as ID,
        // leaving "REFS" behind to fail at requireWhitespace.
        for (const auto& [keyword, kind] : keywords) {
            if (at(keyword)) {
                i_ += keyword.size();
                return DTDAttributeType::keyword(kind);
            }
        }
        // After NOTATION, blanks are optional before the parenthesised list, and its members are
        // read as name tokens.
        if (at(U"NOTATION")) {
            i_ += 8;
            skipBlanks();
            return DTDAttributeType::notation(parseEnumeration());
        }
        if (atScalar('(')) return DTDAttributeType::enumeration(parseEnumeration());
        throw DTDParserError::invalidSyntax("Expected attribute type", i_);
    }

    // The list needs at least one token: "()" fails at ")" with "Expected a name token". Blanks
    // are allowed around each "|", so "( a | b )" yields a and b.
    std::vector<std::string> parseEnumeration() {
        expect(U"(");
        skipBlanks();
        std::vector<std::string> tokens;
        tokens.push_back(parseNameToken());
        for (;;) {
            skipBlanks();
            if (!atScalar('|')) break;
            ++i_;
            skipBlanks();
            tokens.push_back(parseNameToken());
        }
        expect(U")");
        return tokens;
    }

    // The keywords are checked first; anything else must be a quoted literal, which becomes the
    // default value. #FIXED takes its literal after optional blanks.
    DTDAttributeDefault parseAttributeDefault() {
        if (at(U"#REQUIRED")) {
            i_ += 9;
            return DTDAttributeDefault::required();
        }
        if (at(U"#IMPLIED")) {
            i_ += 8;
            return DTDAttributeDefault::implied();
        }
        if (at(U"#FIXED")) {
            i_ += 6;
            skipBlanks();
            return DTDAttributeDefault::fixed(parseQuotedString());
        }
        return DTDAttributeDefault::defaultValue(parseQuotedString());
    }

    // A "%" after the required whitespace marks a parameter entity; the blanks after "%" are
    // skipped but not required.
    DTDEntityDeclaration parseEntityDeclaration() {
        expect(U"<!ENTITY");
        requireWhitespace();
        bool isParameter = false;
        if (atScalar('%')) {
            ++i_;
            skipBlanks();
            isParameter = true;
        }
        std::string name = parseName();
        requireWhitespace();
        // An opening quote selects an internal literal; any other character must start SYSTEM or
        // PUBLIC.
        DTDEntityValue value = !atEnd() && isQuote(current()) ? DTDEntityValue::internal(parseQuotedString())
                                                                : parseExternalID();
        skipBlanks();
        expect(U">");
        return DTDEntityDeclaration(std::move(name), isParameter, std::move(value));
    }

    DTDEntityValue parseExternalID() {
        if (at(U"SYSTEM")) {
            i_ += 6;
            skipBlanks();
            return DTDEntityValue::external(parseQuotedString(), std::nullopt);
        }
        if (at(U"PUBLIC")) {
            i_ += 6;
            skipBlanks();
            std::string publicID = parseQuotedString();
            skipBlanks();
            // Under PUBLIC the public identifier comes first, but external() takes the system
            // identifier first.
            std::string systemID = parseQuotedString();
            return DTDEntityValue::external(std::move(systemID), std::move(publicID));
        }
        throw DTDParserError::invalidSyntax("Expected SYSTEM or PUBLIC", i_);
    }

    DTDNotationDeclaration parseNotationDeclaration() {
        expect(U"<!NOTATION");
        requireWhitespace();
        DTDNotationDeclaration declaration;
        declaration.name = parseName();
        requireWhitespace();
        if (at(U"SYSTEM")) {
            i_ += 6;
            skipBlanks();
            declaration.systemID = parseQuotedString();
        } else if (at(U"PUBLIC")) {
            i_ += 6;
            skipBlanks();
            declaration.publicID = parseQuotedString();
            skipBlanks();
            // A PUBLIC notation may omit its system identifier, so one is read only when a quote
            // follows.
            if (!atEnd() && isQuote(current())) declaration.systemID = parseQuotedString();
        } else {
            throw DTDParserError::invalidSyntax("Expected SYSTEM or PUBLIC in notation declaration", i_);
        }
        skipBlanks();
        expect(U">");
        return declaration;
    }

    // Only a view is held, so the scalars must outlive the Reader; each caller below keeps its
    // string alive across the call.
    std::u32string_view s_;
    std::size_t i_;
};

} // namespace

DTDModel DTDParser::parseDeclarations(std::u32string_view scalars, std::size_t index) {
    return Reader(scalars, index).parseDeclarations();
}

// Invalid UTF-8 is rejected before conversion, with offset 0, because no scalar index exists for
// bytes that cannot be decoded.
DTDModel DTDParser::parseData(std::string_view bytes) {
    if (!Platform::UTF8::isValid(bytes)) throw DTDParserError::invalidSyntax("Input data is not valid UTF-8.", 0);
    std::u32string scalars = unicodeScalars(bytes);
    return parseDeclarations(scalars);
}

// Text and bytes take the same path, so text gets the same UTF-8 check.
DTDModel DTDParser::parse(std::string_view text) { return parseData(text); }

// Reading and decoding the file are left to Platform::readTextFile, so errors from the file come
// from there rather than as DTDParserError.
DTDModel DTDParser::parseContentsOf(const std::filesystem::path& path) {
    std::string text = Platform::readTextFile(path);
    std::u32string scalars = unicodeScalars(text);
    return parseDeclarations(scalars);
}

} // namespace XMLApiKit
