#include "SchemaEngine/TypeResolving.h"

#include "SchemaEngine/QualifiedNames.h"

#include <charconv>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace SchemaEngine {

using namespace XMLApiKit;

namespace {

// Which side of a complex-content derivation comes first. Child lists put a type's
// own elements before its base's; content models put the base's first, because
// completion walks them in the order an instance writes them.
enum class InheritanceOrder { ownFirst, baseFirst };

// Local parts of base type names; two types of different namespaces with the same
// local part count as one. The views point into type records the walk keeps alive.
using BaseNames = std::unordered_set<std::string_view>;

// Gathers the element declarations of a content model, flattening group references
// and nested compositors. It works from an explicit stack, so neither long derivation
// chains nor long chains of groups can exhaust the call stack. The base names entered
// along the current path are left again when their part of the walk is done, so a
// base type already on the path is not followed again, which ends derivation cycles.
//
// Each group is expanded once per walk. A group reached again (beside itself, or
// inside itself) adds no second copy of its elements: groups that reference the next
// one twice would otherwise make the list, and the work, double with every level. What
// such a repeated reach can still change is how often the elements may occur: when it
// sits in a repeating compositor, the elements the group listed the first time take
// the looser of their bound and the compositor's.
class ElementWalk {
public:
    ElementWalk(const TypeResolving& resolver, InheritanceOrder order, BaseNames bases = {})
        : resolver_(resolver), order_(order), bases_(std::move(bases)) {}

    std::vector<XSDElement> walk(const XSDComplexContent& content) {
        steps_.push_back(WalkContent{&content});
        return run();
    }

    std::vector<XSDElement> walk(const std::vector<XSDParticle>& particles) {
        pushParticles(particles);
        return run();
    }

private:
    struct WalkContent { const XSDComplexContent* content; };
    struct WalkParticle { const XSDParticle* particle; };
    struct FollowBase { const std::string* base; };
    struct LeaveBase { std::string_view localPart; };
    struct LeaveGroup { std::size_t group; };
    // Ends a nested compositor whose elements start at `start` of the output and whose
    // repeated group reaches start at `repeatsStart` of repeatedReaches_.
    struct CloseCompositor { std::size_t start; std::size_t repeatsStart; XSDOccurrence maxOccurs; };
    using Step = std::variant<WalkContent, WalkParticle, FollowBase, LeaveBase, LeaveGroup, CloseCompositor>;

    // One group's first expansion: its elements are elements_[start, end), and the
    // groups it reached again while it was being expanded contributed elements listed
    // elsewhere.
    struct Expansion {
        std::size_t start;
        std::optional<std::size_t> end; // absent while the group is being expanded
        std::vector<std::size_t> repeatsInside;
    };

    std::vector<XSDElement> run() {
        while (!steps_.empty()) {
            Step step = steps_.back();
            steps_.pop_back();
            std::visit([this](const auto& s) { perform(s); }, step);
        }
        return std::move(elements_);
    }

    // Pushed last to first, so the first particle is taken first.
    void pushParticles(const std::vector<XSDParticle>& particles) {
        for (auto it = particles.rbegin(); it != particles.rend(); ++it) steps_.push_back(WalkParticle{&*it});
    }

    void perform(const WalkContent& step) {
        const XSDComplexContent& content = *step.content;
        if (const auto* particles = content.particles()) {
            pushParticles(*particles);
            return;
        }
        const auto* derivation = content.asComplexContent();
        if (!derivation) return; // simple content has no elements
        const XSDComplexContent* own = derivation->content ? &*derivation->content : nullptr;
        if (order_ == InheritanceOrder::ownFirst) {
            steps_.push_back(FollowBase{&derivation->base});
            if (own) steps_.push_back(WalkContent{own});
        } else {
            if (own) steps_.push_back(WalkContent{own});
            steps_.push_back(FollowBase{&derivation->base});
        }
    }

    void perform(const FollowBase& step) {
        const std::string_view base = localPart(*step.base);
        if (bases_.contains(base)) return;
        auto type = resolver_.type(*step.base);
        if (!type || !type->asComplex() || !type->asComplex()->content) return;
        const XSDComplexContent& content = *heldTypes_.emplace_back(std::move(*type)).asComplex()->content;
        bases_.insert(base);
        steps_.push_back(LeaveBase{base});
        steps_.push_back(WalkContent{&content});
    }

    void perform(const WalkParticle& step) {
        const XSDParticle& particle = *step.particle;
        switch (particle.kind()) {
        case XSDParticle::Kind::element:
            elements_.push_back(*particle.asElement());
            break;
        case XSDParticle::Kind::group:
            enterGroup(particle.asGroup()->ref);
            break;
        case XSDParticle::Kind::sequence:
        case XSDParticle::Kind::choice: {
            const auto& compositor = *particle.asCompositor();
            steps_.push_back(CloseCompositor{elements_.size(), repeatedReaches_.size(), compositor.maxOccurs});
            pushParticles(compositor.particles);
            break;
        }
        case XSDParticle::Kind::any:
            break;
        }
    }

    // A group is known by its declaration, not its name, so groups of different
    // namespaces that share a local name are told apart. Its occurrence bounds are not
    // applied to what it contributes.
    void enterGroup(const std::string& ref) {
        auto found = resolver_.group(ref);
        if (!found) return;
        const void* identity = declarationIdentity(found->content);
        const auto [entry, isNew] = expansionOf_.try_emplace(identity, expansions_.size());
        if (!isNew) {
            repeatedReaches_.push_back(entry->second);
            if (!openGroups_.empty()) expansions_[openGroups_.back()].repeatsInside.push_back(entry->second);
            return;
        }
        const XSDGroup& group = heldGroups_.emplace_back(std::move(*found));
        expansions_.push_back(Expansion{elements_.size(), std::nullopt, {}});
        openGroups_.push_back(entry->second);
        steps_.push_back(LeaveGroup{entry->second});
        steps_.push_back(WalkContent{&group.content});
    }

    // The content's shared payload, which every copy of the declaration refers to.
    static const void* declarationIdentity(const XSDComplexContent& content) {
        if (const auto* particles = content.particles()) return particles;
        if (const auto* simple = content.asSimpleContent()) return simple;
        return content.asComplexContent();
    }

    void perform(const LeaveBase& step) { bases_.erase(step.localPart); }
    void perform(const LeaveGroup& step) {
        expansions_[step.group].end = elements_.size();
        openGroups_.pop_back();
    }

    // A compositor that may repeat lets every element inside it repeat as often; its
    // minOccurs is never applied.
    void perform(const CloseCompositor& step) {
        const auto bound = step.maxOccurs.bound();
        if (bound && *bound <= 1) return;
        for (std::size_t i = step.start; i < elements_.size(); ++i) elements_[i].maxOccurs = step.maxOccurs;
        for (std::size_t i = step.repeatsStart; i < repeatedReaches_.size(); ++i)
            loosen(repeatedReaches_[i], step.maxOccurs);
    }

    // The elements a group listed, and those of the groups it reached again, may occur
    // as often as `maxOccurs` allows when that is more than they already may.
    void loosen(std::size_t group, XSDOccurrence maxOccurs) {
        std::unordered_set<std::size_t> seen;
        std::vector<std::size_t> pending{group};
        while (!pending.empty()) {
            const std::size_t current = pending.back();
            pending.pop_back();
            if (!seen.insert(current).second) continue;
            const Expansion& expansion = expansions_[current];
            for (std::size_t i = expansion.start; i < expansion.end.value_or(elements_.size()); ++i)
                elements_[i].maxOccurs = looser(elements_[i].maxOccurs, maxOccurs);
            pending.insert(pending.end(), expansion.repeatsInside.begin(), expansion.repeatsInside.end());
        }
    }

    static XSDOccurrence looser(XSDOccurrence a, XSDOccurrence b) {
        if (a.isUnbounded() || b.isUnbounded()) return XSDOccurrence::unbounded();
        return *a.bound() >= *b.bound() ? a : b;
    }

    const TypeResolving& resolver_;
    InheritanceOrder order_;
    BaseNames bases_;
    std::vector<Step> steps_;
    std::vector<XSDElement> elements_;
    std::unordered_map<const void*, std::size_t> expansionOf_;
    std::vector<Expansion> expansions_;
    std::vector<std::size_t> openGroups_;
    // Every reach of an already expanded group, in walk order.
    std::vector<std::size_t> repeatedReaches_;
    // Looked-up records stay alive for the whole walk: the steps point into them.
    std::deque<XSDType> heldTypes_;
    std::deque<XSDGroup> heldGroups_;
};

// A sequence whose direct members include a group reference or a nested compositor
// gives no fixed order to completion.
bool holdsNestedStructure(const std::vector<XSDParticle>& particles) {
    for (const auto& particle : particles) {
        const auto kind = particle.kind();
        if (kind == XSDParticle::Kind::group || kind == XSDParticle::Kind::sequence ||
            kind == XSDParticle::Kind::choice)
            return true;
    }
    return false;
}

const XSDComplexType* complexContentType(const std::optional<XSDType>& type) {
    if (!type) return nullptr;
    const auto* complex = type->asComplex();
    return complex && complex->content ? complex : nullptr;
}

// The case of a content model whose particles come from this compositor.
ContentModelKind::Kind kindOf(const XSDComplexContent& compositor) {
    switch (compositor.kind()) {
    case XSDComplexContent::Kind::choice: return ContentModelKind::Kind::choice;
    case XSDComplexContent::Kind::all: return ContentModelKind::Kind::all;
    default:
        return holdsNestedStructure(*compositor.particles()) ? ContentModelKind::Kind::all
                                                             : ContentModelKind::Kind::sequence;
    }
}

// The content model of a complex type's content. A derivation with particles of its
// own lists the inherited elements (most distant base first) before them; one without
// has exactly its base's model, so such chains are followed in a loop.
std::optional<ContentModelKind> contentModelOf(const TypeResolving& resolver, const XSDComplexContent& start) {
    BaseNames bases;
    std::deque<std::optional<XSDType>> heldTypes;
    const XSDComplexContent* content = &start;
    while (true) {
        if (const auto* particles = content->particles())
            return ContentModelKind{kindOf(*content),
                                    ElementWalk(resolver, InheritanceOrder::ownFirst, bases).walk(*particles)};
        const auto* derivation = content->asComplexContent();
        if (!derivation) return std::nullopt; // simple content
        const std::string_view base = localPart(derivation->base);
        if (bases.contains(base)) return std::nullopt;
        bases.insert(base);
        const XSDComplexType* baseType = complexContentType(heldTypes.emplace_back(resolver.type(derivation->base)));
        if (!derivation->content) {
            if (!baseType) return std::nullopt;
            content = &*baseType->content;
            continue;
        }
        std::vector<XSDElement> elements;
        if (baseType) elements = ElementWalk(resolver, InheritanceOrder::baseFirst, bases).walk(*baseType->content);
        const auto* own = derivation->content->particles();
        if (!own) {
            if (elements.empty()) return std::nullopt;
            return ContentModelKind{ContentModelKind::Kind::sequence, std::move(elements)};
        }
        auto ownElements = ElementWalk(resolver, InheritanceOrder::ownFirst, bases).walk(*own);
        elements.insert(elements.end(), std::make_move_iterator(ownElements.begin()),
                        std::make_move_iterator(ownElements.end()));
        return ContentModelKind{kindOf(*derivation->content), std::move(elements)};
    }
}

// Whether a content holds an element wildcard: in its particles, in nested
// compositors, or in a base type's content. Group references are not looked into.
bool holdsWildcard(const TypeResolving& resolver, const XSDComplexContent& start) {
    std::vector<const XSDComplexContent*> contents{&start};
    std::vector<const XSDParticle*> particles;
    std::unordered_set<std::string> bases;
    std::deque<std::optional<XSDType>> heldTypes;
    auto pushAll = [&particles](const std::vector<XSDParticle>& list) {
        for (const auto& particle : list) particles.push_back(&particle);
    };
    while (!contents.empty() || !particles.empty()) {
        if (!particles.empty()) {
            const XSDParticle& particle = *particles.back();
            particles.pop_back();
            if (particle.kind() == XSDParticle::Kind::any) return true;
            if (const auto* compositor = particle.asCompositor()) pushAll(compositor->particles);
            continue;
        }
        const XSDComplexContent& content = *contents.back();
        contents.pop_back();
        if (const auto* list = content.particles()) {
            pushAll(*list);
            continue;
        }
        const auto* derivation = content.asComplexContent();
        if (!derivation) continue;
        if (derivation->content) contents.push_back(&*derivation->content);
        if (!bases.insert(std::string(localPart(derivation->base))).second) continue;
        if (const auto* baseType = complexContentType(heldTypes.emplace_back(resolver.type(derivation->base))))
            contents.push_back(&*baseType->content);
    }
    return false;
}

// Equal type references give equal texts. An inline type is known by its shared
// payload, which every copy of its declaration refers to: a declaration reached twice
// gives the same key, and distinct declarations with equal content lead to the same
// findings.
std::string typeKey(const std::optional<XSDTypeReference>& type) {
    if (!type) return {};
    if (const auto* name = type->asNamed()) return "=" + *name;
    char digits[2 * sizeof(std::uintptr_t)];
    const auto address = reinterpret_cast<std::uintptr_t>(type->asInline());
    const auto end = std::to_chars(digits, digits + sizeof digits, address, 16).ptr;
    return "@" + std::string(digits, end);
}

} // namespace

XSDElement TypeResolving::effectiveDeclaration(const XSDElement& element) const {
    if (element.ref && !element.type) {
        if (auto global = this->element(*element.ref)) return std::move(*global);
    }
    return element;
}

std::optional<XSDType> TypeResolving::complexTypeOf(const XSDElement& element) const {
    auto type = resolveType(effectiveDeclaration(element).type);
    if (!type || !type->asComplex()) return std::nullopt;
    return type;
}

std::optional<XSDType> TypeResolving::resolveType(const std::optional<XSDTypeReference>& reference) const {
    if (!reference) return std::nullopt;
    if (const auto* inlineType = reference->asInline()) return *inlineType;
    return type(*reference->asNamed());
}

std::vector<XSDElement> TypeResolving::childElements(const XSDComplexType& type) const {
    if (!type.content) return {};
    return ElementWalk(*this, InheritanceOrder::ownFirst).walk(*type.content);
}

std::vector<XSDElement> TypeResolving::childElements(const XSDElement& element) const {
    const auto type = complexTypeOf(element);
    return type ? childElements(*type->asComplex()) : std::vector<XSDElement>{};
}

std::optional<ContentModelKind> TypeResolving::contentModel(const XSDElement& element) const {
    const auto type = complexTypeOf(element);
    if (!type || !type->asComplex()->content) return std::nullopt;
    return contentModelOf(*this, *type->asComplex()->content);
}

bool TypeResolving::allowsAnyElement(const XSDElement& element) const {
    const auto type = complexTypeOf(element);
    return type && type->asComplex()->content && holdsWildcard(*this, *type->asComplex()->content);
}

std::optional<XSDElement> TypeResolving::elementAtPath(const std::vector<std::string>& path) const {
    if (path.empty()) return std::nullopt;
    auto current = element(path.front());
    for (std::size_t i = 1; current && i < path.size(); ++i) {
        std::optional<XSDElement> next;
        for (auto& child : childElements(*current)) {
            if (child.name == path[i]) {
                next = std::move(child);
                break;
            }
        }
        current = std::move(next);
    }
    return current;
}

std::optional<XSDElement> TypeResolving::findElement(std::string_view name) const {
    if (auto global = element(name)) return global;

    std::unordered_set<std::string> searched;
    // Each pending child is compared when it is taken, then its own subtree is searched
    // before its next sibling is taken: depth first, in schema order.
    std::vector<XSDElement> pending;
    auto pushChildrenOf = [&](const XSDElement& declaration) {
        if (!searched.insert(declaration.name + ":" + typeKey(declaration.type)).second) return;
        auto children = childElements(declaration);
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(std::move(*it));
    };
    for (const auto& global : globalElements()) {
        pushChildrenOf(global);
        while (!pending.empty()) {
            XSDElement child = std::move(pending.back());
            pending.pop_back();
            if (child.name == name) return child;
            pushChildrenOf(child);
        }
    }
    return std::nullopt;
}

} // namespace SchemaEngine
