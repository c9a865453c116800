/*
 * Parses, checks, resolves and prints RFC 3986 URI references. parse peels the components off the
 * text from the outside in: first the scheme, then the fragment, the query and the authority,
 * leaving the path. It checks each one with consistsOf against its own character set. resolved
 * merges a reference with a base and normalizes the path with removingDotSegments. text
 * reassembles the five components, so text() of a parsed reference gives back its input, and
 * redactedText and redactedURL reuse it after masking a password.
 */
#include "Platform/URIReference.h"

#include "Platform/FileURL.h"

namespace Platform {

namespace {

// The characters RFC 3986 calls sub-delims; every component that consistsOf checks accepts them.
constexpr std::string_view subDelimiters = "!$&'()*+,;=";

bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

// Whether every character of `text` is unreserved, a sub-delimiter, one of `extra`,
// or a complete percent escape.
bool consistsOf(std::string_view text, std::string_view extra) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // An escape needs two more characters. For "%4" at the end, i + 2 equals the size and
            // the text is rejected; otherwise i skips the two digits.
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) return false;
            i += 2;
        } else if (!isUnreserved(c) && subDelimiters.find(c) == std::string_view::npos &&
                   extra.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// An empty scheme, as in ":abc", fails here, so parse rejects such text instead of reading it as a
// path.
bool isScheme(std::string_view text) {
    if (text.empty() || !isAlpha(text[0])) return false;
    for (char c : text)
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
    return true;
}

// RFC 3986, section 5.2.4.
std::string removingDotSegments(std::string_view input) {
    std::string output;
    // Removes the last segment of output together with the slash before it, or everything when
    // output has no slash: "/a/b" becomes "/a".
    auto dropLastSegment = [&output] {
        auto slash = output.rfind('/');
        output.erase(slash == std::string::npos ? 0 : slash);
    };
    while (!input.empty()) {
        // The cases follow the order of the RFC's steps. The "/./" and "/../" cases keep the
        // leading "/", so the next segment is still joined by a slash.
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../")) {
            input.remove_prefix(3);
            dropLastSegment();
        } else if (input == "/..") {
            input = "/";
            dropLastSegment();
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // Moves the first segment, with its leading "/" if any, to output; searching from 1
            // skips that slash. Example: "/a/../b" first outputs "/a", then "/../b" drops it and
            // leaves "/b", which gives "/b".
            auto end = input.find('/', 1);
            if (end == std::string_view::npos) end = input.size();
            output.append(input.substr(0, end));
            input.remove_prefix(end);
        }
    }
    return output;
}

} // namespace

std::optional<URIReference> URIReference::parse(std::string_view text) {
    // The component boundaries of RFC 3986, appendix B; each component is checked
    // against its own grammar afterwards.
    URIReference reference;
    // A scheme needs a ":" before any "/", "?" or "#", so "a/b:c" is all path while "mailto:x" has
    // the scheme "mailto".
    auto schemeEnd = text.find_first_of(":/?#");
    if (schemeEnd != std::string_view::npos && text[schemeEnd] == ':') {
        if (!isScheme(text.substr(0, schemeEnd))) return std::nullopt;
        reference.scheme_ = std::string(text.substr(0, schemeEnd));
        text.remove_prefix(schemeEnd + 1);
    }
    // The fragment is split off first because it may itself contain "?", which must not be taken
    // as the start of a query.
    if (auto hash = text.find('#'); hash != std::string_view::npos) {
        auto fragment = text.substr(hash + 1);
        if (!consistsOf(fragment, ":@/?")) return std::nullopt;
        reference.fragment_ = std::string(fragment);
        text = text.substr(0, hash);
    }
    // Splits at the first "?" of what remains; a trailing "?" leaves a query that is empty but
    // present.
    if (auto question = text.find('?'); question != std::string_view::npos) {
        auto query = text.substr(question + 1);
        if (!consistsOf(query, ":@/?")) return std::nullopt;
        reference.query_ = std::string(query);
        text = text.substr(0, question);
    }
    // The authority runs from "//" to the next "/" or the end. What follows is the path, which
    // starts with "/" or is empty.
    if (text.starts_with("//")) {
        auto end = text.find('/', 2);
        if (end == std::string_view::npos) end = text.size();
        auto authority = text.substr(2, end - 2);
        if (!consistsOf(authority, ":@[]")) return std::nullopt;
        reference.authority_ = std::string(authority);
        text.remove_prefix(end);
    }
    // The path is always set, empty when nothing follows the scheme or authority.
    if (!consistsOf(text, ":@/")) return std::nullopt;
    reference.path_ = std::string(text);
    return reference;
}

std::optional<URIReference> URIReference::parseEscapingDisallowed(std::string_view text) {
    // Every character that may stand somewhere in a URI, "%" among them so that
    // existing escapes are kept.
    return parse(percentEncoded(text, "-._~:/?#[]@!$&'()*+,;=%"));
}

// Passes the scheme with its colon to hasURIScheme; a reference without a scheme never matches.
bool URIReference::hasScheme(std::string_view lowerCaseScheme) const {
    return scheme_ && hasURIScheme(*scheme_ + ":", lowerCaseScheme);
}

// Follows the branches of RFC 3986 5.2.2. The first component the reference has, in the order
// scheme, authority, path, query, decides how much is taken from the base; the fragment is always
// the reference's own.
URIReference URIReference::resolved(const URIReference& base) const {
    URIReference target;
    target.fragment_ = fragment_;
    if (scheme_) {
        target.scheme_ = scheme_;
        target.authority_ = authority_;
        target.path_ = removingDotSegments(path_);
        target.query_ = query_;
        return target;
    }
    target.scheme_ = base.scheme_;
    if (authority_) {
        target.authority_ = authority_;
        target.path_ = removingDotSegments(path_);
        target.query_ = query_;
        return target;
    }
    target.authority_ = base.authority_;
    if (path_.empty()) {
        target.path_ = base.path_;
        target.query_ = query_ ? query_ : base.query_;
        return target;
    }
    target.query_ = query_;
    if (path_.starts_with('/')) {
        target.path_ = removingDotSegments(path_);
    } else if (base.authority_ && base.path_.empty()) {
        target.path_ = removingDotSegments("/" + path_);
    } else {
        // Merges the base path, up to and including its last "/", with the relative path: "c/../d"
        // against "/a/b" gives "/a/c/../d", which reduces to "/a/d".
        auto slash = base.path_.rfind('/');
        std::string merged = slash == std::string::npos ? path_ : base.path_.substr(0, slash + 1) + path_;
        target.path_ = removingDotSegments(merged);
    }
    return target;
}

std::string URIReference::lastPathComponent() const {
    std::string_view path = path_;
    while (path.ends_with('/')) path.remove_suffix(1);
    // rfind yields npos when no "/" is left, and npos + 1 wraps to 0, which takes the whole path.
    // So "a/b/" gives "b", "x" gives "x" and "/" gives "".
    return std::string(path.substr(path.rfind('/') + 1));
}

std::string URIReference::pathExtension() const {
    std::string component = lastPathComponent();
    auto dot = component.rfind('.');
    // A leading dot marks a hidden name, not an extension: ".profile" and "a." give "", while
    // "a.tar.gz" gives "gz".
    if (dot == std::string::npos || dot == 0 || dot + 1 == component.size()) return {};
    return component.substr(dot + 1);
}

std::string URIReference::text() const {
    std::string text;
    if (scheme_) text += *scheme_ + ":";
    if (authority_) text += "//" + *authority_;
    text += path_;
    if (query_) text += "?" + *query_;
    if (fragment_) text += "#" + *fragment_;
    return text;
}

std::string URIReference::redactedText() const {
    if (!authority_) return text();
    // There is a password only when a ":" stands before the last "@". "u:p@h:80" becomes
    // "u:***@h:80", while "h:80" and "u@h:80" are returned unchanged.
    auto at = authority_->rfind('@');
    if (at == std::string::npos) return text();
    auto colon = authority_->find(':');
    if (colon == std::string::npos || colon > at) return text();
    URIReference redacted = *this;
    redacted.authority_ = authority_->substr(0, colon + 1) + "***" + authority_->substr(at);
    return redacted.text();
}

std::string redactedURL(std::string_view url) {
    auto reference = URIReference::parse(url);
    // Text that parse rejects comes back as it stands, unredacted.
    return reference ? reference->redactedText() : std::string(url);
}

} // namespace Platform
