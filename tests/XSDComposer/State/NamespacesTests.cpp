/*
 * Checks the prefixes ComposerState uses to build qualified names. These are the prefix the schema
 * element binds to the XSD namespace, the prefix bound to the target namespace, and the prefix the
 * main schema declares for each imported schema's namespace. An empty prefix gives a bare name,
 * and a namespace with no usable prefix gives either no prefix or no names at all.
 */
#include "StateTestSupport.h"

using namespace XSDComposer;
using namespace XMLApiKit;
using namespace vimbo_test;

TEST(ComposerNamespaces, TheXSDPrefixIsTheOneTheSchemaElementBinds) {
    struct Case {
        std::string text;
        std::string prefix;
    };
    const std::string xsd = std::string(vimbo_test::xsdNamespace);
    // An explicit XSD binding supplies its prefix; with no XSD binding at all, the fallback is
    // "xs"; when the default namespace is the XSD namespace, the prefix is empty.
    const std::vector<Case> cases = {
        {"<xsd:schema xmlns:xsd=\"" + xsd + "\"/>", "xsd"},
        {"<xs:schema xmlns:xs=\"" + xsd + "\" xmlns=\"urn:other\"/>", "xs"},
        {"<schema xmlns:a=\"urn:a\"/>", "xs"},
        // Only the default namespace: names without a prefix stay in the XSD namespace.
        {"<schema xmlns=\"" + xsd + "\"/>", ""},
    };
    for (const auto& testCase : cases) {
        auto document = XMLDOMParser::parse(testCase.text);
        EXPECT_EQ(ComposerState::xsdPrefix(*document.root), testCase.prefix) << testCase.text;
    }
    ComposerState nothingLoaded;
    // With no schema loaded, the prefix falls back to "xs".
    EXPECT_EQ(nothingLoaded.xsdPrefix(), "xs");
    // An empty prefix gives the bare local name with no colon.
    EXPECT_EQ(ComposerState::xsdQualifiedName("", "string"), "string");
    EXPECT_EQ(ComposerState::xsdQualifiedName("xsd", "string"), "xsd:string");
}

TEST(ComposerNamespaces, TargetNamespacePrefixAndQualifiedNames) {
    struct Case {
        std::string attributes;
        std::optional<std::string> prefix;
    };
    const std::string xs = "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"";
    // A prefix is found only when a named prefix is bound to a non-empty target namespace. An
    // empty namespace or a default binding gives none. A target namespace equal to the XSD
    // namespace also gives none, even though xs is bound to it.
    const std::vector<Case> cases = {
        {xs + " targetNamespace=\"urn:t\" xmlns:tns=\"urn:t\"", "tns"},
        {xs, std::nullopt},
        {xs + " targetNamespace=\"\" xmlns:e=\"\"", std::nullopt},
        {xs + " targetNamespace=\"urn:t\" xmlns=\"urn:t\"", std::nullopt},
        {xs + " targetNamespace=\"http://www.w3.org/2001/XMLSchema\"", std::nullopt},
    };
    for (const auto& testCase : cases) {
        const std::string text = "<xs:schema " + testCase.attributes + "><xs:element name=\"a\"/></xs:schema>";
        LoadedComposer composer(text);
        EXPECT_EQ(composer.state.targetNamespacePrefix(), testCase.prefix) << testCase.attributes;
        // The single global element a, qualified with the expected prefix or left bare.
        const std::string expected = testCase.prefix ? *testCase.prefix + ":a" : "a";
        EXPECT_EQ(composer.state.qualifiedNames(composer.state.globalDefinitions()), std::vector<std::string>{expected});
    }
}

TEST(ComposerNamespaces, ImportedNamesCarryThePrefixTheSchemaDeclaresForTheirNamespace) {
    const std::string text = schemaDocument("<xs:element name=\"local\"/>",
                                            "xmlns:a=\"urn:a\" xmlns=\"urn:d\"");
    ComposerState state;
    state.setSourceText(text);
    auto document = XMLDOMParser::parse(text);
    auto imported = [](const std::string& targetNamespace, const std::string& declarations) {
        return XSDParser::parse("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"" +
                                (targetNamespace.empty() ? "" : " targetNamespace=\"" + targetNamespace + "\"") + ">" +
                                declarations + "</xs:schema>");
    };
    const std::string both = "<xs:element name=\"E\"/><xs:attribute name=\"at\"/>";
    // Five imported schemas each declare E and at, in namespaces that are: bound to a, undeclared
    // in the main schema, the main schema's default, absent, and the XSD namespace itself.
    SchemaEngine::ResolvedSchemaSet set{
        XSDParser::parse(document),
        {{"a", imported("urn:a", both), "urn:a", std::nullopt, "a.xsd"},
         {"undeclared", imported("urn:u", both), "urn:u", std::nullopt, "u.xsd"},
         {"default", imported("urn:d", both), "urn:d", std::nullopt, "d.xsd"},
         {"none", imported("", both), std::nullopt, std::nullopt, "n.xsd"},
         {"xsd", imported("http://www.w3.org/2001/XMLSchema", both), "http://www.w3.org/2001/XMLSchema", std::nullopt,
          "x.xsd"}}};
    state.load(set, document, XSDSchemaNode(document.root));
    using Names = std::vector<std::string>;
    // The undeclared namespace has no prefix (see the importPrefix check below), so its names are
    // not listed; a gives "a:E", and the two bare names come from other groups.
    EXPECT_EQ(state.importedQualifiedNames({SchemaNodeKind::element}), (Names{"a:E", "E", "E"}));
    EXPECT_EQ(state.importedQualifiedNames({SchemaNodeKind::attribute}), (Names{"a:at", "at", "at"}));
    // Names are grouped by imported schema, and within each group they follow the order of the
    // requested kinds.
    EXPECT_EQ(state.importedQualifiedNames({SchemaNodeKind::element, SchemaNodeKind::attribute}),
              (Names{"a:E", "a:at", "E", "at", "E", "at"}));
    // The default namespace maps to the empty prefix, while an undeclared namespace maps to
    // nullopt.
    EXPECT_EQ(ComposerState::importPrefix("urn:d", XSDParser::parse(document).namespaceDeclarations), "");
    EXPECT_EQ(ComposerState::importPrefix("urn:u", XSDParser::parse(document).namespaceDeclarations), std::nullopt);

    ComposerState unloaded;
    EXPECT_TRUE(unloaded.importedQualifiedNames({SchemaNodeKind::element}).empty());
}
