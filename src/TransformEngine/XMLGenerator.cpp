#include "TransformEngine/XMLGenerator.h"

#include "SchemaEngine/MultiSchemaTypeResolver.h"
#include "SchemaEngine/XSDTypeResolver.h"

#include "Platform/UTF8.h"
#include "XMLApiKit/XMLDOMParser.h"
#include "XMLApiKit/XMLDocumentSerializer.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

namespace TransformEngine {

namespace {

using namespace XMLApiKit;
using SchemaEngine::TypeResolving;

constexpr std::string_view xmlSchemaNamespace = "http://www.w3.org/2001/XMLSchema";
constexpr std::string_view xmlSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
constexpr std::string_view xmlNamespace = "http://www.w3.org/XML/1998/namespace";

// Stand-ins for ID and IDREF values while the sample is written, in a byte no UTF-8
// text holds, so that nothing a schema says can forge one. The copies of a repeated
// element keep them; the finished sample numbers each ID anew (an ID is unique in a
// document, and a second "id1" would make the sample invalid) and points every IDREF
// at the first ID.
constexpr char standIn = '\xFF';
constexpr std::string_view idStandIn = "\xFF" "I";
constexpr std::string_view idReferenceStandIn = "\xFF" "R";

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
        add({"NCName", "Name"}, "id1");
        add({"ID"}, std::string(idStandIn));
        add({"IDREF", "IDREFS"}, std::string(idReferenceStandIn));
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

// Values keep the references the schema wrote as references; every other "&" is an
// ampersand, and a value that holds a tab or line break keeps it.
std::string escapedText(std::string_view text, const ReferenceOffsets& references = {}) {
    return XMLDocumentSerializer::escaped(text, false, references);
}
std::string escapedAttribute(std::string_view text, const ReferenceOffsets& references = {}) {
    return XMLDocumentSerializer::escaped(text, true, references);
}

// The sample with each ID stand-in numbered and each IDREF stand-in pointing at the
// first ID.
std::string numberedIdentifiers(std::string sample) {
    if (sample.find(standIn) == std::string::npos) return sample;
    std::string out;
    out.reserve(sample.size());
    std::size_t ids = 0;
    for (std::size_t at = 0; at < sample.size(); ++at) {
        if (sample[at] != standIn || at + 1 == sample.size()) {
            out += sample[at];
            continue;
        }
        ++at;
        out += "id" + std::to_string(sample[at] == idStandIn[1] ? ++ids : 1);
    }
    return out;
}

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
    ReferenceOffsets references{}; // in `value`

    std::string contentText() const { return escapedText(value, references) + note; }
    std::string attributeText() const { return escapedAttribute(value + note, references); }
};

// The first value a restriction enumerates, with its references.
Sample firstEnumeration(const XSDSimpleRestriction& restriction) {
    const auto& references = restriction.enumerationReferences;
    return {restriction.enumerations.front(), {}, references.empty() ? ReferenceOffsets{} : references.front()};
}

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

// A value that holds another for as long as this lives.
template <class T>
class Holding {
public:
    Holding(T& place, T value) : place_(place), saved_(std::exchange(place, std::move(value))) {}
    ~Holding() { place_ = std::move(saved_); }
    Holding(const Holding&) = delete;
    Holding& operator=(const Holding&) = delete;

private:
    T& place_;
    T saved_;
};

bool isNCName(std::string_view name) {
    if (name.empty() || !Platform::UTF8::isValid(name)) return false;
    std::size_t i = 0;
    char32_t c = Platform::UTF8::next(name, i);
    if (c == ':' || !XMLApiKit::XMLDOMParser::isNameStartCharacter(c)) return false;
    while (i < name.size()) {
        c = Platform::UTF8::next(name, i);
        if (c == ':' || !XMLApiKit::XMLDOMParser::isNameCharacter(c)) return false;
    }
    return true;
}

// The part of a qualified name after its first colon, and the part before it.
std::string_view afterPrefix(std::string_view name) {
    auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}
std::optional<std::string_view> prefixOf(std::string_view name) {
    auto colon = name.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    return name.substr(0, colon);
}

// A schema of the run and the namespace its declarations belong to.
struct SchemaSource {
    const XMLSchema* schema;
    std::optional<std::string> namespaceName;
};

// The schemas global declarations come from, found by their place in their file
// and their name.
class DeclarationSources {
public:
    template <class Declaration>
    void add(const std::vector<Declaration>& declarations, const SchemaSource* source) {
        for (const auto& declaration : declarations)
            if (declaration.sourceRange) byPlace_[*declaration.sourceRange].push_back({declaration.name, source});
    }

    template <class Declaration>
    const SchemaSource* find(const Declaration& declaration) const {
        if (!declaration.sourceRange) return nullptr;
        auto found = byPlace_.find(*declaration.sourceRange);
        if (found == byPlace_.end()) return nullptr;
        for (const auto& [name, source] : found->second)
            if (name == declaration.name) return source;
        return nullptr;
    }

private:
    std::unordered_map<SourceRange, std::vector<std::pair<std::string, const SchemaSource*>>> byPlace_;
};

class Generator {
public:
    Generator(const TypeResolving& resolver, const XMLGenerator::Options& options, std::vector<SchemaSource> sources)
        : resolver_(resolver), options_(options), sources_(std::move(sources)),
          namespaceDeclarations_(sources_.front().schema->namespaceDeclarations),
          targetNamespace_(sources_.front().schema->targetNamespace), currentSource_(&sources_.front()) {
        for (const auto& source : sources_) {
            elementSources_.add(source.schema->elements, &source);
            attributeSources_.add(source.schema->attributes, &source);
        }
    }

    std::string document(const XSDElement& root);

private:
    // How an element is written: its qualified name, and the default namespace
    // declaration it needs, when it needs one.
    struct Name {
        std::string qualified;
        std::optional<std::optional<std::string>> defaultNamespace; // set: declare this one
    };

    void element(const XSDElement& declaration, std::size_t depth, bool isRoot, const SchemaSource* global);
    void content(const std::optional<XSDComplexContent>& model, std::size_t depth);
    void particles(const std::vector<XSDParticle>& list, std::size_t depth);
    void particle(const XSDParticle& particle, std::size_t depth);
    void repeated(const XSDElement& local, std::size_t depth);
    std::string attributesText(const std::vector<XSDAttribute>& attributes, std::string& notes, std::size_t depth);
    std::string rootNamespaceDeclarations() const;
    Sample sampleValue(const XSDSimpleType& type);
    Sample sampleValue(std::string_view typeName);
    Sample sampleValue(const XSDTypeReference& type);

    std::optional<Name> elementName(const XSDElement& declaration, const SchemaSource* global);
    std::optional<std::string> attributeName(const XSDAttribute& written, const std::optional<XSDAttribute>& global);
    std::optional<std::string> declaredPrefix(const std::string& namespaceName) const;
    std::string prefixFor(const std::string& namespaceName);
    const SchemaSource* sourceOfElement(const XSDElement& global) const;

    // Whether the walk may go on (and add that many bytes); the first time it may
    // not, the reason is written where the sample stops.
    bool withinBudget(std::size_t depth, std::size_t adding = 0);
    void comment(std::size_t depth, const std::string& text) {
        out_ += indentation(depth) + "<!-- " + text + " -->\n";
    }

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
    const std::vector<SchemaSource> sources_;
    const StringDictionary& namespaceDeclarations_;
    const std::optional<std::string>& targetNamespace_;
    DeclarationSources elementSources_;
    DeclarationSources attributeSources_;

    std::string out_;
    std::size_t rootDeclarationsAt_ = 0;
    std::optional<std::string> rootNamespace_;
    // The default namespace in force where the walk is, and the schema whose local
    // declarations it is writing.
    std::optional<std::string> defaultNamespace_;
    const SchemaSource* currentSource_;
    // Prefixes the written names use, and those made up for namespaces the schema
    // binds to none.
    std::set<std::string> usedPrefixes_;
    std::map<std::string, std::string> madeUpPrefixes_; // namespace to prefix
    std::size_t nesting_ = 0;
    std::size_t steps_ = 0;
    bool stopped_ = false;

    // The names on the path from the root: named complex types being written,
    // global elements, groups, base types of derivations.
    std::set<std::string> visitedTypes_;
    std::set<std::string> elementsOnPath_;
    std::set<std::string> groupsOnPath_;
    std::set<std::string> basesOnPath_;
};

// One more level of groups, base types or compositors for as long as this lives.
class Nested {
public:
    explicit Nested(std::size_t& nesting) : nesting_(nesting) { ++nesting_; }
    ~Nested() { --nesting_; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;
    bool tooDeep() const { return nesting_ > XMLGenerator::maximumNesting; }

private:
    std::size_t& nesting_;
};

std::string Generator::document(const XSDElement& root) {
    out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const SchemaSource* source = sourceOfElement(root);
    rootNamespace_ = source->namespaceName;
    defaultNamespace_ = rootNamespace_;
    element(root, 0, true, source);
    out_.insert(rootDeclarationsAt_, rootNamespaceDeclarations());
    return numberedIdentifiers(std::move(out_));
}

bool Generator::withinBudget(std::size_t depth, std::size_t adding) {
    if (stopped_) return false;
    if (out_.size() + adding < XMLGenerator::maximumOutputBytes && steps_ < XMLGenerator::maximumSteps) return true;
    stopped_ = true;
    comment(depth, steps_ < XMLGenerator::maximumSteps
                       ? "sample cut here: it is larger than " + std::to_string(XMLGenerator::maximumOutputBytes) +
                             " bytes"
                       : "sample cut here: the schema expands to more than " +
                             std::to_string(XMLGenerator::maximumSteps) + " particles");
    return false;
}

const SchemaSource* Generator::sourceOfElement(const XSDElement& global) const {
    const SchemaSource* source = elementSources_.find(global);
    return source ? source : &sources_.front();
}

std::optional<std::string> Generator::declaredPrefix(const std::string& namespaceName) const {
    for (const auto& [prefix, uri] : namespaceDeclarations_)
        if (uri == namespaceName && !prefix.empty() && prefix != "xml" && prefix != "xmlns") return prefix;
    return std::nullopt;
}

// A prefix the root declares for the namespace: one the primary schema binds to it,
// else one made up.
std::string Generator::prefixFor(const std::string& namespaceName) {
    if (namespaceName == xmlNamespace) return "xml";
    auto prefix = declaredPrefix(namespaceName);
    if (!prefix) {
        auto [entry, added] = madeUpPrefixes_.try_emplace(namespaceName);
        if (added) {
            for (std::size_t n = madeUpPrefixes_.size();; ++n) {
                entry->second = "ns" + std::to_string(n);
                if (!namespaceDeclarations_.contains(entry->second)) break;
            }
        }
        prefix = entry->second;
    }
    usedPrefixes_.insert(*prefix);
    return *prefix;
}

// A global element is in its schema's namespace; a local one in the namespace of the
// schema being written when its form (or that schema's default) is qualified, else
// in none. A name in the default namespace in force is written bare; one in another
// namespace takes the prefix the schema binds to it, or redeclares the default.
// Absent for a name that is no XML name.
std::optional<Generator::Name> Generator::elementName(const XSDElement& declaration, const SchemaSource* global) {
    std::optional<std::string> namespaceName;
    std::string_view local = declaration.name;
    if (global) {
        namespaceName = global->namespaceName;
    } else if (declaration.ref) {
        // A reference that resolves nowhere: in the namespace its prefix is bound to.
        auto prefix = prefixOf(declaration.name);
        const std::string* bound = prefix ? namespaceDeclarations_.find(*prefix) : nullptr;
        namespaceName = bound ? std::optional(*bound) : prefix ? defaultNamespace_ : currentSource_->namespaceName;
        local = afterPrefix(declaration.name);
    } else {
        const auto form = declaration.form ? declaration.form : currentSource_->schema->elementFormDefault;
        if (form == FormQualification::qualified) namespaceName = currentSource_->namespaceName;
    }
    if (!isNCName(local)) return std::nullopt;
    if (namespaceName == defaultNamespace_) return Name{std::string(local), std::nullopt};
    if (namespaceName) {
        if (auto prefix = declaredPrefix(*namespaceName)) {
            usedPrefixes_.insert(*prefix);
            return Name{*prefix + ":" + std::string(local), std::nullopt};
        }
    }
    return Name{std::string(local), namespaceName};
}

// Unqualified attributes are in no namespace; a qualified or global one takes a
// prefix. Absent for a name that is no XML name.
std::optional<std::string> Generator::attributeName(const XSDAttribute& written,
                                                    const std::optional<XSDAttribute>& global) {
    std::optional<std::string> namespaceName;
    std::string_view local = written.name;
    if (global) {
        const SchemaSource* source = attributeSources_.find(*global);
        namespaceName = source ? source->namespaceName : targetNamespace_;
        local = global->name;
    } else if (written.ref) {
        // A reference that resolves nowhere: in the namespace its prefix is bound to.
        auto prefix = prefixOf(*written.ref);
        const std::string* bound = prefix ? namespaceDeclarations_.find(*prefix) : nullptr;
        if (prefix == "xml") namespaceName = std::string(xmlNamespace);
        else if (bound) namespaceName = *bound;
        local = afterPrefix(*written.ref);
    } else {
        const auto form = written.form ? written.form : currentSource_->schema->attributeFormDefault;
        if (form == FormQualification::qualified) namespaceName = currentSource_->namespaceName;
    }
    if (!isNCName(local)) return std::nullopt;
    if (!namespaceName) return std::string(local);
    return prefixFor(*namespaceName) + ":" + std::string(local);
}

void Generator::element(const XSDElement& declaration, std::size_t depth, bool isRoot, const SchemaSource* global) {
    if (!withinBudget(depth)) return;
    const std::string indent = indentation(depth);
    const auto name = elementName(declaration, global);
    if (!name) {
        comment(depth, "element '" + commentSafe(declaration.name) + "' left out: its name is no XML name");
        return;
    }
    // The root's default namespace is among the declarations written at the end.
    std::string start = indent + "<" + name->qualified;
    std::optional<Holding<std::optional<std::string>>> inNamespace;
    if (name->defaultNamespace && !isRoot) {
        start += " xmlns=\"" + escapedAttribute(name->defaultNamespace->value_or("")) + "\"";
        inNamespace.emplace(defaultNamespace_, *name->defaultNamespace);
    }
    std::optional<Holding<const SchemaSource*>> inSchema;
    if (global) inSchema.emplace(currentSource_, global);

    auto commentedEmpty = [&](const std::string& text) {
        comment(depth, text);
        out_ += start + "/>\n";
    };
    if (depth > XMLGenerator::maximumDepth)
        return commentedEmpty("nesting deeper than " + std::to_string(XMLGenerator::maximumDepth) + " levels left out");

    auto type = resolver_.resolveType(declaration.type);
    const XSDComplexType* complex = type ? type->asComplex() : nullptr;
    if (complex) {
        if (complex->name && visitedTypes_.contains(*complex->name))
            return commentedEmpty("recursive type '" + commentSafe(*complex->name) + "'");
        if (global && elementsOnPath_.contains(declaration.name))
            return commentedEmpty("recursive element '" + commentSafe(declaration.name) + "'");
    }
    const std::string* typeName = declaration.type ? declaration.type->asNamed() : nullptr;
    std::optional<std::string> text;
    // A fixed value is the only value the element may hold, whatever its type says.
    if (!complex && declaration.fixedValue) text = escapedText(*declaration.fixedValue, declaration.fixedValueReferences);
    else if (type && !complex) text = sampleValue(*type->asSimple()).contentText();
    else if (!type && declaration.defaultValue)
        text = escapedText(*declaration.defaultValue, declaration.defaultValueReferences);
    else if (!type && typeName && options_.generateSampleData) text = sampleValue(*typeName).contentText();

    std::string notes;
    const std::string attributes = attributesText(resolver_.attributes(declaration), notes, depth);
    out_ += notes;
    if (!complex && !text)
        comment(depth, "unresolved type '" + commentSafe(typeName ? "named(\"" + *typeName + "\")" : "unknown") +
                           "' for '" + commentSafe(declaration.name) + "'");
    out_ += start;
    if (isRoot) rootDeclarationsAt_ = out_.size();
    out_ += attributes;
    if (text) {
        out_ += ">" + *text + "</" + name->qualified + ">\n";
        return;
    }
    if (!complex) {
        out_ += "/>\n";
        return;
    }
    OnPath typeOnPath(visitedTypes_, complex->name);
    OnPath elementOnPath(elementsOnPath_, global ? std::optional(declaration.name) : std::nullopt);
    out_ += ">\n";
    const std::size_t contentStart = out_.size();
    content(complex->content, depth + 1);
    if (out_.size() == contentStart) {
        out_.resize(contentStart - 2);
        out_ += "/>\n";
    } else if (out_.find('<', contentStart) == std::string::npos) {
        out_.erase(contentStart - 1, 1); // text only: no line break before it
        out_ += "</" + name->qualified + ">\n";
    } else {
        out_ += indent + "</" + name->qualified + ">\n";
    }
}

void Generator::content(const std::optional<XSDComplexContent>& model, std::size_t depth) {
    if (!model) return;
    Nested nested(nesting_);
    if (nested.tooDeep()) {
        comment(depth, "content nested deeper than " + std::to_string(XMLGenerator::maximumNesting) + " levels left out");
        return;
    }
    switch (model->kind()) {
    case XSDComplexContent::Kind::sequence:
    case XSDComplexContent::Kind::all: return particles(*model->particles(), depth);
    case XSDComplexContent::Kind::choice:
        if (!model->particles()->empty()) particle(model->particles()->front(), depth);
        return;
    case XSDComplexContent::Kind::simpleContent:
        if (options_.generateSampleData) out_ += sampleValue(model->asSimpleContent()->base).contentText();
        return;
    case XSDComplexContent::Kind::complexContent: {
        const XSDComplexContentExtension& derivation = *model->asComplexContent();
        auto base = resolver_.type(derivation.base);
        if (base && base->asComplex()) {
            std::string baseName = base->name().value_or(derivation.base);
            if (basesOnPath_.contains(baseName)) {
                comment(depth, "recursive type '" + commentSafe(baseName) + "'");
            } else {
                OnPath onPath(basesOnPath_, baseName);
                content(base->asComplex()->content, depth);
            }
        }
        if (derivation.content) content(*derivation.content, depth);
        return;
    }
    }
}

void Generator::particles(const std::vector<XSDParticle>& list, std::size_t depth) {
    for (const auto& item : list) {
        if (stopped_) return;
        particle(item, depth);
    }
}

void Generator::particle(const XSDParticle& item, std::size_t depth) {
    ++steps_;
    if (!withinBudget(depth)) return;
    Nested nested(nesting_);
    if (nested.tooDeep()) {
        comment(depth, "content nested deeper than " + std::to_string(XMLGenerator::maximumNesting) + " levels left out");
        return;
    }
    switch (item.kind()) {
    case XSDParticle::Kind::element: return repeated(*item.asElement(), depth);
    case XSDParticle::Kind::group: {
        auto group = resolver_.group(item.asGroup()->ref);
        if (!group) return;
        if (groupsOnPath_.contains(group->name)) return comment(depth, "recursive group '" + commentSafe(group->name) + "'");
        OnPath onPath(groupsOnPath_, group->name);
        return content(group->content, depth);
    }
    case XSDParticle::Kind::sequence: return particles(item.asCompositor()->particles, depth);
    case XSDParticle::Kind::choice: {
        const auto& alternatives = item.asCompositor()->particles;
        if (!alternatives.empty()) particle(alternatives.front(), depth);
        return;
    }
    case XSDParticle::Kind::any: return;
    }
}

// The copies are alike, so one is written and repeated.
void Generator::repeated(const XSDElement& local, std::size_t depth) {
    const std::size_t wanted = copies(local.minOccurs);
    if (wanted == 0) return;
    std::optional<XSDElement> global = local.ref ? resolver_.element(*local.ref) : std::nullopt;
    const std::size_t start = out_.size();
    element(global ? *global : local, depth, false, global ? sourceOfElement(*global) : nullptr);
    const std::size_t count = std::min(wanted, XMLGenerator::maximumRepeats);
    if (count > 1) {
        const std::string one = out_.substr(start);
        for (std::size_t i = 1; i < count && withinBudget(depth, one.size()); ++i) out_ += one;
    }
    if (wanted > count && !stopped_)
        comment(depth, std::to_string(wanted - count) + " more of '" + commentSafe(local.name) + "' left out: at most " +
                           std::to_string(XMLGenerator::maximumRepeats) + " copies are written");
}

std::string Generator::attributesText(const std::vector<XSDAttribute>& attributes, std::string& notes,
                                      std::size_t depth) {
    std::string text;
    std::set<std::string> written;
    for (const auto& attribute : attributes) {
        std::optional<XSDAttribute> global =
            !attribute.type && attribute.ref ? resolver_.attribute(*attribute.ref) : std::nullopt;
        const XSDAttribute& effective = global ? *global : attribute;
        if (effective.use == XSDAttributeUse::prohibited) continue;
        if (effective.use != XSDAttributeUse::required && attribute.use != XSDAttributeUse::required &&
            !options_.includeOptional)
            continue;
        auto name = attributeName(attribute, global);
        if (!name) {
            notes += indentation(depth) + "<!-- attribute '" + commentSafe(attribute.name) +
                     "' left out: its name is no XML name -->\n";
            continue;
        }
        // Two declarations can name one attribute (a reference and a local one, or two
        // prefixes of one namespace); an element holds it once.
        if (*name == "xmlns" || name->starts_with("xmlns:") || !written.insert(*name).second) continue;

        std::string value;
        if (effective.fixedValue) {
            value = escapedAttribute(*effective.fixedValue, effective.fixedValueReferences);
        } else if (attribute.fixedValue) {
            value = escapedAttribute(*attribute.fixedValue, attribute.fixedValueReferences);
        } else if (effective.defaultValue) {
            value = escapedAttribute(*effective.defaultValue, effective.defaultValueReferences);
        } else if (attribute.defaultValue) {
            value = escapedAttribute(*attribute.defaultValue, attribute.defaultValueReferences);
        } else if (auto enumerating = resolver_.enumeratingRestriction(effective)) {
            value = firstEnumeration(*enumerating).attributeText();
        } else if (options_.generateSampleData) {
            value = effective.type ? sampleValue(*effective.type).attributeText() : "TODO";
        }
        text += " " + *name + "=\"" + value + "\"";
    }
    return text;
}

// The root's own namespace as the default namespace, then the primary schema's
// prefixed declarations, then the prefixes the sample uses that those leave out. The
// schema's own default namespace is never written: the sample's default namespace is
// the root's, and a second "xmlns" would make it no XML at all.
std::string Generator::rootNamespaceDeclarations() const {
    std::string text;
    if (rootNamespace_) text += " xmlns=\"" + escapedAttribute(*rootNamespace_) + "\"";
    std::set<std::string> declared{"xml"};
    for (const auto& [prefix, uri] : namespaceDeclarations_) {
        if (prefix.empty() || prefix == "xml" || prefix == "xmlns" || prefix == "xs" || prefix == "xsd" ||
            prefix == "xsi" || uri.empty() || uri == xmlSchemaNamespace || uri == xmlSchemaInstanceNamespace ||
            uri == targetNamespace_)
            continue;
        text += " xmlns:" + prefix + "=\"" + escapedAttribute(uri) + "\"";
        declared.insert(prefix);
    }
    for (const auto& prefix : usedPrefixes_) {
        if (declared.contains(prefix)) continue;
        const std::string* uri = namespaceDeclarations_.find(prefix);
        for (const auto& [madeUpFor, madeUp] : madeUpPrefixes_)
            if (madeUp == prefix) uri = &madeUpFor;
        if (uri) text += " xmlns:" + prefix + "=\"" + escapedAttribute(*uri) + "\"";
    }
    return text;
}

Sample Generator::sampleValue(const XSDSimpleType& type) {
    if (!options_.generateSampleData) return {};
    if (const auto& restriction = type.restriction) {
        if (!restriction->enumerations.empty()) return firstEnumeration(*restriction);
        if (restriction->base) return sampleValue(*restriction->base);
    }
    // One item is a list.
    if (type.list) return sampleValue(*type.list);
    if (!type.name) return {"TODO", "<!-- unresolved simple type -->"};
    return sampleValue(*type.name);
}

// An inline type nests no deeper than the schema reader allows; a named one is
// followed in a loop.
Sample Generator::sampleValue(const XSDTypeReference& type) {
    if (const auto* name = type.asNamed()) return sampleValue(*name);
    if (const auto* simple = type.asInline()->asSimple()) return sampleValue(*simple);
    return {"TODO", "<!-- complex type where a simple one belongs -->"};
}

// Follows restriction bases in a loop, so that a chain of any length ends, and a
// chain that returns to a type it passed is unresolved.
Sample Generator::sampleValue(std::string_view typeName) {
    std::set<std::string> passed;
    std::string name(typeName);
    while (true) {
        std::string_view local = localName(name);
        const auto& builtIns = builtInSampleValues();
        if (auto found = builtIns.find(local); found != builtIns.end()) return {found->second, {}};
        if (passed.insert(name).second) {
            auto type = resolver_.type(name);
            if (type && type->asSimple() && type->asSimple()->restriction) {
                const XSDSimpleRestriction& restriction = *type->asSimple()->restriction;
                if (!restriction.enumerations.empty()) return firstEnumeration(restriction);
                if (restriction.base) {
                    name = *restriction.base;
                    continue;
                }
            }
        }
        return {"TODO", "<!-- unresolved type '" + commentSafe(local) + "' -->"};
    }
}

std::optional<std::string> generateDocument(const TypeResolving& resolver, std::vector<SchemaSource> sources,
                                            std::string_view rootElement, const XMLGenerator::Options& options) {
    auto root = resolver.element(rootElement);
    if (!root || !isNCName(root->name)) return std::nullopt;
    return Generator(resolver, options, std::move(sources)).document(*root);
}

} // namespace

std::optional<std::string> XMLGenerator::generate(const XMLSchema& schema, std::string_view rootElement,
                                                  const Options& options) {
    return generateDocument(SchemaEngine::XSDTypeResolver(schema), {{&schema, schema.targetNamespace}}, rootElement,
                            options);
}

std::optional<std::string> XMLGenerator::generate(const SchemaEngine::ResolvedSchemaSet& schemaSet,
                                                  std::string_view rootElement, const Options& options) {
    std::vector<SchemaSource> sources{{&schemaSet.primary, schemaSet.primary.targetNamespace}};
    for (const auto& imported : schemaSet.imported)
        sources.push_back({&imported.schema, imported.namespaceName ? imported.namespaceName
                                                                    : imported.schema.targetNamespace});
    return generateDocument(SchemaEngine::MultiSchemaTypeResolver(schemaSet), std::move(sources), rootElement,
                            options);
}

std::vector<std::string> XMLGenerator::rootElementNames(const XMLSchema& schema) {
    std::vector<std::string> names;
    for (const auto& element : schema.elements)
        if (!element.isAbstract && isNCName(element.name)) names.push_back(element.name);
    return names;
}

} // namespace TransformEngine
