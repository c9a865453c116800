/*
 * Checks that references from a document to files outside granted folders are refused, recorded
 * with their URLs and leak none of their content into what the user sees, and that the same
 * references are read once the folder is granted. validate() wraps one validation in a
 * ResourceLoaderScope whose callback supplies nothing and records refusals, and gathers the error
 * text and the refused URLs into Seen whether validation returns errors or throws. Further tests
 * cover relative references resolved against the document's URL, foreign or malformed URLs, and a
 * named pipe and an oversized file in a granted folder, each refused with its own reason.
 */
#include "BridgeTestSupport.h"

#include "XMLApiKit/ResourceLoaderScope.h"
#include "XMLApiKit/XSDValidator.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

using namespace XMLApiKit;
using vimbo_test::GrantedFolder;
using vimbo_test::TemporaryFolder;

namespace {

// What the user sees of one validation: every message, and the URLs it could not load.
struct Seen {
    // Every returned error's description, one per line, or the description of the single error
    // thrown instead.
    std::string text;
    std::vector<std::string> failedAccesses;
};

// Finding this marker in Seen::text means the content of a file outside the grant reached the
// user.
const std::string secret = "TOPSECRET-4711";

// The only value root may hold is "nothing", so any other text pulled into root, such as an
// included file, yields an error naming that value; that message is how the secret would become
// visible.
const std::string nothingSchema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="root"><xs:simpleType><xs:restriction base="xs:string">
    <xs:enumeration value="nothing"/>
  </xs:restriction></xs:simpleType></xs:element>
</xs:schema>)";

struct Case {
    const char* name;
    std::string secretFile; // in the folder that is not granted
    // Builds the document text around the URL of the secret file, so each case tries a different
    // way of referring to it.
    std::function<std::string(const std::string& secretURL)> document;
    bool byHints;           // validate by the document's own hints instead of nothingSchema
};

// Each call creates its own scope, so the recorded URLs are only those refused during this one
// validation. The document's base is doc.xml in the granted documents folder, and the schema's
// base is schema.xsd there.
Seen validate(const Case& c, const TemporaryFolder& documents, const std::string& secretURL) {
    ResourceLoaderScope scope([](const std::string&) -> std::optional<std::string> { return std::nullopt; },
                              ResourceLoaderScope::Recording::on);
    Seen seen;
    try {
        auto errors = c.byHints
                          ? XSDValidator::validateUsingSchemaLocations(c.document(secretURL), documents.url("doc.xml"))
                          : XSDValidator::validationErrors(c.document(secretURL), nothingSchema,
                                                           documents.url("doc.xml"), documents.url("schema.xsd"));
        for (const auto& error : errors) seen.text += error.description() + "\n";
    } catch (const XMLProcessingError& error) {
        seen.text = error.description();
    }
    seen.failedAccesses = scope.failedAccesses()->urls();
    return seen;
}

} // namespace

TEST(SandboxedReading, ReferencesOutsideGrantedFoldersAreRefusedUntilTheFolderIsGranted) {
    // The two hint cases point at schemas whose only allowed value is the secret; once read,
    // validating "x" against one gives a message containing the secret.
    const Case cases[] = {
        {"external entity", "secret.txt",
         [](const std::string& url) {
             return "<!DOCTYPE root [<!ENTITY e SYSTEM \"" + url + "\">]>\n<root>&e;</root>";
         },
         false},
        {"XInclude", "secret.txt",
         [](const std::string& url) {
             return R"(<root xmlns:xi="http://www.w3.org/2001/XInclude"><xi:include parse="text" href=")" + url +
                    R"("/></root>)";
         },
         false},
        {"xsi:noNamespaceSchemaLocation", "secret.xsd",
         [](const std::string& url) {
             return R"(<root xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:noNamespaceSchemaLocation=")" +
                    url + R"(">x</root>)";
         },
         true},
        {"xsi:schemaLocation", "secret-ns.xsd",
         [](const std::string& url) {
             return R"(<root xmlns="urn:secret" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="urn:secret )" +
                    url + R"(">x</root>)";
         },
         true},
    };
    // Only the documents folder is granted at first; secrets stays outside the grant until the
    // second half of each iteration.
    TemporaryFolder documents, secrets;
    GrantedFolder documentsGranted(documents.path());
    secrets.write("secret.txt", secret);
    secrets.write("secret.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
      <xs:element name="root"><xs:simpleType><xs:restriction base="xs:string">
        <xs:enumeration value=")" + secret + R"("/></xs:restriction></xs:simpleType></xs:element></xs:schema>)");
    secrets.write("secret-ns.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:secret">
      <xs:element name="root"><xs:simpleType><xs:restriction base="xs:string">
        <xs:enumeration value=")" + secret + R"("/></xs:restriction></xs:simpleType></xs:element></xs:schema>)");

    for (const auto& c : cases) {
        const std::string secretURL = secrets.url(c.secretFile);
        Seen refused = validate(c, documents, secretURL);
        EXPECT_EQ(refused.failedAccesses, std::vector<std::string>{secretURL}) << c.name;
        EXPECT_EQ(refused.text.find(secret), std::string::npos) << c.name << ": " << refused.text;
        EXPECT_FALSE(refused.text.empty()) << c.name << ": a refused reference does not pass silently";

        // Destroyed at the end of each iteration, so the next case starts with the secrets folder
        // refused again.
        GrantedFolder secretsGranted(secrets.path());
        Seen read = validate(c, documents, secretURL);
        EXPECT_TRUE(read.failedAccesses.empty()) << c.name;
        EXPECT_NE(read.text.find(secret), std::string::npos) << c.name << ": " << read.text;
    }
}

TEST(SandboxedReading, RelativeReferencesResolveAgainstTheDocumentAndStayInsideTheGrant) {
    TemporaryFolder folder;
    GrantedFolder granted(folder.path());
    folder.write("part.txt", "nothing");
    // "inside" resolves against doc.xml to part.txt, whose text "nothing" is the one valid value.
    // "outside" is declared but never referenced, so it is not loaded and nothing is recorded.
    const std::string document =
        R"(<!DOCTYPE root [<!ENTITY inside SYSTEM "part.txt"><!ENTITY outside SYSTEM "../../../../../../etc/hostname">]>
<root>&inside;</root>)";
    ResourceLoaderScope scope([](const std::string&) -> std::optional<std::string> { return std::nullopt; },
                              ResourceLoaderScope::Recording::on);
    EXPECT_TRUE(XSDValidator::validationErrors(document, nothingSchema, folder.url("doc.xml")).empty());
    EXPECT_TRUE(scope.failedAccesses()->urls().empty());

    const std::string escaping =
        R"(<!DOCTYPE root [<!ENTITY outside SYSTEM "../../../../../../../../etc/hostname">]>
<root>&outside;</root>)";
    XSDValidator::validationErrors(escaping, nothingSchema, folder.url("doc.xml"));
    EXPECT_EQ(scope.failedAccesses()->urls(), std::vector<std::string>{"file:///etc/hostname"});
}

TEST(SandboxedReading, EveryRefusedReferenceIsRecordedWithItsURL) {
    vimbo_test::LoopbackListener listener;
    TemporaryFolder folder;
    GrantedFolder granted(folder.path());
    const std::string port = listener.url("x").substr(std::string("http://127.0.0.1:").size());
    struct Case {
        const char* name;
        std::string systemID;
        std::string recorded;
    };
    const Case cases[] = {
        {"another host", "file://otherhost/etc/hostname", "file://otherhost/etc/hostname"},
        {"remote URL without a host", "http:///etc/hostname", "http:///etc/hostname"},
        {"NUL in the path", folder.url("a%00b.txt"), folder.url("a%00b.txt")},
        {"file URL with a relative path", "file:relative.txt", "file:relative.txt"},
        {"network-path reference", "//127.0.0.1:" + port, "file://127.0.0.1:" + port},
    };
    for (const auto& c : cases) {
        ResourceLoaderScope scope([](const std::string&) -> std::optional<std::string> { return std::nullopt; },
                                  ResourceLoaderScope::Recording::on);
        const std::string document =
            "<!DOCTYPE root [<!ENTITY e SYSTEM \"" + c.systemID + "\">]>\n<root>&e;</root>";
        // Whether validation throws or returns errors does not matter here; only the record is
        // checked.
        try {
            XSDValidator::validationErrors(document, nothingSchema, folder.url("doc.xml"));
        } catch (const XMLProcessingError&) {
        }
        EXPECT_EQ(scope.failedAccesses()->urls(), std::vector<std::string>{c.recorded}) << c.name;
    }
    EXPECT_FALSE(listener.hadConnection());
}

TEST(SandboxedReading, SpecialAndHugeFilesInAGrantedFolderAreRefusedWithTheirReason) {
    TemporaryFolder folder;
    GrantedFolder granted(folder.path());
    // A named pipe: opening it for reading would wait for a writer, which is why it must be
    // refused before it is opened.
    ASSERT_EQ(::mkfifo((folder.path() / "entity.fifo").c_str(), 0600), 0);
    {
        std::ofstream huge(folder.path() / "huge.txt");
    }
    // The file is created empty and closed, then extended to 8 << 30 = 8,589,934,592 bytes, 32
    // times the 256 MB in the expected reason.
    std::filesystem::resize_file(folder.path() / "huge.txt", std::uintmax_t{8} << 30);
    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {{"entity.fifo", "it is a named pipe, not a regular file"}, {"huge.txt", "it is larger than 256 MB"}};
    for (const auto& c : cases) {
        ResourceLoaderScope scope([](const std::string&) -> std::optional<std::string> { return std::nullopt; },
                                  ResourceLoaderScope::Recording::on);
        // The relative system ID resolves against doc.xml to this file in the granted folder,
        // which is the URL expected in the record.
        const std::string document = "<!DOCTYPE root [<!ENTITY e SYSTEM \"" + std::string(c.file) + "\">]>\n<root>&e;</root>";
        try {
            XSDValidator::validationErrors(document, nothingSchema, folder.url("doc.xml"));
        } catch (const XMLProcessingError&) {
        }
        // Unlike urls(), failures() pairs each refused URL with the reason it was refused.
        auto failures = scope.failedAccesses()->failures();
        ASSERT_EQ(failures.size(), 1u) << c.file;
        EXPECT_EQ(failures[0].url, folder.url(c.file));
        EXPECT_EQ(failures[0].reason, c.reason);
    }
}
