/*
 * Builds and reads the boxed payloads of the schema model's recursive values, and defines how
 * texts and prefix maps compare. Each factory moves its argument into a new immutable shared box
 * inside a variant. Each accessor asks the variant for its own alternative and returns a raw
 * pointer into that box, or null. Equality goes through detail::sameValue, which is true at once
 * when both sides point to the same box and otherwise compares contents, so copies compare
 * cheaply.
 */
#include "XMLApiKit/XMLSchema.h"

#include "Platform/Unicode.h"

namespace XMLApiKit {

namespace detail {

// Texts are equal by Unicode canonical equivalence, so a precomposed accented letter matches its
// decomposed form.
bool sameValue(const std::string& a, const std::string& b) { return Platform::Unicode::canonicallyEquivalent(a, b); }

// Maps compare by content: each prefix of one must have an equivalent prefix with an
// equivalent URI in the other. Schemas declare a handful of prefixes.
bool sameValue(const StringDictionary& a, const StringDictionary& b) {
    // Sizes are checked first, then each entry of a is sought in b by a linear scan, so order does
    // not matter: {p: A, q: B} equals {q: B, p: A}, while {p: A} against {p: B} fails.
    if (a.size() != b.size()) return false;
    for (const auto& [key, value] : a) {
        bool found = false;
        for (const auto& [otherKey, otherValue] : b)
            if (sameValue(key, otherKey) && sameValue(value, otherValue)) {
                found = true;
                break;
            }
        if (!found) return false;
    }
    return true;
}

} // namespace detail

namespace {
// The value is stored as shared const, so copies of the owning object share one box and nothing
// can change it.
template <class T> detail::Box<T> box(T value) { return std::make_shared<const T>(std::move(value)); }

// The payload of the given alternative, or null when the variant holds another.
template <class T, class Variant> const T* payload(const Variant& variant) {
    // The returned pointer stays valid while this object, or any copy sharing the box, is alive.
    const auto* boxed = std::get_if<detail::Box<T>>(&variant);
    return boxed ? boxed->get() : nullptr;
}
} // namespace

XSDTypeReference XSDTypeReference::named(std::string name) { return XSDTypeReference(box(std::move(name))); }
XSDTypeReference XSDTypeReference::inlineType(XSDType type) { return XSDTypeReference(box(std::move(type))); }
const std::string* XSDTypeReference::asNamed() const { return payload<std::string>(payload_); }
const XSDType* XSDTypeReference::asInline() const { return payload<XSDType>(payload_); }
// The variant comparison checks the alternative first, so a named reference never equals an inline
// type; after that it compares the boxed contents.
bool operator==(const XSDTypeReference& a, const XSDTypeReference& b) { return detail::sameValue(a.payload_, b.payload_); }

XSDParticle XSDParticle::element(XSDElement element) { return XSDParticle(Kind::element, box(std::move(element))); }
XSDParticle XSDParticle::group(XSDGroupReference group) { return XSDParticle(Kind::group, box(std::move(group))); }
XSDParticle XSDParticle::sequence(std::vector<XSDParticle> particles, std::int64_t minOccurs, XSDOccurrence maxOccurs) {
    return XSDParticle(Kind::sequence, box(Compositor{std::move(particles), minOccurs, maxOccurs}));
}
XSDParticle XSDParticle::choice(std::vector<XSDParticle> particles, std::int64_t minOccurs, XSDOccurrence maxOccurs) {
    return XSDParticle(Kind::choice, box(Compositor{std::move(particles), minOccurs, maxOccurs}));
}
XSDParticle XSDParticle::any(XSDAnyElement any) { return XSDParticle(Kind::any, box(std::move(any))); }
const XSDElement* XSDParticle::asElement() const { return payload<XSDElement>(payload_); }
const XSDGroupReference* XSDParticle::asGroup() const { return payload<XSDGroupReference>(payload_); }
const XSDParticle::Compositor* XSDParticle::asCompositor() const { return payload<Compositor>(payload_); }
const XSDAnyElement* XSDParticle::asAny() const { return payload<XSDAnyElement>(payload_); }
bool operator==(const XSDParticle& a, const XSDParticle& b) {
    // kind_ is compared first because sequence and choice both box a Compositor, so the payload
    // alone cannot tell them apart.
    return a.kind_ == b.kind_ && detail::sameValue(a.payload_, b.payload_);
}

XSDComplexContent XSDComplexContent::sequence(std::vector<XSDParticle> particles) {
    return XSDComplexContent(Kind::sequence, box(std::move(particles)));
}
XSDComplexContent XSDComplexContent::choice(std::vector<XSDParticle> particles) {
    return XSDComplexContent(Kind::choice, box(std::move(particles)));
}
XSDComplexContent XSDComplexContent::all(std::vector<XSDParticle> particles) {
    return XSDComplexContent(Kind::all, box(std::move(particles)));
}
XSDComplexContent XSDComplexContent::simpleContent(XSDSimpleContentRestriction derivation) {
    return XSDComplexContent(Kind::simpleContent, box(std::move(derivation)));
}
XSDComplexContent XSDComplexContent::complexContent(XSDComplexContentExtension derivation) {
    return XSDComplexContent(Kind::complexContent, box(std::move(derivation)));
}
const std::vector<XSDParticle>* XSDComplexContent::particles() const {
    return payload<std::vector<XSDParticle>>(payload_);
}
const XSDSimpleContentRestriction* XSDComplexContent::asSimpleContent() const {
    return payload<XSDSimpleContentRestriction>(payload_);
}
const XSDComplexContentExtension* XSDComplexContent::asComplexContent() const {
    return payload<XSDComplexContentExtension>(payload_);
}
bool operator==(const XSDComplexContent& a, const XSDComplexContent& b) {
    // Likewise, sequence, choice and all share one payload alternative, a boxed particle vector.
    return a.kind_ == b.kind_ && detail::sameValue(a.payload_, b.payload_);
}

XSDType XSDType::complex(XSDComplexType type) { return XSDType(box(std::move(type))); }
XSDType XSDType::simple(XSDSimpleType type) { return XSDType(box(std::move(type))); }
const XSDComplexType* XSDType::asComplex() const { return payload<XSDComplexType>(payload_); }
const XSDSimpleType* XSDType::asSimple() const { return payload<XSDSimpleType>(payload_); }
const std::optional<std::string>& XSDType::name() const {
    if (const auto* complexType = asComplex()) return complexType->name;
    // An XSDType built by its factories holds one of exactly two alternatives, so when it is not
    // complex asSimple() is non-null; the returned reference points into the box.
    return asSimple()->name;
}
// There is no separate kind here, because the variant index is the kind.
bool operator==(const XSDType& a, const XSDType& b) { return detail::sameValue(a.payload_, b.payload_); }

} // namespace XMLApiKit
