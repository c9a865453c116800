#pragma once

#include "SchemaEngine/CompletionProvider.h"

#include "XMLApiKit/DTDModel.h"

namespace SchemaEngine {

// Proposals from a document's DTD: element names from the parent's content model (or
// every declared element at document level and under ANY), attribute names from the
// parent's first attribute-list declaration, and the values of enumerated and
// NOTATION attributes.
//
// A DTD knows no namespaces, so names compare exactly as written. Element proposals
// follow the declarations and ignore occurrence marks and the children already
// written; only attribute proposals are sorted (required first, then by name). Names
// that do not begin with the typed prefix are left out.
class DTDCompletionProvider final : public CompletionProvider {
public:
    explicit DTDCompletionProvider(XMLApiKit::DTDModel dtd) : dtd_(std::move(dtd)) {}

    const XMLApiKit::DTDModel& dtd() const { return dtd_; }

    std::vector<CompletionItem> completions(const CompletionContext& context,
                                            const Platform::CancellationToken& cancellation) const override;

private:
    std::vector<CompletionItem> elementCompletions(const CompletionContext& context) const;
    std::vector<CompletionItem> attributeCompletions(const CompletionContext& context) const;
    std::vector<CompletionItem> attributeValueCompletions(const CompletionContext& context) const;

    const XMLApiKit::DTDAttributeListDeclaration* attributeList(const std::string& elementName) const;
    std::vector<std::string> allDeclaredNames() const;

    XMLApiKit::DTDModel dtd_;
};

} // namespace SchemaEngine
