#include "Platform/URIReference.h"

#include <gtest/gtest.h>

#include <optional>

using Platform::URIReference;

TEST(URIReference, ResolvesReferencesAgainstABase) {
    // The examples of RFC 3986, sections 5.4.1 and 5.4.2.
    auto base = URIReference::parse("http://a/b/c/d;p?q");
    ASSERT_TRUE(base);
    struct Case {
        const char* reference;
        const char* target;
    } cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
        {"http:g", "http:g"},
    };
    for (const auto& c : cases) {
        auto reference = URIReference::parse(c.reference);
        ASSERT_TRUE(reference) << c.reference;
        EXPECT_EQ(reference->resolved(*base).text(), c.target) << c.reference;
    }
}

TEST(URIReference, FileLocationsResolveAgainstAFolder) {
    auto folder = URIReference::parse("file:///p/docs/");
    ASSERT_TRUE(folder);
    struct Case {
        const char* location;
        const char* target;
    } cases[] = {
        {"types.xsd", "file:///p/docs/types.xsd"},
        {"../common/types.xsd", "file:///p/common/types.xsd"},
        {"/p/x.xsd", "file:///p/x.xsd"},
        {"file:///q/y.xsd", "file:///q/y.xsd"},
        {"https://h/s.xsd", "https://h/s.xsd"},
        {"", "file:///p/docs/"},
    };
    for (const auto& c : cases) EXPECT_EQ(URIReference::parse(c.location)->resolved(*folder).text(), c.target);
}

TEST(URIReference, RefusesTextThatIsNoURIUnlessAskedToEscapeIt) {
    struct Case {
        const char* text;
        std::optional<std::string> escaped; // what parseEscapingDisallowed reads
    } cases[] = {
        {"my schema.xsd", "my%20schema.xsd"},
        {"caf\xC3\xA9.xsd", "caf%C3%A9.xsd"},
        {"a<b>.xsd", "a%3Cb%3E.xsd"},
        {"a\\b.xsd", "a%5Cb.xsd"},
        {"50%.xsd", std::nullopt},   // a "%" that is no escape stays one
        {"%zz", std::nullopt},
        {"1a:b", std::nullopt},      // a scheme begins with a letter
        {"http://h/p#a#b", std::nullopt},
        {"http://h/[x]", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(URIReference::parse(c.text)) << c.text;
        auto escaped = URIReference::parseEscapingDisallowed(c.text);
        EXPECT_EQ(escaped ? std::optional(escaped->text()) : std::nullopt, c.escaped) << c.text;
    }
    auto kept = URIReference::parseEscapingDisallowed("a%20b c.xsd");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->text(), "a%20b%20c.xsd");
}

TEST(URIReference, SplitsComponentsAsWritten) {
    auto reference = URIReference::parse("HTTPS://user@Host:8080/a%20b/c.XSD?v=2#top");
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->scheme(), "HTTPS");
    EXPECT_TRUE(reference->hasScheme("https"));
    EXPECT_FALSE(reference->hasScheme("http"));
    EXPECT_EQ(reference->authority(), "user@Host:8080");
    EXPECT_EQ(reference->path(), "/a%20b/c.XSD");
    EXPECT_EQ(reference->query(), "v=2");
    EXPECT_EQ(reference->fragment(), "top");
    EXPECT_EQ(reference->text(), "HTTPS://user@Host:8080/a%20b/c.XSD?v=2#top");

    auto empties = URIReference::parse("http://h?#");
    ASSERT_TRUE(empties);
    EXPECT_EQ(empties->path(), "");
    EXPECT_EQ(empties->query(), "");
    EXPECT_EQ(empties->fragment(), "");
    EXPECT_FALSE(URIReference::parse("types.xsd")->scheme());
}

TEST(URIReference, LastPathComponentAndExtension) {
    struct Case {
        const char* text;
        const char* lastComponent;
        const char* extension;
    } cases[] = {
        {"http://h/a/types.xsd", "types.xsd", "xsd"},
        {"http://h/a/types.XSD?v=2#x", "types.XSD", "XSD"},
        {"http://h/a/archive.tar.gz", "archive.tar.gz", "gz"},
        {"http://h/a/schema", "schema", ""},
        {"http://h/a.d/", "a.d", "d"},
        {"http://h/.xsd", ".xsd", ""},
        {"http://h/a.", "a.", ""},
        {"http://h", "", ""},
        {"http://h/", "", ""},
        {"x%2Fy.xsd", "x%2Fy.xsd", "xsd"},
    };
    for (const auto& c : cases) {
        auto reference = URIReference::parse(c.text);
        ASSERT_TRUE(reference) << c.text;
        EXPECT_EQ(reference->lastPathComponent(), c.lastComponent) << c.text;
        EXPECT_EQ(reference->pathExtension(), c.extension) << c.text;
    }
}

TEST(URIReference, RedactedURLsHideOnlyThePassword) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://user:secret@example.com/s.xsd", "https://user:***@example.com/s.xsd"},
        {"https://user:p%40ss:word@example.com:8443/s.xsd?q#f", "https://user:***@example.com:8443/s.xsd?q#f"},
        {"https://user@example.com/s.xsd", "https://user@example.com/s.xsd"},
        {"https://example.com:8080/s.xsd", "https://example.com:8080/s.xsd"},
        {"file:///p/s.xsd", "file:///p/s.xsd"},
        {"not a uri", "not a uri"},
    };
    for (const auto& [url, expected] : cases) EXPECT_EQ(Platform::redactedURL(url), expected) << url;
}
