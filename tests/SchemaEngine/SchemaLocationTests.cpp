/*
 * Checks that schemaLocationURL reads a location as a URI reference against its holder's base URL.
 * Relative paths, absolute paths and full URLs resolve, spaces and non-ASCII bytes are
 * percent-encoded, and dot segments are removed. An empty location, a missing or relative base, or
 * a bad percent escape such as "50%" gives no URL.
 */
#include "SchemaEngine/SchemaLocation.h"

#include "Platform/FileURL.h"

#include <gtest/gtest.h>

using namespace SchemaEngine;

TEST(SchemaLocation, IsAReferenceReadAgainstTheURLOfItsHolder) {
    struct Case {
        const char* location;
        std::optional<std::string> base;
        std::optional<std::string> url;
    } cases[] = {
        {"types.xsd", "file:///p/docs/", "file:///p/docs/types.xsd"},
        {"../common/types.xsd", "file:///p/docs/", "file:///p/common/types.xsd"},
        {"/p/x.xsd", "file:///p/docs/", "file:///p/x.xsd"},
        {"file:///q/y.xsd", "file:///p/docs/", "file:///q/y.xsd"},
        {"my schema.xsd", "file:///p/", "file:///p/my%20schema.xsd"},
        {"caf\xC3\xA9.xsd", "file:///p/", "file:///p/caf%C3%A9.xsd"},
        // Against a schema's own URL, local or remote: its neighbours.
        {"b.xsd", "http://h/s/a.xsd", "http://h/s/b.xsd"},
        {"../c.xsd", "http://h/s/a.xsd", "http://h/c.xsd"},
        {"d.xsd", "file:///p/a.xsd", "file:///p/d.xsd"},
        {"https://h/e.xsd", std::nullopt, "https://h/e.xsd"},
        {"http://h/a/../f.xsd", std::nullopt, "http://h/f.xsd"},
        // Nothing is named.
        {"", "file:///p/docs/", std::nullopt},
        {"x.xsd", std::nullopt, std::nullopt},
        {"x.xsd", "relative/folder/", std::nullopt},
        {"50%.xsd", "file:///p/", std::nullopt},
    };
    // A base that ends in a file name, such as .../a.xsd, resolves to that file's neighbours.
    // Without a base, only an absolute URL resolves.
    for (const auto& c : cases) EXPECT_EQ(schemaLocationURL(c.location, c.base), c.url) << "'" << c.location << "'";
}
