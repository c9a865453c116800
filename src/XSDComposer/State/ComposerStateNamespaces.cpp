// The prefixes under which the composer writes and offers qualified names.
#include "XSDComposer/State/ComposerState.h"

#include "XMLApiKit/XSDNodeSupport.h"
#include "XMLApiKit/XSDSyntax.h"

namespace XSDComposer {

using namespace XMLApiKit;

std::string ComposerState::xsdPrefix(const XMLElement& schemaElement) {
    // A schema that writes its XML Schema names without a prefix (the namespace being
    // its default one) gets new names without one too: "xs:" would be undeclared there.
    return schemaXSDPrefix(schemaElement);
}

std::string ComposerState::xsdPrefix() const { return schemaNode_ ? xsdPrefix(*schemaNode_->element()) : "xs"; }

std::string ComposerState::xsdQualifiedName(std::string_view prefix, std::string_view localName) {
    return xsdName(prefix, localName);
}

std::optional<std::string> ComposerState::targetNamespacePrefix() const {
    if (!schema_ || !schema_->targetNamespace || schema_->targetNamespace->empty()) return std::nullopt;
    const std::string& target = *schema_->targetNamespace;
    for (const auto& [prefix, namespaceName] : schema_->namespaceDeclarations)
        if (namespaceName == target && namespaceName != xsdNamespace && !prefix.empty()) return prefix;
    return std::nullopt;
}

std::vector<std::string> ComposerState::qualifiedNames(const std::vector<SchemaNodeRef>& nodes) const {
    const auto prefix = targetNamespacePrefix();
    std::vector<std::string> names;
    names.reserve(nodes.size());
    for (const auto& node : nodes) names.push_back(prefix ? *prefix + ":" + node->name() : node->name());
    return names;
}

std::optional<std::string> ComposerState::importPrefix(std::string_view namespaceName,
                                                       const StringDictionary& declarations) {
    for (const auto& [prefix, declared] : declarations)
        if (declared == namespaceName && declared != xsdNamespace) return prefix;
    return std::nullopt;
}

std::vector<std::string> ComposerState::importedQualifiedNames(const std::set<SchemaNodeKind::Kind>& kinds) const {
    std::vector<std::string> names;
    if (!schema_) return names;
    for (const auto& group : importedDefinitionGroups_) {
        std::string prefix;
        if (group.namespaceName && !group.namespaceName->empty()) {
            auto declared = importPrefix(*group.namespaceName, schema_->namespaceDeclarations);
            if (!declared) continue; // the schema cannot name what it does not declare
            prefix = *declared;
        }
        for (const auto& node : group.definitions)
            if (kinds.contains(node->kind().kind())) names.push_back(prefix.empty() ? node->name() : prefix + ":" + node->name());
    }
    return names;
}

} // namespace XSDComposer
