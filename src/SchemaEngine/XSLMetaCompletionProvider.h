#pragma once

#include "SchemaEngine/CompletionProvider.h"
#include "SchemaEngine/VocabularyCompletion.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace SchemaEngine {

// Proposals for editing an XSLT 1.0 stylesheet: the stylesheet root, the top-level
// elements under it, the instructions inside templates and other instructions (also
// inside literal result elements), each XSLT element's attributes and the fixed values
// of enumerated attributes.
//
// Works from fixed tables only. Every candidate is returned: filtering by what was
// typed is the engine's ranking. Only the local name of a parent element counts.
class XSLMetaCompletionProvider final : public CompletionProvider {
public:
    using ElementDef = VocabularyCompletion::ElementDef;
    using AttributeDef = VocabularyCompletion::AttributeDef;

    static constexpr std::string_view namespaceName = "http://www.w3.org/1999/XSL/Transform";

    // `prefix` is the one the document binds to the XSLT namespace, without the
    // colon; element proposals carry it.
    explicit XSLMetaCompletionProvider(std::string prefix) : prefix_(std::move(prefix)) {}

    const std::string& prefix() const { return prefix_; }

    std::vector<CompletionItem> completions(const CompletionContext& context,
                                            const Platform::CancellationToken& cancellation) const override;

    static const std::vector<ElementDef>& topLevelElements();
    static const std::vector<ElementDef>& instructionElements();
    static const std::vector<ElementDef>& chooseElements();
    static const std::vector<ElementDef>& attributeSetElements();
    // The elements proposed under a parent of this local name.
    static const std::vector<ElementDef>& childElements(std::string_view parentLocalName);
    static const std::unordered_map<std::string, std::vector<AttributeDef>>& attributeTable();
    static const std::unordered_map<std::string, std::vector<std::string>>& enumeratedAttributeValues();

private:
    std::string prefix_;
};

} // namespace SchemaEngine
