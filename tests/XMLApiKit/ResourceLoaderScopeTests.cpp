/*
 * Exercises ResourceLoaderScope, which, while it lives, routes the libraries' requests for
 * external resources to a supplied callback and, with Recording::on, collects the URLs it could
 * not supply into a shared FailedAccessCollector. The tests use a loopback listener to show that
 * refused remote imports are recorded but never connected to, and that a schema the callback
 * supplies is used and not recorded. Unsupported schemes, malformed URLs and missing relative
 * includes are recorded in the order they are met. A scope that ends by exception, or inside
 * another scope, hands control back to the one before it, and after a call libxml2 reads files and
 * reports errors on its own again.
 */
#include "BridgeTestSupport.h"

#include "XMLApiKit/ResourceLoaderScope.h"
#include "XMLApiKit/XSDValidator.h"

#include <libxml/globals.h>
#include <libxml/parser.h>

#include <gtest/gtest.h>


using namespace XMLApiKit;
using vimbo_test::GrantedFolder;
using vimbo_test::LoopbackListener;
using vimbo_test::TemporaryFolder;

namespace {

using Recording = ResourceLoaderScope::Recording;

// Returning nullopt supplies nothing, so every request that reaches the callback becomes a
// refusal.
std::optional<std::string> refuseEverything(const std::string&) { return std::nullopt; }

// The root declaration does not need the imported namespace, so validating "<root/>" against this
// is expected to give no errors even when the import cannot be loaded.
std::string importingSchema(const std::string& location) {
    return R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:o="urn:other">
  <xs:import namespace="urn:other" schemaLocation=")" + location + R"("/>
  <xs:element name="root" type="xs:string"/>
</xs:schema>)";
}

// Substring search, since an error message may carry more text than the phrase being looked for.
bool mentions(const std::vector<XSDValidationError>& errors, const std::string& text) {
    for (const auto& error : errors)
        if (error.message.find(text) != std::string::npos) return true;
    return false;
}

} // namespace

TEST(ResourceLoaderScope, RefusedRemoteImportIsRecordedOnceAndNeverFetched) {
    LoopbackListener listener;
    const std::string url = listener.url("other.xsd");
    // Twenty rounds, each with a fresh scope, show that every collector gets the URL exactly once
    // and that no round reaches the listener.
    for (int round = 0; round < 20; ++round) {
        // Declared outside the block: the shared pointer keeps the collector readable after the
        // scope that filled it is gone.
        std::shared_ptr<FailedAccessCollector> failed;
        {
            ResourceLoaderScope scope(refuseEverything, Recording::on);
            EXPECT_TRUE(XSDValidator::validationErrors("<root/>", importingSchema(url)).empty());
            failed = scope.failedAccesses();
        }
        EXPECT_EQ(failed->urls(), std::vector<std::string>{url}) << "round " << round;
        EXPECT_FALSE(listener.hadConnection()) << "round " << round;
    }
    // Without any scope there is no loader: still no connection, nothing to record into.
    EXPECT_TRUE(XSDValidator::validationErrors("<root/>", importingSchema(url)).empty());
    EXPECT_FALSE(listener.hadConnection());
}

TEST(ResourceLoaderScope, SuppliedRemoteSchemaIsUsedAndNotRecorded) {
    const std::string url = "https://schemas.example.org/other.xsd";
    std::vector<std::string> asked;
    // The callback notes every URL it is asked for, so the test can check that the import is
    // requested once and only once.
    ResourceLoaderScope scope(
        [&](const std::string& requested) -> std::optional<std::string> {
            asked.push_back(requested);
            return R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:other">
              <xs:element name="code" type="xs:int"/></xs:schema>)";
        },
        Recording::on);
    const std::string schema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:o="urn:other">
  <xs:import namespace="urn:other" schemaLocation=")" + url + R"("/>
  <xs:element name="root"><xs:complexType><xs:sequence><xs:element ref="o:code"/></xs:sequence></xs:complexType></xs:element>
</xs:schema>)";
    // This message can only come from the supplied schema's declaration of code as xs:int, which
    // shows the supplied text was compiled and used.
    auto errors = XSDValidator::validationErrors(R"(<root><code xmlns="urn:other">x</code></root>)", schema);
    EXPECT_TRUE(mentions(errors, "'x' is not a valid value of the atomic type 'xs:int'"));
    EXPECT_EQ(asked, std::vector<std::string>{url});
    EXPECT_TRUE(scope.failedAccesses()->urls().empty());
}

TEST(ResourceLoaderScope, RecordsUnreadableFilesUnsupportedSchemesAndMalformedURLs) {
    TemporaryFolder folder;
    GrantedFolder granted(folder.path());
    ResourceLoaderScope scope(refuseEverything, Recording::on);
    // One import uses the ftp scheme and the other an http URL with no host; both are expected in
    // the record, in document order.
    const std::string imports = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:import namespace="urn:a" schemaLocation="ftp://example.org/a.xsd"/>
  <xs:import namespace="urn:b" schemaLocation="http:/no-host.xsd"/>
  <xs:element name="root"/>
</xs:schema>)";
    EXPECT_TRUE(XSDValidator::validationErrors("<root/>", imports).empty());
    EXPECT_EQ(scope.failedAccesses()->urls(),
              (std::vector<std::string>{"ftp://example.org/a.xsd", "http:/no-host.xsd"}));

    // A relative include that does not exist is recorded as the file it resolved to;
    // the schema does not compile without it.
    const std::string includes = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:include schemaLocation="sub/missing.xsd"/>
</xs:schema>)";
    // Giving main.xsd in the folder as the schema's base makes "sub/missing.xsd" resolve to a file
    // URL inside the granted folder. The same scope is still active, so this refusal is appended
    // after the two earlier ones.
    auto error = vimbo_test::processingError(
        [&] { XSDValidator::validationErrors("<root/>", includes, std::nullopt, folder.url("main.xsd")); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), XMLProcessingError::Kind::xsdParseFailed);
    EXPECT_EQ(scope.failedAccesses()->urls(),
              (std::vector<std::string>{"ftp://example.org/a.xsd", "http:/no-host.xsd", folder.url("sub/missing.xsd")}));
}

TEST(ResourceLoaderScope, ScopeEndsCleanlyAlsoWhenItsBodyFails) {
    std::shared_ptr<FailedAccessCollector> failed;
    try {
        ResourceLoaderScope scope(refuseEverything, Recording::on);
        failed = scope.failedAccesses();
        // The appended "<broken" makes the schema text not well-formed, so this call throws and
        // the scope is destroyed during unwinding.
        XSDValidator::validationErrors("<root/>", importingSchema("http://a.example/x.xsd") + "<broken");
        FAIL() << "the schema text is not well-formed";
    } catch (const XMLProcessingError&) {
    }
    // Snapshot of the first collector, compared at the end to show that the later scope added
    // nothing to it.
    auto before = failed->urls();
    {
        // A later scope records into its own collector only.
        ResourceLoaderScope scope(refuseEverything, Recording::on);
        XSDValidator::validationErrors("<root/>", importingSchema("http://b.example/y.xsd"));
        EXPECT_EQ(scope.failedAccesses()->urls(), std::vector<std::string>{"http://b.example/y.xsd"});
    }
    EXPECT_EQ(failed->urls(), before);
    // An untracked scope has no recorder, and nested scopes put the outer one back.
    ResourceLoaderScope outer(refuseEverything, Recording::on);
    {
        // With Recording::off there is no collector, so the refusal inside this block is recorded
        // nowhere. Once it ends, the outer scope is active again and only the d.example refusal
        // lands in the outer collector.
        ResourceLoaderScope inner(refuseEverything, Recording::off);
        EXPECT_FALSE(inner.failedAccesses());
        XSDValidator::validationErrors("<root/>", importingSchema("http://c.example/z.xsd"));
    }
    XSDValidator::validationErrors("<root/>", importingSchema("http://d.example/w.xsd"));
    EXPECT_EQ(outer.failedAccesses()->urls(), std::vector<std::string>{"http://d.example/w.xsd"});
}

TEST(ResourceLoaderScope, LibrariesAreBackToTheirOwnStateAfterACall) {
    TemporaryFolder folder;
    auto file = folder.write("plain.xml", "<plain/>");
    // A validation runs first, so that any handlers set up during it must be gone by the time the
    // direct libxml2 calls below run.
    XSDValidator::validationErrors("<root/>", importingSchema("http://a.example/x.xsd"));
    // The default file handler is back: libxml2 used directly reads any file again.
    xmlDocPtr document = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET);
    EXPECT_NE(document, nullptr);
    xmlFreeDoc(document);
    // And its errors go to standard error again.
    testing::internal::CaptureStderr();
    xmlDocPtr broken = xmlReadMemory("<a>", 3, "broken.xml", nullptr, XML_PARSE_NONET);
    EXPECT_EQ(broken, nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("broken.xml"), std::string::npos);
}
