/*
 * A single table, indexed by kind, holds each document kind's raw value, an optional second
 * extension, display name, type identifier, fallback type and icon. The accessors read this kind's
 * row. A lazily built extension table maps every extension, including the kinds' own, their second
 * ones and further XML-only ones, to a kind for fromFileExtension and fromURL. It also keeps their
 * order for supportedExtensions. utType prefers the identifier's type from a registry, by default
 * the one declaredTypes builds, and otherwise calls the row's fallback.
 */
#include "DocumentEngine/FileType.h"

#include <algorithm>
#include <map>
#include <utility>

namespace DocumentEngine {

namespace {

using Platform::UniformType;

// One row per kind, in declaration order. `typeIdentifier` names the kind's own
// type, used when it is known; `fallback` is the system type used otherwise, and
// directly by the kinds that have none of their own.
struct Row {
    std::string_view rawValue;
    std::string_view secondExtension; // empty when the kind has only its own
    std::string_view displayName;
    std::string_view typeIdentifier;
    // Called each time utType finds no own type, so the fallback is made on demand rather than
    // stored.
    UniformType (*fallback)();
    std::string_view symbolName;
};

constexpr std::string_view doc = "doc.text";
constexpr std::string_view schema = "doc.badge.gearshape";
constexpr std::string_view stylesheet = "doc.badge.arrow.up";
constexpr std::string_view web = "globe";
constexpr std::string_view image = "photo";
constexpr std::string_view propertyList = "list.bullet.rectangle";
constexpr std::string_view service = "network";
constexpr std::string_view build = "hammer";
constexpr std::string_view userInterface = "rectangle.on.rectangle";

// Row i belongs to Kind value i, because row() indexes this array by the enum's number. Reordering
// the enum without the rows would mismatch every accessor.
const Row rows[FileType::count] = {
    {"xml", "", "XML", "", UniformType::xml, doc},
    {"xsd", "", "XSD Schema", "com.w3c.xsd", UniformType::xml, schema},
    {"xsl", "", "XSL Stylesheet", "com.w3c.xsl", UniformType::xml, stylesheet},
    {"xslt", "", "XSLT Stylesheet", "com.w3c.xsl", UniformType::xml, stylesheet},
    {"xhtml", "xht", "XHTML", "public.xhtml", UniformType::xml, web},
    {"svg", "", "SVG", "", UniformType::svg, image},
    {"fo", "fop", "XSL-FO", "org.apache.xsl-fo", UniformType::xml, doc},
    {"dtd", "", "DTD", "com.w3c.dtd", UniformType::plainText, doc},
    {"html", "htm", "HTML", "", UniformType::html, web},
    {"rss", "", "RSS Feed", "com.netscape.rss", UniformType::xml, doc},
    {"atom", "", "Atom Feed", "org.ietf.atom", UniformType::xml, doc},
    {"rng", "", "RelaxNG Schema", "org.oasis-open.relax-ng", UniformType::xml, schema},
    {"sch", "", "Schematron", "org.schematron.sch", UniformType::xml, schema},
    {"plist", "", "Property List", "", UniformType::propertyList, propertyList},
    {"pom", "", "Maven POM", "org.apache.maven.pom", UniformType::xml, build},
    {"ant", "", "Ant Build", "org.apache.ant", UniformType::xml, build},
    {"wsdl", "", "WSDL", "com.w3c.wsdl", UniformType::xml, service},
    {"fxml", "", "FXML", "com.oracle.javafx.fxml", UniformType::xml, userInterface},
    {"xaml", "", "XAML", "com.microsoft.xaml", UniformType::xml, userInterface},
    {"opml", "", "OPML", "org.opml.opml", UniformType::xml, doc},
    {"mml", "", "MathML", "com.w3c.mathml", UniformType::xml, doc},
    {"ttml", "", "TTML Subtitles", "com.w3c.ttml", UniformType::xml, doc},
    {"dita", "", "DITA", "org.oasis-open.dita", UniformType::xml, doc},
    {"docbook", "dbk", "DocBook", "org.docbook.document", UniformType::xml, doc},
};

// Project, build, localisation, geodata and other XML formats that have no kind of
// their own.
constexpr std::string_view extraXMLExtensions[] = {
    "csproj", "vbproj", "fsproj", "vcxproj", "targets", "props", "nuspec", "iml", "jrxml", "xmi", "xul",
    "manifest", "appxmanifest", "resx", "xliff", "xlf", "gpx", "kml", "gml", "musicxml", "mei", "cml",
};

// There is no lookup: a kind's number is its row index.
const Row& row(FileType type) { return rows[type.kind()]; }

// Only the bytes A to Z are lowered. Bytes from 0x80 up, which form the UTF-8 sequences, pass
// through unchanged, so "XmL" gives "xml" while "É" stays as it is. The unsigned char parameter
// keeps those high bytes from being read as negative.
std::string lowercasedASCII(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : char(c); });
    return lower;
}

struct ExtensionTable {
    std::vector<std::string> ordered;
    // The std::less<> comparator lets find take a string_view as well as a std::string.
    std::map<std::string, FileType, std::less<>> types;

    ExtensionTable() {
        // map::emplace keeps the first kind given for a repeated extension, while ordered would
        // list that extension twice.
        auto add = [&](std::string_view extension, FileType type) {
            ordered.emplace_back(extension);
            types.emplace(extension, type);
        };
        // Each kind adds its raw value and then its second extension, so the list begins "xml",
        // "xsd", "xsl", "xslt", "xhtml", "xht", "svg", "fo", "fop".
        for (FileType type : FileType::allCases()) {
            add(row(type).rawValue, type);
            if (!row(type).secondExtension.empty()) add(row(type).secondExtension, type);
        }
        for (std::string_view extension : extraXMLExtensions) add(extension, FileType::xml);
    }
};

const ExtensionTable& extensionTable() {
    static const ExtensionTable table;
    return table;
}

} // namespace

// This is a linear scan over the rows with an exact comparison, so "XML" gives nothing while "xml"
// gives xml.
std::optional<FileType> FileType::fromRawValue(std::string_view rawValue) {
    for (FileType type : allCases())
        if (row(type).rawValue == rawValue) return type;
    return std::nullopt;
}

std::optional<FileType> FileType::fromFileExtension(std::string_view extension) {
    // Every extension in the table is ASCII, so ASCII letter case is what is ignored.
    const auto& types = extensionTable().types;
    // For example, "HTM" is lowered to "htm", which is html's second extension, so the result is
    // html.
    auto found = types.find(lowercasedASCII(extension));
    if (found == types.end()) return std::nullopt;
    return found->second;
}

std::optional<FileType> FileType::fromURL(const std::filesystem::path& url) {
    // extension() includes the dot. It is "" for a name with no dot, and also for a name like
    // ".xml" whose only dot leads the name. So "/tmp/.xml" yields nothing.
    std::string extension = url.extension().string();
    // This check rejects both an empty extension and a lone trailing "." (as in "notes."), leaving
    // at least one character after the dot.
    if (extension.size() < 2) return std::nullopt;
    return fromFileExtension(std::string_view(extension).substr(1));
}

const std::array<FileType, FileType::count>& FileType::allCases() {
    // The index sequence 0 to count−1 yields one FileType per Kind, in declaration order, at
    // compile time.
    static constexpr auto cases = []<std::size_t... kind>(std::index_sequence<kind...>) {
        return std::array<FileType, count>{FileType(static_cast<Kind>(kind))...};
    }(std::make_index_sequence<count>{});
    return cases;
}

const std::vector<std::string>& FileType::supportedExtensions() { return extensionTable().ordered; }

// Built once on first use. Only ten identifiers are registered, so the kinds with other
// identifiers, such as "com.w3c.xsd" or "org.oasis-open.relax-ng", fall back in utType.
const Platform::UniformTypeRegistry& FileType::declaredTypes() {
    // The kinds that the desktop's shared MIME database knows by a type of their own.
    static const Platform::UniformTypeRegistry registry({
        {"public.xhtml", "application/xhtml+xml"},
        {"com.w3c.dtd", "application/xml-dtd"},
        {"com.w3c.xsl", "application/xslt+xml"},
        {"org.apache.xsl-fo", "text/x-xslfo"},
        {"com.netscape.rss", "application/rss+xml"},
        {"org.ietf.atom", "application/atom+xml"},
        {"org.apache.maven.pom", "text/x-maven+xml"},
        {"org.opml.opml", "text/x-opml+xml"},
        {"com.w3c.mathml", "application/mathml+xml"},
        {"org.docbook.document", "application/x-docbook+xml"},
    });
    return registry;
}

// The list has five fixed types and two looked up in `known`. An unknown XHTML identifier becomes
// XML and an unknown DTD identifier becomes plain text, so the count stays seven.
std::vector<Platform::UniformType> FileType::readableContentTypes(const Platform::UniformTypeRegistry& known) {
    return {
        UniformType::xml(),
        UniformType::html(),
        UniformType::svg(),
        UniformType::propertyList(),
        UniformType::plainText(),
        known.type("public.xhtml").value_or(UniformType::xml()),
        known.type("com.w3c.dtd").value_or(UniformType::plainText()),
    };
}

std::string_view FileType::rawValue() const { return row(*this).rawValue; }
std::string_view FileType::displayName() const { return row(*this).displayName; }
std::string_view FileType::symbolName() const { return row(*this).symbolName; }

// For example, xslt's "com.w3c.xsl" is registered, so it gets that type. svg has no identifier and
// goes straight to UniformType::svg(). xsd's "com.w3c.xsd" is not registered, so it gets
// UniformType::xml().
Platform::UniformType FileType::utType(const Platform::UniformTypeRegistry& known) const {
    const Row& entry = row(*this);
    if (!entry.typeIdentifier.empty())
        if (auto own = known.type(entry.typeIdentifier)) return *own;
    return entry.fallback();
}

} // namespace DocumentEngine
