#include "TransformEngine/XMLGenerator.h"

#include "SchemaEngine/MultiSchemaTypeResolver.h"
#include "SchemaEngine/XSDTypeResolver.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <set>
#include <unordered_map>

namespace TransformEngine {

namespace {

using namespace XMLApiKit;
using SchemaEngine::TypeResolving;

constexpr std::string_view xmlSchemaNamespace = "http://www.w3.org/2001/XMLSchema";
constexpr std::string_view xmlSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";

// Today, or now, in the user's time zone, with ASCII digits whatever the locale, so
// that the samples are valid xs:date and xs:dateTime values.
std::string localTimeText(bool withTime) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    if (withTime)
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

// Samples of the built-in types by local name. Built once per process, so the date
// samples stay those of the first use.
const std::unordered_map<std::string_view, std::string>& builtInSampleValues() {
    static const std::unordered_map<std::string_view, std::string> values = [] {
        std::unordered_map<std::string_view, std::string> map;
        auto add = [&](std::initializer_list<std::string_view> names, const std::string& sample) {
            for (auto name : names) map.emplace(name, sample);
        };
        add({"string", "normalizedString", "token", "NMTOKEN"}, "sample");
        add({"integer", "int", "long", "short", "byte", "nonNegativeInteger", "unsignedInt", "unsignedLong"}, "0");
        add({"positiveInteger"}, "1");
        add({"decimal", "float", "double"}, "0.0");
        add({"boolean"}, "false");
        add({"date"}, localTimeText(false));
        add({"dateTime"}, localTimeText(true));
        add({"time"}, "00:00:00");
        add({"duration"}, "P0D");
        add({"anyURI"}, "https://example.com/");
        add({"base64Binary", "hexBinary"}, "");
        add({"QName", "NOTATION"}, "prefix:name");
        add({"ID", "IDREF", "NCName", "Name"}, "id1");
        add({"language"}, "en");
        add({"gYear"}, "2024");
        add({"gYearMonth"}, "2024-01");
        add({"gMonthDay"}, "--01-01");
        add({"gDay"}, "---01");
        add({"gMonth"}, "--01");
        return map;
    }();
    return values;
}

std::string escaped(std::string_view text, bool isAttribute) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += isAttribute ? ">" : "&gt;"; break;
        case '"': out += isAttribute ? "&quot;" : "\""; break;
        default: out += c;
        }
    }
    return out;
}

std::string escapedText(std::string_view text) { return escaped(text, false); }
std::string escapedAttribute(std::string_view text) { return escaped(text, true); }

// A schema name as a comment may hold it: "--" ends a comment, and names such as
// "a--b" are valid.
std::string commentSafe(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == '-' && !out.empty() && out.back() == '-') out += ' ';
        out += c;
    }
    return out;
}

// The last non-empty piece between colons: "xs:string" gives "string".
std::string_view localName(std::string_view name) {
    while (name.ends_with(':')) name.remove_suffix(1);
    auto colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// A made-up value: its characters, and a comment that tells the user it stands in
// for what the schema did not answer. In element content the comment is markup; in
// an attribute value it is part of the text.
struct Sample {
    std::string value;
    std::string note;

    std::string contentText() const { return escapedText(value) + note; }
    std::string attributeText() const { return escapedAttribute(value + note); }
};

// A name marked as being written on the current path for as long as this lives.
class OnPath {
public:
    OnPath(std::set<std::string>& names, std::optional<std::string> name) : names_(names), name_(std::move(name)) {
        if (name_) names_.insert(*name_);
    }
    ~OnPath() {
        if (name_) names_.erase(*name_);
    }
    OnPath(const OnPath&) = delete;
    OnPath& operator=(const OnPath&) = delete;

private:
    std::set<std::string>& names_;
    std::optional<std::string> name_;
};

class Generator {
public:
    Generator(const TypeResolving& resolver, const XMLGenerator::Options& options, const XMLSchema& schema)
        : resolver_(resolver), options_(options), namespaceDeclarations_(schema.namespaceDeclarations),
          targetNamespace_(schema.targetNamespace) {}

    std::string element(const XSDElement& declaration, std::size_t depth, bool isRoot, bool isGlobal);

private:
    std::string content(const std::optional<XSDComplexContent>& model, std::size_t depth);
    std::string particles(const std::vector<XSDParticle>& list, std::size_t depth);
    std::string particle(const XSDParticle& particle, std::size_t depth);
    std::string attributesText(const std::vector<XSDAttribute>& attributes);
    std::string rootNamespaceDeclarations() const;
    Sample sampleValue(const XSDSimpleType& type);
    Sample sampleValue(std::string_view typeName);

    std::string indentation(std::size_t depth) const {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i) text += options_.indent;
        return text;
    }
    std::size_t copies(std::int64_t minOccurs) const {
        const auto repeat = static_cast<std::size_t>(std::max(options_.repeatCount, 0));
        if (minOccurs >= 1) return std::max(repeat, static_cast<std::size_t>(minOccurs));
        return options_.includeOptional ? repeat : 0;
    }

    const TypeResolving& resolver_;
    const XMLGenerator::Options& options_;
    const StringDictionary& namespaceDeclarations_;
    const std::optional<std::string>& targetNamespace_;
    // The names on the path from the root: named complex types being written,
    // global elements, groups, base types of derivations, simple types followed
    // through their restriction bases.
    std::set<std::string> visitedTypes_;
    std::set<std::string> elementsOnPath_;
    std::set<std::string> groupsOnPath_;
    std::set<std::string> basesOnPath_;
    std::set<std::string> simpleTypesOnPath_;
};

std::string Generator::element(const XSDElement& declaration, std::size_t depth, bool isRoot, bool isGlobal) {
    const std::string indent = indentation(depth);
    const std::string& name = declaration.name;
    auto commentedEmpty = [&](const std::string& comment) {
        return indent + "<!-- " + comment + " -->\n" + indent + "<" + name + "/>\n";
    };
    if (depth > XMLGenerator::maximumDepth)
        return commentedEmpty("nesting deeper than " + std::to_string(XMLGenerator::maximumDepth) + " levels left out");

    auto type = resolver_.resolveType(declaration.type);
    if (type && type->asComplex()) {
        const XSDComplexType& complex = *type->asComplex();
        if (complex.name && visitedTypes_.contains(*complex.name))
            return commentedEmpty("recursive type '" + commentSafe(*complex.name) + "'");
        if (isGlobal && elementsOnPath_.contains(name))
            return commentedEmpty("recursive element '" + commentSafe(name) + "'");
    }
    const std::string start =
        indent + "<" + name + (isRoot ? rootNamespaceDeclarations() : "") + attributesText(resolver_.attributes(declaration));
    auto withText = [&](const std::string& text) { return start + ">" + text + "</" + name + ">\n"; };

    if (type && type->asComplex()) {
        const XSDComplexType& complex = *type->asComplex();
        OnPath typeOnPath(visitedTypes_, complex.name);
        OnPath elementOnPath(elementsOnPath_, isGlobal ? std::optional(name) : std::nullopt);
        std::string inner = content(complex.content, depth + 1);
        if (inner.empty()) return start + "/>\n";
        if (inner.find('<') != std::string::npos) return start + ">\n" + inner + indent + "</" + name + ">\n";
        return withText(inner);
    }
    if (type) return withText(sampleValue(*type->asSimple()).contentText());
    if (declaration.fixedValue) return withText(escapedText(*declaration.fixedValue));
    if (declaration.defaultValue) return withText(escapedText(*declaration.defaultValue));
    const std::string* typeName = declaration.type ? declaration.type->asNamed() : nullptr;
    if (typeName && options_.generateSampleData) return withText(sampleValue(*typeName).contentText());
    std::string typeText = typeName ? "named(\"" + *typeName + "\")" : "unknown";
    return indent + "<!-- unresolved type '" + commentSafe(typeText) + "' for '" + commentSafe(name) + "' -->\n" +
           start + "/>\n";
}

std::string Generator::content(const std::optional<XSDComplexContent>& model, std::size_t depth) {
    if (!model) return {};
    switch (model->kind()) {
    case XSDComplexContent::Kind::sequence:
    case XSDComplexContent::Kind::all: return particles(*model->particles(), depth);
    case XSDComplexContent::Kind::choice:
        return model->particles()->empty() ? std::string() : particle(model->particles()->front(), depth);
    case XSDComplexContent::Kind::simpleContent:
        return options_.generateSampleData ? sampleValue(model->asSimpleContent()->base).contentText() : std::string();
    case XSDComplexContent::Kind::complexContent: {
        const XSDComplexContentExtension& derivation = *model->asComplexContent();
        std::string text;
        auto base = resolver_.type(derivation.base);
        if (base && base->asComplex()) {
            std::string baseName = base->name().value_or(derivation.base);
            if (basesOnPath_.contains(baseName)) {
                text += indentation(depth) + "<!-- recursive type '" + commentSafe(baseName) + "' -->\n";
            } else {
                OnPath onPath(basesOnPath_, baseName);
                text += content(base->asComplex()->content, depth);
            }
        }
        if (derivation.content) text += content(*derivation.content, depth);
        return text;
    }
    }
    return {};
}

std::string Generator::particles(const std::vector<XSDParticle>& list, std::size_t depth) {
    std::string text;
    for (const auto& item : list) text += particle(item, depth);
    return text;
}

std::string Generator::particle(const XSDParticle& item, std::size_t depth) {
    switch (item.kind()) {
    case XSDParticle::Kind::element: {
        const XSDElement& local = *item.asElement();
        const std::size_t count = copies(local.minOccurs);
        if (count == 0) return {};
        std::optional<XSDElement> global = local.ref ? resolver_.element(*local.ref) : std::nullopt;
        // The copies are alike, so one is written and repeated.
        std::string one = element(global ? *global : local, depth, false, global.has_value());
        std::string text;
        text.reserve(one.size() * count);
        for (std::size_t i = 0; i < count; ++i) text += one;
        return text;
    }
    case XSDParticle::Kind::group: {
        auto group = resolver_.group(item.asGroup()->ref);
        if (!group) return {};
        if (groupsOnPath_.contains(group->name))
            return indentation(depth) + "<!-- recursive group '" + commentSafe(group->name) + "' -->\n";
        OnPath onPath(groupsOnPath_, group->name);
        return content(group->content, depth);
    }
    case XSDParticle::Kind::sequence: return particles(item.asCompositor()->particles, depth);
    case XSDParticle::Kind::choice: {
        const auto& alternatives = item.asCompositor()->particles;
        return alternatives.empty() ? std::string() : particle(alternatives.front(), depth);
    }
    case XSDParticle::Kind::any: return {};
    }
    return {};
}

std::string Generator::attributesText(const std::vector<XSDAttribute>& attributes) {
    std::string text;
    for (const auto& attribute : attributes) {
        std::optional<XSDAttribute> global =
            !attribute.type && attribute.ref ? resolver_.attribute(*attribute.ref) : std::nullopt;
        const XSDAttribute& effective = global ? *global : attribute;
        if (effective.use == XSDAttributeUse::prohibited) continue;
        if (effective.use != XSDAttributeUse::required && attribute.use != XSDAttributeUse::required &&
            !options_.includeOptional)
            continue;

        std::string value;
        if (auto given = effective.fixedValue ? effective.fixedValue
                         : attribute.fixedValue ? attribute.fixedValue
                         : effective.defaultValue ? effective.defaultValue
                                                  : attribute.defaultValue) {
            value = escapedAttribute(*given);
        } else if (auto allowed = resolver_.allowedValues(effective); !allowed.empty()) {
            value = escapedAttribute(allowed.front());
        } else if (options_.generateSampleData) {
            const std::string* typeName = effective.type ? effective.type->asNamed() : nullptr;
            value = typeName ? sampleValue(*typeName).attributeText() : "TODO";
        }
        text += " " + attribute.name + "=\"" + value + "\"";
    }
    return text;
}

std::string Generator::rootNamespaceDeclarations() const {
    std::string text;
    if (targetNamespace_) text += " xmlns=\"" + escapedAttribute(*targetNamespace_) + "\"";
    for (const auto& [prefix, uri] : namespaceDeclarations_) {
        if (prefix == "xs" || prefix == "xsd" || prefix == "xsi" || uri == xmlSchemaNamespace ||
            uri == xmlSchemaInstanceNamespace || uri == targetNamespace_)
            continue;
        text += " " + (prefix.empty() ? std::string("xmlns") : "xmlns:" + prefix) + "=\"" + escapedAttribute(uri) + "\"";
    }
    return text;
}

Sample Generator::sampleValue(const XSDSimpleType& type) {
    if (!options_.generateSampleData) return {};
    if (const auto& restriction = type.restriction) {
        if (!restriction->enumerations.empty()) return {restriction->enumerations.front(), {}};
        if (restriction->base) return sampleValue(*restriction->base);
    }
    if (type.list) return {"item1 item2", {}};
    if (!type.name) return {"TODO", "<!-- unresolved simple type -->"};
    return sampleValue(*type.name);
}

Sample Generator::sampleValue(std::string_view typeName) {
    std::string_view local = localName(typeName);
    const auto& builtIns = builtInSampleValues();
    if (auto found = builtIns.find(local); found != builtIns.end()) return {found->second, {}};
    std::string key(typeName);
    if (!simpleTypesOnPath_.contains(key)) {
        auto type = resolver_.type(typeName);
        if (type && type->asSimple() && type->asSimple()->restriction) {
            const XSDSimpleRestriction& restriction = *type->asSimple()->restriction;
            if (!restriction.enumerations.empty()) return {restriction.enumerations.front(), {}};
            if (restriction.base) {
                OnPath onPath(simpleTypesOnPath_, key);
                return sampleValue(*restriction.base);
            }
        }
    }
    return {"TODO", "<!-- unresolved type '" + commentSafe(local) + "' -->"};
}

std::optional<std::string> generateDocument(const TypeResolving& resolver, const XMLSchema& schema,
                                            std::string_view rootElement, const XMLGenerator::Options& options) {
    auto root = resolver.element(rootElement);
    if (!root) return std::nullopt;
    Generator generator(resolver, options, schema);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + generator.element(*root, 0, true, true);
}

} // namespace

std::optional<std::string> XMLGenerator::generate(const XMLSchema& schema, std::string_view rootElement,
                                                  const Options& options) {
    return generateDocument(SchemaEngine::XSDTypeResolver(schema), schema, rootElement, options);
}

std::optional<std::string> XMLGenerator::generate(const SchemaEngine::ResolvedSchemaSet& schemaSet,
                                                  std::string_view rootElement, const Options& options) {
    return generateDocument(SchemaEngine::MultiSchemaTypeResolver(schemaSet), schemaSet.primary, rootElement,
                            options);
}

std::vector<std::string> XMLGenerator::rootElementNames(const XMLSchema& schema) {
    std::vector<std::string> names;
    for (const auto& element : schema.elements)
        if (!element.isAbstract) names.push_back(element.name);
    return names;
}

} // namespace TransformEngine
