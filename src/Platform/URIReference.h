#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// A URI reference (RFC 3986) split into its five components, each exactly as
// written: nothing is decoded or case-folded. An absent component differs from an
// empty one ("http://h/p?" has an empty query, "http://h/p" none).
class URIReference {
public:
    // Nothing when the text is not a URI reference: a byte that a URI cannot hold (a
    // space, a control, a non-ASCII byte, "<", "\" …), a "%" without two hexadecimal
    // digits after it, a malformed scheme, or a character out of place in its
    // component.
    static std::optional<URIReference> parse(std::string_view text);
    // The same after percent-encoding every byte that a URI cannot hold, the way XML
    // reads system identifiers and schema locations: «my schema.xsd» is
    // «my%20schema.xsd». Escapes already in the text stay as they are.
    static std::optional<URIReference> parseEscapingDisallowed(std::string_view text);

    const std::optional<std::string>& scheme() const { return scheme_; }
    const std::optional<std::string>& authority() const { return authority_; }
    const std::string& path() const { return path_; }
    const std::optional<std::string>& query() const { return query_; }
    const std::optional<std::string>& fragment() const { return fragment_; }

    // Whether the scheme is `lowerCaseScheme`, compared without regard to case.
    bool hasScheme(std::string_view lowerCaseScheme) const;

    // The URI this reference names when read against `base`, which must have a
    // scheme (RFC 3986, section 5.2, the strict reading: a reference with a scheme
    // stands for itself). "." and ".." segments are removed.
    URIReference resolved(const URIReference& base) const;

    // The path's last segment, a trailing "/" ignored, still percent-encoded.
    std::string lastPathComponent() const;
    // What follows the last "." of lastPathComponent(), when that "." is neither its
    // first nor its last character; otherwise empty.
    std::string pathExtension() const;

    std::string text() const;

    // The text with the password of the authority's user information, if any,
    // replaced by "***": what may be logged or shown of a URL.
    std::string redactedText() const;

    friend bool operator==(const URIReference&, const URIReference&) = default;

private:
    URIReference() = default;

    std::optional<std::string> scheme_;
    std::optional<std::string> authority_;
    std::string path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

// A URL as it may be logged or shown: its password replaced by "***". Text that is no
// URI reference is returned as it is.
std::string redactedURL(std::string_view url);

} // namespace Platform
