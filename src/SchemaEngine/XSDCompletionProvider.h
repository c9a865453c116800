#pragma once

#include "SchemaEngine/CompletionProvider.h"
#include "SchemaEngine/MultiSchemaTypeResolver.h"
#include "SchemaEngine/ResolvedSchemaSet.h"
#include "SchemaEngine/TypeResolving.h"
#include "SchemaEngine/XSDTypeResolver.h"

#include "XMLApiKit/StringDictionary.h"
#include "XMLApiKit/XMLSchema.h"

#include <variant>

namespace SchemaEngine {

// Proposals from a document's XSD schemas: the element names the parent's content
// model allows after the children already written, the attributes of the start tag's
// element and the values its type enumerates. Every question goes to the type lookup;
// the schema records are read only to spell names (namespace qualification) and to
// find documentation.
//
// Proposals keep the order in which the schema yields them; only attributes are
// sorted (required first, then by name). Names are spelled with the prefix that the
// document's own declarations bind to the declaring schema's namespace (the primary
// schema's declarations when the document has none), bare when that is the default
// namespace. Element and value proposals that do not begin with the typed prefix are
// left out.
class XSDCompletionProvider final : public CompletionProvider {
public:
    // Over a schema set; `documentNamespaceDeclarations` tells the lookup which
    // imported schemas a prefixed name points to.
    explicit XSDCompletionProvider(ResolvedSchemaSet schemaSet,
                                   XMLApiKit::StringDictionary documentNamespaceDeclarations = {});
    // Over one schema alone.
    explicit XSDCompletionProvider(XMLApiKit::XMLSchema schema);

    const TypeResolving& resolver() const;
    // The set the provider was made over; null when it was made over one schema.
    const ResolvedSchemaSet* schemaSet() const;
    // The set's primary schema, or the one schema.
    const XMLApiKit::XMLSchema& primarySchema() const;

    std::vector<CompletionItem> completions(const CompletionContext& context,
                                            const Platform::CancellationToken& cancellation) const override;

private:
    class Request;

    std::variant<XSDTypeResolver, MultiSchemaTypeResolver> resolver_;
};

} // namespace SchemaEngine
