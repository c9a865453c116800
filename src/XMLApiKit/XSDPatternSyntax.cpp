#include "XMLApiKit/XSDPatternSyntax.h"

#include "Platform/UTF8.h"

namespace XMLApiKit::XSDPatternSyntax {

namespace {

// XML 1.0 (fifth edition) NameStartChar and the rest of NameChar, as the program's
// name rule reads them, written as ICU set members.
constexpr std::string_view nameStartMembers =
    "\\:A-Z_a-z\\x{C0}-\\x{D6}\\x{D8}-\\x{F6}\\x{F8}-\\x{2FF}\\x{370}-\\x{37D}\\x{37F}-\\x{1FFF}"
    "\\x{200C}-\\x{200D}\\x{2070}-\\x{218F}\\x{2C00}-\\x{2FEF}\\x{3001}-\\x{D7FF}\\x{F900}-\\x{FDCF}"
    "\\x{FDF0}-\\x{FFFD}\\x{10000}-\\x{EFFFF}";
constexpr std::string_view nameMoreMembers = "\\-.0-9\\x{B7}\\x{300}-\\x{36F}\\x{203F}-\\x{2040}";

class Translator {
public:
    explicit Translator(std::string_view pattern) : in_(pattern) {}

    std::optional<std::string> run() {
        if (!Platform::UTF8::isValid(in_)) return std::nullopt;
        while (i_ < in_.size()) {
            if (!branchItem()) return std::nullopt;
        }
        return out_;
    }

private:
    bool atEnd() const { return i_ >= in_.size(); }
    char peek(std::size_t ahead = 0) const { return i_ + ahead < in_.size() ? in_[i_ + ahead] : '\0'; }

    // One atom or quantifier outside a character class.
    bool branchItem() {
        const char c = in_[i_];
        switch (c) {
        case '^':
        case '$':
            out_ += '\\';
            out_ += c;
            ++i_;
            return true;
        case '.':
            out_ += "[^\\n\\r]";
            ++i_;
            return true;
        case '(':
            if (peek(1) == '?') return false; // ICU's group constructs
            out_ += c;
            ++i_;
            return true;
        case '*':
        case '+':
        case '?':
            out_ += c;
            ++i_;
            return quantifierEnds();
        case '{': return countedQuantifier();
        case '\\': return escape();
        case '[': return characterClass();
        case ']':
        case '}': return false; // unbalanced in a schema pattern
        default: copyCharacter(); return true;
        }
    }

    // A quantifier is not followed by another: ICU's lazy (a*?) and possessive (a*+)
    // forms are no schema syntax.
    bool quantifierEnds() const { return atEnd() || (peek() != '?' && peek() != '+' && peek() != '{'); }

    bool countedQuantifier() {
        // {n}, {n,} or {n,m}
        std::size_t j = i_ + 1;
        auto digits = [&] {
            const std::size_t start = j;
            while (j < in_.size() && in_[j] >= '0' && in_[j] <= '9') ++j;
            return j > start;
        };
        if (!digits()) return false;
        if (j < in_.size() && in_[j] == ',') {
            ++j;
            digits();
        }
        if (j >= in_.size() || in_[j] != '}') return false;
        out_.append(in_.substr(i_, j + 1 - i_));
        i_ = j + 1;
        return quantifierEnds();
    }

    void copyCharacter() {
        const std::size_t start = i_;
        Platform::UTF8::next(in_, i_);
        out_.append(in_.substr(start, i_ - start));
    }

    // A backslash escape. Multi-character escapes become bracketed sets, which ICU
    // also takes inside a class.
    bool escape() {
        if (i_ + 1 >= in_.size()) return false;
        const char e = in_[i_ + 1];
        i_ += 2;
        switch (e) {
        case 'n':
        case 'r':
        case 't':
        case '\\':
        case '|':
        case '.':
        case '?':
        case '*':
        case '+':
        case '(':
        case ')':
        case '{':
        case '}':
        case '-':
        case '[':
        case ']':
        case '^':
        case 'd':
        case 'D':
            out_ += '\\';
            out_ += e;
            return true;
        case 's': out_ += "[\\x{20}\\t\\n\\r]"; return true;
        case 'S': out_ += "[^\\x{20}\\t\\n\\r]"; return true;
        case 'w': out_ += "[^\\p{P}\\p{Z}\\p{C}]"; return true;
        case 'W': out_ += "[\\p{P}\\p{Z}\\p{C}]"; return true;
        case 'i':
        case 'I':
        case 'c':
        case 'C':
            out_ += e == 'i' || e == 'c' ? "[" : "[^";
            out_ += nameStartMembers;
            if (e == 'c' || e == 'C') out_ += nameMoreMembers;
            out_ += ']';
            return true;
        case 'p':
        case 'P': return property(e);
        default: return false; // \b, \1, \x, \Q and the like are ICU's alone
        }
    }

    bool property(char kind) {
        if (peek() != '{') return false;
        const std::size_t close = in_.find('}', i_);
        if (close == std::string_view::npos) return false;
        std::string_view name = in_.substr(i_ + 1, close - i_ - 1);
        i_ = close + 1;
        if (name.empty()) return false;
        for (char c : name)
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
                return false;
        out_ += '\\';
        out_ += kind;
        out_ += '{';
        if (name.size() > 2 && name.starts_with("Is")) {
            out_ += "Block=";
            out_.append(name.substr(2));
        } else {
            out_.append(name);
        }
        out_ += '}';
        return true;
    }

    // [group], [^group] or either with a subtraction -[class] last.
    bool characterClass() {
        // Subtractions nest by recursion; past this depth the pattern is refused rather
        // than the stack exhausted.
        if (++depth_ > maximumClassDepth) return false;
        ++i_; // '['
        std::string group = "[";
        if (peek() == '^') {
            group += '^';
            ++i_;
        }
        std::swap(out_, group);
        // out_ now gathers the class; group holds what came before it.
        bool empty = true;
        for (;;) {
            if (atEnd()) return false;
            const char c = in_[i_];
            if (c == ']') {
                if (empty) return false;
                ++i_;
                out_ += ']';
                break;
            }
            if (c == '-' && peek(1) == '[') {
                if (empty) return false;
                ++i_;
                std::string positive = std::move(out_);
                out_.clear();
                if (!characterClass()) return false;
                if (atEnd() || in_[i_] != ']') return false; // the subtraction comes last
                ++i_;
                out_ = "[" + positive + "]--" + out_ + "]";
                break;
            }
            if (c == '[') return false;
            if (c == '\\') {
                if (!escape()) return false;
            } else if (c == '&' || c == ':' || c == '{' || c == '}' || c == '$' || c == '^' ||
                       (c == '-' && (empty || peek(1) == ']'))) {
                // Plain in a schema's class; operators or string syntax in ICU's sets.
                out_ += '\\';
                out_ += c;
                ++i_;
            } else {
                copyCharacter();
            }
            empty = false;
        }
        group += out_;
        out_ = std::move(group);
        --depth_;
        return true;
    }

    static constexpr int maximumClassDepth = 5000;

    std::string_view in_;
    std::size_t i_ = 0;
    int depth_ = 0;
    std::string out_;
};

} // namespace

std::optional<std::string> toICU(std::string_view pattern) { return Translator(pattern).run(); }

} // namespace XMLApiKit::XSDPatternSyntax
