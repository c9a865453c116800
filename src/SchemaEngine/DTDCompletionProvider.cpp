/*
 * Answers completion requests from one DTD model by dispatching on the caret's context to element,
 * attribute-name or attribute-value proposals; text contexts get none, and the cancellation token
 * is never read. Element names come from the parent element's declaration, found by exact name,
 * while attribute names and values come from the first attribute-list declaration for the parent.
 * Each kind narrows its names with a case-sensitive starts_with test against the typed prefix, so
 * an empty prefix keeps them all.
 */
#include "SchemaEngine/DTDCompletionProvider.h"

#include "SchemaEngine/CompletionSupport.h"

#include <algorithm>

namespace SchemaEngine {

namespace {

using XMLApiKit::DTDAttributeDeclaration;
using XMLApiKit::DTDAttributeDefault;
using XMLApiKit::DTDAttributeType;
using XMLApiKit::DTDContentModel;
using XMLApiKit::DTDContentParticle;

// Every element name of a particle, depth first in written order, through sequences
// and choices alike; a name written twice is listed twice.
std::vector<std::string> particleNames(const DTDContentParticle& root) {
    // Walks with an explicit stack instead of recursion; for (a, (b|c), d) it yields a, b, c, d.
    std::vector<std::string> names;
    std::vector<const DTDContentParticle*> stack{&root};
    while (!stack.empty()) {
        const DTDContentParticle* particle = stack.back();
        stack.pop_back();
        // An element leaf gives its name and ends that branch; only sequences and choices are
        // opened further.
        if (particle->kind == DTDContentParticle::Kind::element) {
            names.push_back(particle->name);
            continue;
        }
        // Members are pushed last to first so the first member is popped first, keeping written
        // order.
        for (auto member = particle->members.rbegin(); member != particle->members.rend(); ++member)
            stack.push_back(&*member);
    }
    return names;
}

// Only these four type kinds add a part to the detail; any other kind, NOTATION included, adds
// none.
std::optional<std::string> typeDetail(const DTDAttributeType& type) {
    switch (type.kind) {
    case DTDAttributeType::Kind::cdata: return "CDATA";
    case DTDAttributeType::Kind::id: return "ID";
    case DTDAttributeType::Kind::idref: return "IDREF";
    case DTDAttributeType::Kind::enumeration: return "enum";
    default: return std::nullopt;
    }
}

// Unlike the schema's, a DTD attribute's detail is always there, empty when nothing
// is worth saying.
std::string attributeDetail(const DTDAttributeDeclaration& attribute) {
    const auto& defaultDecl = attribute.defaultDecl;
    // Parts appear in this order, so a required CDATA attribute reads "required · CDATA" and an
    // enumeration with default x reads "enum · default: x".
    auto detail = CompletionSupport::joinedDetail(
        {defaultDecl.kind == DTDAttributeDefault::Kind::required ? std::optional<std::string>("required") : std::nullopt,
         typeDetail(attribute.type),
         defaultDecl.kind == DTDAttributeDefault::Kind::defaultValue ? std::optional("default: " + defaultDecl.value)
                                                                    : std::nullopt});
    return detail.value_or("");
}

bool isRequired(const DTDAttributeDeclaration& attribute) {
    return attribute.defaultDecl.kind == DTDAttributeDefault::Kind::required;
}

} // namespace

std::vector<CompletionItem> DTDCompletionProvider::completions(const CompletionContext& context,
                                                               const Platform::CancellationToken&) const {
    // Text contexts fall through to the empty list below.
    switch (context.kind.kind()) {
    case CompletionContext::Kind::Case::elementName: return elementCompletions(context);
    case CompletionContext::Kind::Case::attributeName: return attributeCompletions(context);
    case CompletionContext::Kind::Case::attributeValue: return attributeValueCompletions(context);
    case CompletionContext::Kind::Case::text: break;
    }
    return {};
}

// Declared order, without prefix filtering; the callers filter afterwards.
std::vector<std::string> DTDCompletionProvider::allDeclaredNames() const {
    std::vector<std::string> names;
    names.reserve(dtd_.elements.size());
    for (const auto& element : dtd_.elements) names.push_back(element.name);
    return names;
}

const XMLApiKit::DTDAttributeListDeclaration* DTDCompletionProvider::attributeList(const std::string& elementName) const {
    // Only the first list of an element counts; later ones are not consulted.
    auto list = std::find_if(dtd_.attributes.begin(), dtd_.attributes.end(),
                             [&](const auto& declaration) { return declaration.elementName == elementName; });
    // The pointer refers into dtd_, so it stays valid only as long as this provider does.
    return list == dtd_.attributes.end() ? nullptr : &*list;
}

std::vector<CompletionItem> DTDCompletionProvider::elementCompletions(const CompletionContext& context) const {
    std::vector<std::string> names;
    // At document level, with no parent, every declared element is proposed.
    if (!context.parentElementName) {
        names = allDeclaredNames();
    } else {
        auto parent = std::find_if(dtd_.elements.begin(), dtd_.elements.end(),
                                   [&](const auto& element) { return element.name == *context.parentElementName; });
        // A parent with no element declaration gets no proposals, not every name.
        if (parent == dtd_.elements.end()) return {};
        const DTDContentModel& model = parent->contentModel;
        switch (model.kind) {
        // Mixed content proposes its listed names, children content every name in its particles,
        // ANY every declared element, and EMPTY nothing.
        case DTDContentModel::Kind::mixed: names = model.mixedNames; break;
        case DTDContentModel::Kind::children: names = particleNames(model.particle); break;
        case DTDContentModel::Kind::any: names = allDeclaredNames(); break;
        case DTDContentModel::Kind::empty: break;
        }
    }
    std::vector<CompletionItem> items;
    for (auto& name : names) {
        // Names listed twice in a content model stay twice in the result.
        if (!name.starts_with(context.prefix)) continue;
        items.push_back({.label = name, .kind = CompletionItem::Kind::element, .insertText = name});
    }
    return items;
}

std::vector<CompletionItem> DTDCompletionProvider::attributeCompletions(const CompletionContext& context) const {
    // Attribute names need the element they belong to; without a parent there is nothing to
    // propose.
    if (!context.parentElementName) return {};
    const auto* list = attributeList(*context.parentElementName);
    if (!list) return {};
    std::vector<DTDAttributeDeclaration> kept;
    for (const auto& attribute : list->attributes) {
        const auto& existing = context.existingAttributes;
        // Attributes already written on the element are skipped, compared by exact name.
        if (std::find(existing.begin(), existing.end(), attribute.name) != existing.end()) continue;
        if (!attribute.name.starts_with(context.prefix)) continue;
        kept.push_back(attribute);
    }
    // Sorted after filtering, so only the kept declarations are ordered; the stable sort keeps
    // declaration order among equal names.
    CompletionSupport::sortRequiredFirst(kept, isRequired, [](const auto& attribute) -> const std::string& { return attribute.name; });
    std::vector<CompletionItem> items;
    items.reserve(kept.size());
    // The detail passed is always a present string, possibly empty.
    for (const auto& attribute : kept) items.push_back(CompletionSupport::attributeItem(attribute.name, attributeDetail(attribute)));
    return items;
}

std::vector<CompletionItem> DTDCompletionProvider::attributeValueCompletions(const CompletionContext& context) const {
    if (!context.parentElementName) return {};
    const auto* list = attributeList(*context.parentElementName);
    if (!list) return {};
    // The name of the attribute whose value is being typed.
    const auto& wanted = context.kind.valueAttributeName();
    // Only the first declaration of that name in the list is used.
    auto attribute = std::find_if(list->attributes.begin(), list->attributes.end(),
                                  [&](const auto& declaration) { return declaration.name == wanted; });
    if (attribute == list->attributes.end()) return {};
    const auto& type = attribute->type;
    // Only enumerated and NOTATION types carry a value list; any other type proposes nothing.
    if (type.kind != DTDAttributeType::Kind::enumeration && type.kind != DTDAttributeType::Kind::notation) return {};
    std::vector<std::string> values;
    // Values keep their declared order; those not starting with the prefix are dropped.
    std::copy_if(type.values.begin(), type.values.end(), std::back_inserter(values),
                 [&](const std::string& value) { return value.starts_with(context.prefix); });
    // Value items get no detail.
    return CompletionSupport::valueItems(values);
}

} // namespace SchemaEngine
