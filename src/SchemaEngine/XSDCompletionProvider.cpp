#include "SchemaEngine/XSDCompletionProvider.h"

#include "SchemaEngine/CompletionSupport.h"
#include "SchemaEngine/QualifiedNames.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_set>

namespace SchemaEngine {

using namespace XMLApiKit;

namespace {

// The prefix every document binds to this namespace without declaring it.
constexpr std::string_view xmlNamespace = "http://www.w3.org/XML/1998/namespace";

bool isAvailable(const XSDElement& declaration, std::int64_t count) {
    auto bound = declaration.maxOccurs.bound();
    return !bound || count < *bound;
}

// Whether a named complex type's content declares an element of this name: its
// compositors, nested sequences and choices, and a complex-content derivation's own
// particles. Group references, wildcards and the inline types of elements are not
// searched.
bool declaresElement(const XSDComplexType& type, const std::string& name) {
    if (!type.content) return false;
    std::vector<const XSDComplexContent*> contents{&*type.content};
    std::vector<const XSDParticle*> particles;
    while (!contents.empty()) {
        const XSDComplexContent* content = contents.back();
        contents.pop_back();
        if (const auto* list = content->particles()) {
            for (const auto& particle : *list) particles.push_back(&particle);
        } else if (const auto* derivation = content->asComplexContent()) {
            if (derivation->content) contents.push_back(&*derivation->content);
        }
        while (!particles.empty()) {
            const XSDParticle* particle = particles.back();
            particles.pop_back();
            if (const auto* element = particle->asElement()) {
                if (element->name == name) return true;
            } else if (const auto* compositor = particle->asCompositor()) {
                for (const auto& nested : compositor->particles) particles.push_back(&nested);
            }
        }
    }
    return false;
}

// Whether a named complex type declares an attribute of this name itself, directly or
// in its simple-content or complex-content derivation; attribute groups are not
// searched.
bool declaresAttribute(const XSDComplexType& type, const std::string& name) {
    auto named = [&](const std::vector<XSDAttribute>& attributes) {
        return std::any_of(attributes.begin(), attributes.end(),
                           [&](const XSDAttribute& attribute) { return attribute.name == name; });
    };
    if (named(type.attributes)) return true;
    if (!type.content) return false;
    if (const auto* simple = type.content->asSimpleContent()) return named(simple->attributes);
    if (const auto* complex = type.content->asComplexContent()) return named(complex->attributes);
    return false;
}

template <class Predicate>
bool anyNamedComplexType(const XMLSchema& schema, Predicate predicate) {
    return std::any_of(schema.types.begin(), schema.types.end(), [&](const XSDType& type) {
        const auto* complex = type.asComplex();
        return complex && complex->name && predicate(*complex);
    });
}

} // namespace

// What one request works with: the context, the lookup, the schema list and the
// namespace declarations in force.
class XSDCompletionProvider::Request {
public:
    Request(const XSDCompletionProvider& provider, const CompletionContext& context)
        : context_(context), resolver_(provider.resolver()),
          multi_(std::get_if<MultiSchemaTypeResolver>(&provider.resolver_)),
          declarations_(context.documentNamespaceDeclarations.empty()
                            ? provider.primarySchema().namespaceDeclarations
                            : context.documentNamespaceDeclarations) {
        schemas_.push_back(&provider.primarySchema());
        if (const auto* set = provider.schemaSet())
            for (const auto& imported : set->imported) schemas_.push_back(&imported.schema);
    }

    std::vector<CompletionItem> elementCompletions() const {
        if (!context_.parentElementName) {
            // Root candidates are proposed as the model names them.
            std::vector<CompletionItem> items;
            for (const auto& declaration : resolver_.globalElements())
                addElementItem(items, declaration, declaration.name);
            return items;
        }
        auto parent = contextElement();
        if (!parent) return {};
        std::vector<CompletionItem> items;
        for (const auto& candidate : candidates(*parent))
            addElementItem(items, candidate, qualifiedElementName(candidate));
        return items;
    }

    std::vector<CompletionItem> attributeCompletions() const {
        auto element = contextElement();
        if (!element) return {};
        std::unordered_set<std::string_view> existing;
        for (const auto& name : context_.existingAttributes) existing.insert(localPart(name));
        const auto typed = localPart(context_.prefix);
        std::vector<XSDAttribute> kept;
        for (auto& attribute : resolver_.attributes(*element)) {
            // A reference is named by its ref text; its local part is what an instance
            // writes after whatever prefix it uses.
            const auto name = localPart(attribute.name);
            if (existing.contains(name) || attribute.use == XSDAttributeUse::prohibited) continue;
            if (!name.starts_with(typed)) continue;
            kept.push_back(std::move(attribute));
        }
        CompletionSupport::sortRequiredFirst(
            kept, [](const XSDAttribute& attribute) { return attribute.use == XSDAttributeUse::required; },
            [](const XSDAttribute& attribute) -> const std::string& { return attribute.name; });
        std::vector<CompletionItem> items;
        items.reserve(kept.size());
        for (const auto& attribute : kept)
            items.push_back(CompletionSupport::attributeItem(qualifiedAttributeName(attribute), attributeDetail(attribute),
                                                             attributeDocumentation(attribute)));
        return items;
    }

    std::vector<CompletionItem> attributeValueCompletions() const {
        auto element = contextElement();
        if (!element) return {};
        const auto& wanted = context_.kind.valueAttributeName();
        auto attributes = resolver_.attributes(*element);
        auto attribute = std::find_if(attributes.begin(), attributes.end(),
                                      [&](const XSDAttribute& candidate) { return candidate.name == wanted; });
        if (attribute == attributes.end()) return {};
        auto values = resolver_.allowedValues(*attribute);
        std::erase_if(values, [&](const std::string& value) { return !value.starts_with(context_.prefix); });
        return CompletionSupport::valueItems(values);
    }

private:
    // The declaration of the element the proposals belong to: by its path, else as a
    // global element, else as a declaration anywhere in the schemas.
    std::optional<XSDElement> contextElement() const {
        if (!context_.parentElementName) return std::nullopt;
        const std::string name(localPart(*context_.parentElementName));
        std::vector<std::string> path;
        for (const auto& open : context_.elementPath) path.emplace_back(localPart(open));
        path.push_back(name);
        if (auto found = resolver_.elementAtPath(path)) return found;
        if (auto found = resolver_.element(name)) return found;
        return resolver_.findElement(name);
    }

    std::vector<XSDElement> candidates(const XSDElement& parent) const {
        auto children = resolver_.childElements(parent);
        if (resolver_.allowsAnyElement(parent)) {
            // A wildcard also admits the global elements of every imported schema.
            if (!multi_) return children;
            std::unordered_set<std::string> declared;
            for (const auto& child : children) declared.insert(child.name);
            for (const auto& space : multi_->importedResolvers())
                for (const auto& resolver : space.resolvers)
                    for (const auto& global : resolver.schema().elements)
                        if (!declared.contains(global.name)) children.push_back(global);
            return children;
        }
        auto model = resolver_.contentModel(parent);
        if (!model) return children;
        switch (model->kind) {
        case ContentModelKind::Kind::choice: return std::move(model->elements);
        case ContentModelKind::Kind::all: {
            auto counts = siblingCounts();
            std::vector<XSDElement> open;
            for (auto& declaration : model->elements)
                if (isAvailable(declaration, counts[std::string(localPart(declaration.name))]))
                    open.push_back(std::move(declaration));
            return open;
        }
        case ContentModelKind::Kind::sequence: return sequenceWalk(model->elements);
        }
        return children;
    }

    std::map<std::string, std::int64_t> siblingCounts() const {
        std::map<std::string, std::int64_t> counts;
        for (const auto& sibling : context_.existingSiblings) ++counts[std::string(localPart(sibling))];
        return counts;
    }

    // Follows the siblings already written through the sequence, then proposes what
    // may come next: each declaration that can still occur, up to the first one that
    // must still occur.
    std::vector<XSDElement> sequenceWalk(const std::vector<XSDElement>& sequence) const {
        std::vector<XSDElement> result;
        if (sequence.empty()) return result;
        std::size_t position = 0;
        std::vector<std::int64_t> counts(sequence.size(), 0);
        for (const auto& written : context_.existingSiblings) {
            const auto sibling = localPart(written);
            std::size_t j = position;
            while (j < sequence.size() && localPart(sequence[j].name) != sibling) ++j;
            if (j >= sequence.size()) continue; // not declared from here on: ignored
            ++counts[j];
            auto bound = sequence[j].maxOccurs.bound();
            position = bound && counts[j] >= *bound ? j + 1 : j;
        }
        std::unordered_set<std::string> proposed;
        for (std::size_t j = position; j < sequence.size(); ++j) {
            const auto& declaration = sequence[j];
            if (!isAvailable(declaration, counts[j])) continue; // exhausted: never stops the walk
            if (proposed.insert(declaration.name).second) result.push_back(declaration);
            // Only a declaration that still lacks occurrences must come before the rest.
            if (counts[j] < declaration.minOccurs) break;
        }
        return result;
    }

    void addElementItem(std::vector<CompletionItem>& items, const XSDElement& declaration, std::string label) const {
        if (!label.starts_with(context_.prefix)) return;
        std::optional<std::string> detail;
        if (declaration.type)
            if (const auto* named = declaration.type->asNamed()) detail = *named;
        std::vector<std::string> required;
        for (const auto& attribute : resolver_.attributes(declaration))
            if (attribute.use == XSDAttributeUse::required) required.push_back(qualifiedAttributeName(attribute));
        auto documentation = declaration.annotation;
        if (!documentation && declaration.ref)
            if (auto global = resolver_.element(declaration.name)) documentation = global->annotation;
        items.push_back({.label = label,
                         .kind = CompletionItem::Kind::element,
                         .insertText = label,
                         .detail = std::move(detail),
                         .requiredAttributes = std::move(required),
                         .documentation = std::move(documentation)});
    }

    std::string qualifiedElementName(const XSDElement& declaration) const {
        return qualifiedDeclarationName(declaration, &TypeResolving::element, &XMLSchema::elements,
                                        &XMLSchema::elementFormDefault, declaresElement, true);
    }

    std::string qualifiedAttributeName(const XSDAttribute& attribute) const {
        return qualifiedDeclarationName(attribute, &TypeResolving::attribute, &XMLSchema::attributes,
                                        &XMLSchema::attributeFormDefault, declaresAttribute, false);
    }

    // A reference names a global declaration, which always belongs to its schema's
    // namespace: it is spelled as that global's local name with the prefix bound to
    // the namespace, or as the schema writes it when it resolves nowhere. Any other
    // declaration is qualified when its form (or its declaring schema's default) says so.
    template <class Declaration, class DeclaredIn>
    std::string qualifiedDeclarationName(const Declaration& declaration,
                                         std::optional<Declaration> (TypeResolving::*lookUpGlobal)(std::string_view) const,
                                         std::vector<Declaration> XMLSchema::*globals,
                                         std::optional<FormQualification> XMLSchema::*formDefault,
                                         DeclaredIn declaredIn, bool isElement) const {
        if (declaration.ref) {
            auto global = (resolver_.*lookUpGlobal)(*declaration.ref);
            const auto* schema = global ? schemaDeclaringGlobal(globals, *global) : nullptr;
            return schema ? qualifiedName(global->name, schema->targetNamespace, isElement) : *declaration.ref;
        }
        const XMLSchema& schema = declaringSchema(globals, declaration, declaredIn);
        auto form = declaration.form ? declaration.form : schema.*formDefault;
        return qualifiedName(declaration.name,
                             form == FormQualification::qualified ? schema.targetNamespace : std::nullopt, isElement);
    }

    // The name spelled for a namespace: bare without one; bare for an element of the
    // default namespace; otherwise with a prefix the declarations in force bind to it
    // ("xml" is always bound), bare when none does. An unprefixed attribute is in no
    // namespace, so an attribute always takes a prefix.
    std::string qualifiedName(const std::string& name, const std::optional<std::string>& namespaceName,
                              bool isElement) const {
        if (!namespaceName) return name;
        if (isElement) {
            if (const auto* defaultNamespace = declarations_.find(""); defaultNamespace && *defaultNamespace == *namespaceName)
                return name;
        }
        for (const auto& [prefix, uri] : declarations_)
            if (!prefix.empty() && uri == *namespaceName) return prefix + ":" + name;
        if (*namespaceName == xmlNamespace) return "xml:" + name;
        return name;
    }

    template <class Declaration>
    const XMLSchema* schemaDeclaringGlobal(std::vector<Declaration> XMLSchema::*globals,
                                           const Declaration& declaration) const {
        for (const auto* schema : schemas_) {
            const auto& list = schema->*globals;
            if (std::any_of(list.begin(), list.end(), [&](const Declaration& global) {
                    return global.name == declaration.name && global.sourceRange == declaration.sourceRange;
                }))
                return schema;
        }
        return nullptr;
    }

    // The schema a declaration comes from: the one holding it as a global, else the
    // first whose named complex types declare that name, else the primary.
    template <class Declaration, class DeclaredIn>
    const XMLSchema& declaringSchema(std::vector<Declaration> XMLSchema::*globals, const Declaration& declaration,
                                     DeclaredIn declaredIn) const {
        if (const auto* schema = schemaDeclaringGlobal(globals, declaration)) return *schema;
        for (const auto* schema : schemas_)
            if (anyNamedComplexType(*schema, [&](const XSDComplexType& type) { return declaredIn(type, declaration.name); }))
                return *schema;
        return *schemas_.front();
    }

    static std::optional<std::string> attributeDetail(const XSDAttribute& attribute) {
        std::optional<std::string> typeName;
        if (attribute.type)
            if (const auto* named = attribute.type->asNamed()) typeName = *named;
        return CompletionSupport::joinedDetail(
            {attribute.use == XSDAttributeUse::required ? std::optional<std::string>("required") : std::nullopt,
             typeName, attribute.defaultValue ? std::optional("default: " + *attribute.defaultValue) : std::nullopt});
    }

    // A reference without its own documentation shows the referenced global's.
    std::optional<std::string> attributeDocumentation(const XSDAttribute& attribute) const {
        if (attribute.annotation || !attribute.ref) return attribute.annotation;
        auto global = resolver_.attribute(*attribute.ref);
        return global ? global->annotation : std::nullopt;
    }

    const CompletionContext& context_;
    const TypeResolving& resolver_;
    const MultiSchemaTypeResolver* multi_;
    const StringDictionary& declarations_;
    std::vector<const XMLSchema*> schemas_;
};

XSDCompletionProvider::XSDCompletionProvider(ResolvedSchemaSet schemaSet, StringDictionary documentNamespaceDeclarations)
    : resolver_(std::in_place_type<MultiSchemaTypeResolver>, std::move(schemaSet),
                std::move(documentNamespaceDeclarations)) {}

XSDCompletionProvider::XSDCompletionProvider(XMLSchema schema)
    : resolver_(std::in_place_type<XSDTypeResolver>, std::move(schema)) {}

const TypeResolving& XSDCompletionProvider::resolver() const {
    return std::visit([](const auto& resolver) -> const TypeResolving& { return resolver; }, resolver_);
}

const ResolvedSchemaSet* XSDCompletionProvider::schemaSet() const {
    const auto* multi = std::get_if<MultiSchemaTypeResolver>(&resolver_);
    return multi ? &multi->schemaSet() : nullptr;
}

const XMLSchema& XSDCompletionProvider::primarySchema() const {
    if (const auto* set = schemaSet()) return set->primary;
    return std::get<XSDTypeResolver>(resolver_).schema();
}

std::vector<CompletionItem> XSDCompletionProvider::completions(const CompletionContext& context,
                                                               const Platform::CancellationToken&) const {
    const Request request(*this, context);
    switch (context.kind.kind()) {
    case CompletionContext::Kind::Case::elementName: return request.elementCompletions();
    case CompletionContext::Kind::Case::attributeName: return request.attributeCompletions();
    case CompletionContext::Kind::Case::attributeValue: return request.attributeValueCompletions();
    case CompletionContext::Kind::Case::text: break;
    }
    return {};
}

} // namespace SchemaEngine
