/*
 * Reads a parsed XML tree whose root is a schema element into an XMLSchema value by recursive
 * descent. The schema reader sends each top-level child to a reader for its kind. Complex types
 * reach particles, and particles reach element declarations, which can hold complex types again,
 * so every reader that recurses takes its depth below the schema element and checks it against
 * maximumNestingDepth. The small attribute readers turn raw attribute text into optional values
 * that callers default with value_or. No state is shared between calls, and each failure throws
 * XSDParserError.
 */
#include "XMLApiKit/XSDParser.h"

#include "XMLApiKit/XMLDOMParser.h"
#include "XMLApiKit/XSDSyntax.h"

#include <algorithm>
#include <charconv>

namespace XMLApiKit {

namespace {

// ---- Attribute readers ----

template <class Keyword> std::optional<Keyword> keyword(const XMLElement& element, std::string_view name) {
    // An absent attribute and text for which keywordValue gives no value both end as nullopt, so
    // each caller chooses its own default.
    const auto* value = element.attribute(name);
    return value ? keywordValue<Keyword>(*value) : std::nullopt;
}

// An optional sign and decimal digits, nothing else, within 64 bits.
std::optional<std::int64_t> signedInteger(const std::string* text) {
    if (!text) return std::nullopt;
    std::string_view number = *text;
    bool plus = number.starts_with('+');
    if (plus) number.remove_prefix(1); // from_chars takes a minus sign but no plus sign
    // The !plus guard keeps "+-5" out: after the plus is removed, digits stays "-5", whose first
    // character is no digit, whereas from_chars alone would accept "-5".
    std::string_view digits = !plus && number.starts_with('-') ? number.substr(1) : number;
    // The digit check refuses input such as "", "-", " 5" and "+", none of which this rule allows.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Trailing text such as "5x" leaves end short of the input, and "9223372036854775808"
    // overflows with result_out_of_range, so both give no value.
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}

// An absent or unreadable minOccurs counts as 1; any value that parses is kept as written,
// including negative ones such as "-3".
std::int64_t minOccurs(const XMLElement& element) { return signedInteger(element.attribute("minOccurs")).value_or(1); }

XSDOccurrence maxOccurs(const XMLElement& element) {
    // An absent or unreadable maxOccurs counts as bounded(1), and "unbounded" gives
    // XSDOccurrence::unbounded().
    return XSDParser::parseMaxOccurs(element.attribute("maxOccurs")).value_or(XSDOccurrence::bounded(1));
}

// ---- The descent ----

// Each reader takes the element it reads and that element's depth below the schema
// element; the readers that descend further check the bound first.
void checkDepth(std::size_t depth) {
    // The bound itself is allowed: depth 1000 passes and 1001 throws. Direct children of the
    // schema element are depth 1.
    if (depth > XSDParser::maximumNestingDepth)
        throw XSDParserError::unsupportedFeature("declarations nested more than " +
                                                 std::to_string(XSDParser::maximumNestingDepth) + " levels deep.");
}

// Returns the text of the first documentation child of the first annotation that has one. An
// annotation with no documentation does not stop the search.
std::optional<std::string> annotation(const XMLElement& element) {
    for (const auto& node : element.children()) {
        const XMLElement* annotationElement = node.asElement();
        if (!annotationElement || annotationElement->localName() != "annotation") continue;
        for (const auto& inner : annotationElement->children())
            if (const XMLElement* documentation = inner.asElement(); documentation && documentation->localName() == "documentation")
                return documentationText(*documentation);
    }
    return std::nullopt;
}

std::string requiredName(const XMLElement& element) {
    const auto* name = element.attribute("name");
    // The error names the element by its qualified name as written, prefix included, not by its
    // local name.
    if (!name) throw XSDParserError::missingAttribute(element.name(), "name");
    return *name;
}

// A declaration's name, or its reference text when it has no name.
std::string nameOrRef(const XMLElement& element) {
    // A name wins over a ref, so a declaration with both is stored under its name, with the ref
    // kept separately by the caller.
    if (const auto* name = element.attribute("name")) return *name;
    if (const auto* ref = element.attribute("ref")) return *ref;
    // With neither attribute present, the error reports "name" as the one missing.
    throw XSDParserError::missingAttribute(element.name(), "name");
}

XSDSimpleType simpleType(const XMLElement& type, std::size_t depth);

// The first child named "simpleType", read as an anonymous type.
std::optional<XSDTypeReference> inlineSimpleType(const XMLElement& parent, std::size_t depth) {
    // Only the first simpleType child is read; any later one is ignored.
    for (const auto& node : parent.children())
        if (const XMLElement* child = node.asElement(); child && child->localName() == "simpleType")
            return XSDTypeReference::inlineType(XSDType::simple(simpleType(*child, depth + 1)));
    return std::nullopt;
}

XSDAttribute attribute(const XMLElement& element, std::size_t depth) {
    // Attributes descend only through an inline simple type, which inlineSimpleType reads at depth
    // + 1.
    checkDepth(depth);
    XSDAttribute result;
    result.name = nameOrRef(element);
    // When there is no name, ref also ends up in result.name through nameOrRef, so the two fields
    // then hold the same text.
    result.ref = attributeValue(element, "ref");
    // As for elements, a named type wins over an inline one.
    if (const auto* type = element.attribute("type"))
        result.type = XSDTypeReference::named(*type);
    else
        result.type = inlineSimpleType(element, depth);
    // use defaults to optional, but form stays absent when it is missing or unrecognised, so a
    // later stage can apply the schema's attributeFormDefault.
    result.use = keyword<XSDAttributeUse>(element, "use").value_or(XSDAttributeUse::optional);
    result.defaultValue = attributeValue(element, "default");
    result.fixedValue = attributeValue(element, "fixed");
    result.defaultValueReferences = element.attributeReferences("default");
    result.fixedValueReferences = element.attributeReferences("fixed");
    result.form = keyword<FormQualification>(element, "form");
    result.annotation = annotation(element);
    result.sourceRange = element.range();
    return result;
}

XSDAnyAttribute anyAttribute(const XMLElement& element) {
    // anyAttribute and any do not descend, so neither checks depth. processContents defaults to
    // strict when it is absent or unrecognised.
    return XSDAnyAttribute{
        .namespaceName = attributeValue(element, "namespace"),
        .processContents = keyword<XSDProcessContents>(element, "processContents").value_or(XSDProcessContents::strict),
        .sourceRange = element.range(),
    };
}

XSDAnyElement any(const XMLElement& element) {
    return XSDAnyElement{
        .namespaceName = attributeValue(element, "namespace"),
        .processContents = keyword<XSDProcessContents>(element, "processContents").value_or(XSDProcessContents::strict),
        .minOccurs = minOccurs(element),
        .maxOccurs = maxOccurs(element),
        .sourceRange = element.range(),
    };
}

// The ref text is passed in by callers that have already checked that it exists.
XSDGroupReference groupReference(const XMLElement& element, const std::string& ref) {
    return XSDGroupReference{ref, minOccurs(element), maxOccurs(element), element.range()};
}

// The attribute declarations, attribute group references and wildcard that complex
// types and both kinds of derivation read alike.
struct AttributeUses {
    std::vector<XSDAttribute> attributes;
    std::vector<XSDAttributeGroupReference> groupRefs;
    std::optional<XSDAnyAttribute> wildcard;
    // Set by the owner: complexType passes its own depth + 1, and both derivations pass depth + 2
    // because their attributes sit below the extension or restriction.
    std::size_t depth; // of the attribute declarations

    explicit AttributeUses(std::size_t depth) : depth(depth) {}

    // Whether the child was one of them (an attribute group without ref counts as read).
    bool read(const XMLElement& child) {
        const auto& name = child.localName();
        if (name == "attribute") {
            // Each attribute child becomes a declaration in document order, and duplicates are
            // kept.
            attributes.push_back(attribute(child, depth));
        } else if (name == "attributeGroup") {
            // An attributeGroup without ref is still consumed here, so callers do not treat it as
            // content, but nothing is recorded for it.
            if (const auto* ref = child.attribute("ref")) groupRefs.push_back({*ref, child.range()});
        } else if (name == "anyAttribute") {
            // Only one wildcard is held, so a later anyAttribute replaces an earlier one.
            wildcard = anyAttribute(child);
        } else {
            return false;
        }
        return true;
    }
};

XSDElement element(const XMLElement& element, std::size_t depth);

// Reads a compositor's element children in order into particles. Text and comment nodes are
// skipped, as are a group without ref, a nested all and any name not handled below.
std::vector<XSDParticle> particles(const XMLElement& compositor, std::size_t depth) {
    checkDepth(depth);
    std::vector<XSDParticle> result;
    for (const auto& node : compositor.children()) {
        const XMLElement* child = node.asElement();
        if (!child) continue;
        const auto& name = child->localName();
        if (name == "element") {
            // Nested elements, sequences and choices are read at depth + 1, so each level of the
            // content model counts against the bound.
            result.push_back(XSDParticle::element(element(*child, depth + 1)));
        } else if (name == "group") {
            if (const auto* ref = child->attribute("ref"))
                result.push_back(XSDParticle::group(groupReference(*child, *ref)));
        } else if (name == "sequence") {
            result.push_back(XSDParticle::sequence(particles(*child, depth + 1), minOccurs(*child), maxOccurs(*child)));
        } else if (name == "choice") {
            result.push_back(XSDParticle::choice(particles(*child, depth + 1), minOccurs(*child), maxOccurs(*child)));
        } else if (name == "any") {
            result.push_back(XSDParticle::any(any(*child)));
        }
    }
    return result;
}

// The top compositor a child stands for, or nothing when it is none.
std::optional<XSDComplexContent> compositor(const XMLElement& child, std::size_t depth) {
    const auto& name = child.localName();
    // The depth is passed on unchanged because particles checks it for the compositor itself.
    if (name == "sequence") return XSDComplexContent::sequence(particles(child, depth));
    if (name == "choice") return XSDComplexContent::choice(particles(child, depth));
    if (name == "all") return XSDComplexContent::all(particles(child, depth));
    return std::nullopt;
}

// The content model a child of a type or an extension gives: a compositor, or a
// reference to a model group, which the model holds as a sequence of that one
// reference so that everything walking particles expands the group.
std::optional<XSDComplexContent> contentModel(const XMLElement& child, std::size_t depth) {
    if (auto model = compositor(child, depth)) return model;
    // A group child with ref becomes a one-particle sequence. For example, <group ref="g"/> gives
    // sequence([group g]).
    if (const auto* ref = child.attribute("ref"); ref && child.localName() == "group")
        return XSDComplexContent::sequence({XSDParticle::group(groupReference(child, *ref))});
    return std::nullopt;
}

// The first child with one of the two local names, which has to carry "base".
const XMLElement& derivation(const XMLElement& content, std::string_view first, std::string_view second,
                             const char* missing) {
    // Only the first child with either name is read; a second derivation is ignored.
    for (const auto& node : content.children())
        if (const XMLElement* child = node.asElement(); child && (child->localName() == first || child->localName() == second)) {
            // This check is what lets both derivation readers dereference the "base" attribute
            // without testing it again.
            if (!child->attribute("base")) throw XSDParserError::missingAttribute(child->name(), "base");
            return *child;
        }
    throw XSDParserError::invalidSchema(missing);
}

XSDComplexContent complexContent(const XMLElement& content, std::size_t depth) {
    checkDepth(depth);
    const XMLElement& derived = derivation(content, "extension", "restriction",
                                           "complexContent must contain extension or restriction.");
    // Only an extension adds particles. In a restriction, every child that is not an attribute use
    // is skipped before contentModel is reached.
    bool isExtension = derived.localName() == "extension";
    AttributeUses uses{depth + 2};
    std::optional<XSDComplexContent> particlesAdded;
    for (const auto& node : derived.children()) {
        const XMLElement* child = node.asElement();
        // uses.read runs first, so attribute children never count as content. When several content
        // models appear, the last one wins.
        if (!child || uses.read(*child) || !isExtension) continue;
        if (auto model = contentModel(*child, depth + 2)) particlesAdded = std::move(model);
    }
    return XSDComplexContent::complexContent(XSDComplexContentExtension{
        *derived.attribute("base"), std::move(uses.attributes), std::move(uses.groupRefs), std::move(uses.wildcard),
        std::move(particlesAdded)});
}

// Restriction and extension are both stored as XSDSimpleContentRestriction. Only their attribute
// uses are read, and facets and other children are passed over.
XSDComplexContent simpleContent(const XMLElement& content, std::size_t depth) {
    checkDepth(depth);
    const XMLElement& derived = derivation(content, "restriction", "extension",
                                           "simpleContent must contain restriction or extension.");
    AttributeUses uses{depth + 2};
    for (const auto& node : derived.children())
        if (const XMLElement* child = node.asElement()) uses.read(*child);
    return XSDComplexContent::simpleContent(XSDSimpleContentRestriction{
        *derived.attribute("base"), std::move(uses.attributes), std::move(uses.groupRefs), std::move(uses.wildcard)});
}

XSDComplexType complexType(const XMLElement& type, std::size_t depth) {
    checkDepth(depth);
    XSDComplexType result;
    result.name = attributeValue(type, "name");
    result.isMixed = boolAttribute(type, "mixed");
    AttributeUses uses{depth + 1};
    for (const auto& node : type.children()) {
        const XMLElement* child = node.asElement();
        // Attribute uses are taken first. Any other element child is tried as a content model,
        // then as simpleContent, then as complexContent, and a later match replaces an earlier
        // one.
        if (!child || uses.read(*child)) continue;
        if (auto model = contentModel(*child, depth + 1))
            result.content = std::move(model);
        else if (child->localName() == "simpleContent")
            result.content = simpleContent(*child, depth + 1);
        else if (child->localName() == "complexContent")
            result.content = complexContent(*child, depth + 1);
    }
    result.attributes = std::move(uses.attributes);
    result.attributeGroupRefs = std::move(uses.groupRefs);
    result.anyAttribute = std::move(uses.wildcard);
    result.annotation = annotation(type);
    result.sourceRange = type.range();
    return result;
}

// Reads the facets of a simple restriction. Single-valued facets keep the last occurrence, and a
// length or digits facet whose value does not parse becomes absent.
XSDSimpleRestriction facets(const XMLElement& restriction) {
    XSDSimpleRestriction result;
    result.base = attributeValue(restriction, "base");
    for (const auto& node : restriction.children()) {
        const XMLElement* facet = node.asElement();
        if (!facet) continue;
        const auto& name = facet->localName();
        auto value = attributeValue(*facet, "value");
        if (name == "enumeration") {
            // An enumeration without a value is skipped entirely, so enumerations and
            // enumerationReferences stay parallel, one entry each.
            if (!value) continue;
            result.enumerations.push_back(std::move(*value));
            result.enumerationReferences.push_back(facet->attributeReferences("value"));
        } else if (name == "pattern") {
            // Only one pattern is held, so with several pattern facets only the last survives.
            result.pattern = std::move(value);
        } else if (name == "minLength") {
            result.minLength = signedInteger(facet->attribute("value"));
        } else if (name == "maxLength") {
            result.maxLength = signedInteger(facet->attribute("value"));
        } else if (name == "totalDigits") {
            result.totalDigits = signedInteger(facet->attribute("value"));
        } else if (name == "fractionDigits") {
            result.fractionDigits = signedInteger(facet->attribute("value"));
        } else if (name == "minInclusive") {
            result.minInclusive = std::move(value);
        } else if (name == "maxInclusive") {
            result.maxInclusive = std::move(value);
        } else if (name == "minExclusive") {
            result.minExclusive = std::move(value);
        } else if (name == "maxExclusive") {
            result.maxExclusive = std::move(value);
        } else if (name == "whiteSpace") {
            result.whiteSpace = value ? keywordValue<XSDWhiteSpace>(*value) : std::nullopt;
        }
    }
    // When no enumeration carries references, the list is emptied. An empty list then means none
    // at all; otherwise it has one entry per enumeration. For example, two enumerations whose
    // references are both empty leave a list of size 0.
    auto holdsNone = [](const ReferenceOffsets& references) { return references.empty(); };
    if (std::all_of(result.enumerationReferences.begin(), result.enumerationReferences.end(), holdsNone))
        result.enumerationReferences.clear();
    return result;
}

// Reads a simple type's variety. When several variety children appear, each is recorded, and a
// later one of the same kind replaces an earlier one.
XSDSimpleType simpleType(const XMLElement& type, std::size_t depth) {
    checkDepth(depth);
    XSDSimpleType result;
    result.name = attributeValue(type, "name");
    for (const auto& node : type.children()) {
        const XMLElement* child = node.asElement();
        if (!child) continue;
        const auto& name = child->localName();
        if (name == "restriction") {
            result.restriction = facets(*child);
        } else if (name == "union") {
            std::vector<XSDTypeReference> members;
            // Inline member types inside a union are not read; only the names listed in
            // memberTypes are used. A union with no memberTypes still yields an empty, present
            // member list, which counts as a variety.
            if (const auto* memberTypes = child->attribute("memberTypes"))
                for (auto& member : spaceSeparatedItems(*memberTypes)) members.push_back(XSDTypeReference::named(std::move(member)));
            result.unionMembers = std::move(members);
        } else if (name == "list") {
            // A named itemType wins over an inline one. A list with neither leaves list unset,
            // which can trigger the throw below when the type has no other variety.
            if (const auto* itemType = child->attribute("itemType"))
                result.list = XSDTypeReference::named(*itemType);
            else if (auto inlineItem = inlineSimpleType(*child, depth + 1))
                result.list = std::move(inlineItem);
        }
    }
    // The message includes the name when there is one: a type named Code gives "simpleType 'Code'
    // must contain a restriction, union, or list."
    if (!result.restriction && !result.unionMembers && !result.list)
        throw XSDParserError::invalidSchema("simpleType" + (result.name ? " '" + *result.name + "'" : std::string()) +
                                            " must contain a restriction, union, or list.");
    result.annotation = annotation(type);
    result.sourceRange = type.range();
    return result;
}

// The first inline complex or simple type of an element declaration.
std::optional<XSDTypeReference> inlineType(const XMLElement& declaration, std::size_t depth) {
    // Whichever of complexType or simpleType comes first is read, and any later inline type is
    // ignored.
    for (const auto& node : declaration.children()) {
        const XMLElement* child = node.asElement();
        if (!child) continue;
        if (child->localName() == "complexType")
            return XSDTypeReference::inlineType(XSDType::complex(complexType(*child, depth + 1)));
        if (child->localName() == "simpleType")
            return XSDTypeReference::inlineType(XSDType::simple(simpleType(*child, depth + 1)));
    }
    return std::nullopt;
}

XSDElement element(const XMLElement& declaration, std::size_t depth) {
    checkDepth(depth);
    XSDElement result;
    result.name = nameOrRef(declaration);
    result.ref = attributeValue(declaration, "ref");
    // A named type wins; an inline type beside it is not read at all.
    if (const auto* type = declaration.attribute("type"))
        result.type = XSDTypeReference::named(*type);
    else
        result.type = inlineType(declaration, depth);
    // The occurrence attributes are read even at the top level, where the schema reader stores
    // them as they are.
    result.minOccurs = minOccurs(declaration);
    result.maxOccurs = maxOccurs(declaration);
    result.isAbstract = boolAttribute(declaration, "abstract");
    result.substitutionGroup = attributeValue(declaration, "substitutionGroup");
    result.defaultValue = attributeValue(declaration, "default");
    result.fixedValue = attributeValue(declaration, "fixed");
    result.defaultValueReferences = declaration.attributeReferences("default");
    result.fixedValueReferences = declaration.attributeReferences("fixed");
    // form is left absent when it is not given, as it is for attributes.
    result.form = keyword<FormQualification>(declaration, "form");
    result.annotation = annotation(declaration);
    result.sourceRange = declaration.range();
    return result;
}

XSDGroup group(const XMLElement& definition) {
    // requiredName runs first, so a nameless group fails with missingAttribute before its content
    // is checked.
    std::string name = requiredName(definition);
    std::optional<XSDComplexContent> content;
    for (const auto& node : definition.children())
        if (const XMLElement* child = node.asElement())
            if (auto model = compositor(*child, 2)) content = std::move(model);
    // A group with no sequence, choice or all child fails here.
    if (!content) throw XSDParserError::invalidSchema("Group '" + name + "' must contain a sequence, choice, or all compositor.");
    return XSDGroup{std::move(name), std::move(*content), annotation(definition), definition.range()};
}

XSDAttributeGroup attributeGroup(const XMLElement& definition) {
    XSDAttributeGroup result;
    result.name = requiredName(definition);
    for (const auto& node : definition.children())
        if (const XMLElement* child = node.asElement(); child && child->localName() == "attribute")
            result.attributes.push_back(attribute(*child, 2));
    result.annotation = annotation(definition);
    result.sourceRange = definition.range();
    return result;
}

XMLSchema schema(const XMLElement& root) {
    // The root is matched by local name, but the error shows the qualified name as written.
    if (root.localName() != "schema")
        throw XSDParserError::invalidSchema("Root element must be 'schema', found '" + root.name() + "'.");
    XMLSchema result;
    result.targetNamespace = attributeValue(root, "targetNamespace");
    result.elementFormDefault = keyword<FormQualification>(root, "elementFormDefault");
    result.attributeFormDefault = keyword<FormQualification>(root, "attributeFormDefault");
    result.namespaceDeclarations = declaredNamespaces(root);
    // Top-level declarations are read at depth 1. Children of other kinds, such as annotation, are
    // passed over.
    for (const auto& node : root.children()) {
        const XMLElement* child = node.asElement();
        if (!child) continue;
        const auto& name = child->localName();
        if (name == "element")
            result.elements.push_back(element(*child, 1));
        else if (name == "complexType")
            result.types.push_back(XSDType::complex(complexType(*child, 1)));
        else if (name == "simpleType")
            result.types.push_back(XSDType::simple(simpleType(*child, 1)));
        else if (name == "group")
            result.groups.push_back(group(*child));
        else if (name == "attribute")
            result.attributes.push_back(attribute(*child, 1));
        else if (name == "attributeGroup")
            result.attributeGroups.push_back(attributeGroup(*child));
        else if (name == "import")
            result.imports.push_back({attributeValue(*child, "namespace"), attributeValue(*child, "schemaLocation")});
        else if (name == "include")
            if (const auto* location = child->attribute("schemaLocation")) result.includes.push_back({*location});
    }
    return result;
}

} // namespace

XMLSchema XSDParser::parse(const XMLDocument& document) {
    // A document without a root gets the same error as a wrong root, with an empty name.
    if (!document.root) throw XSDParserError::invalidSchema("Root element must be 'schema', found ''.");
    return schema(*document.root);
}

// The text is parsed into a tree first, so XML errors are thrown before any schema check.
XMLSchema XSDParser::parse(std::string_view text) { return parse(XMLDOMParser::parse(text)); }

XMLSchema XSDParser::parseData(std::string_view bytes) { return parse(XMLDOMParser::parseData(bytes)); }

// This is the same rule as the internal reader, exposed for callers that see the attribute text on
// its own.
std::optional<std::int64_t> XSDParser::parseMinOccurs(const std::string* text) { return signedInteger(text); }

std::optional<XSDOccurrence> XSDParser::parseMaxOccurs(const std::string* text) {
    if (!text) return std::nullopt;
    // The match is exact and case-sensitive, so "Unbounded" or " unbounded" falls through to the
    // integer rule and fails.
    if (*text == "unbounded") return XSDOccurrence::unbounded();
    // A negative bound such as "-2" parses and is returned as bounded(-2).
    if (auto bound = parseMinOccurs(text)) return XSDOccurrence::bounded(*bound);
    return std::nullopt;
}

} // namespace XMLApiKit
