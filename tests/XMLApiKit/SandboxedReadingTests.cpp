#include "BridgeTestSupport.h"

#include "XMLApiKit/ResourceLoaderScope.h"
#include "XMLApiKit/XSDValidator.h"

#include <gtest/gtest.h>

using namespace XMLApiKit;
using vimbo_test::GrantedFolder;
using vimbo_test::TemporaryFolder;

namespace {

// What the user sees of one validation: every message, and the URLs it could not load.
struct Seen {
    std::string text;
    std::vector<std::string> failedAccesses;
};

const std::string secret = "TOPSECRET-4711";

const std::string nothingSchema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="root"><xs:simpleType><xs:restriction base="xs:string">
    <xs:enumeration value="nothing"/>
  </xs:restriction></xs:simpleType></xs:element>
</xs:schema>)";

struct Case {
    const char* name;
    std::string secretFile; // in the folder that is not granted
    std::function<std::string(const std::string& secretURL)> document;
    bool byHints;           // validate by the document's own hints instead of nothingSchema
};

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
