/*
 * Holds the boilerplate texts of the built-in templates and builds those templates once, in a
 * static vector. It also makes custom templates with a random UUID for an id, and supplies the
 * fixed lists for the icon picker and the extension field. The constructor fills an absent
 * extension from the file type's raw value. The std::hash specialisation hashes every field that
 * the defaulted == compares, so equal templates hash alike.
 */
#include "DocumentEngine/DocumentTemplate.h"

#include "Platform/UUID.h"

namespace DocumentEngine {

namespace {

// Each boilerplate is the whole first text of a new document, so none ends in a
// line feed: the caret then stands at the end of the last line.
constexpr std::string_view xmlBoilerplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<root>
</root>)";

constexpr std::string_view xsdBoilerplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" elementFormDefault="qualified">
    <xs:element name="root" type="xs:string"/>
</xs:schema>)";

// What follows the start tag in both stylesheet templates.
constexpr std::string_view stylesheetBody = R"(
    <xsl:output method="xml" indent="yes"/>

    <xsl:template match="/">
        <xsl:apply-templates/>
    </xsl:template>
</xsl:stylesheet>)";

// The version 1.0 start tag, joined to stylesheetBody in builtInTemplates to make the XSL
// boilerplate.
constexpr std::string_view xslStart = R"(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">)";

// The version 2.0 start tag, which also declares the xs namespace; it is joined to the same
// stylesheetBody for the XSLT boilerplate.
constexpr std::string_view xsltStart = R"(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="2.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xs="http://www.w3.org/2001/XMLSchema">)";

constexpr std::string_view xhtmlBoilerplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Strict//EN"
    "http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd">
<html xmlns="http://www.w3.org/1999/xhtml">
<head>
    <title>Untitled</title>
</head>
<body>
</body>
</html>)";

constexpr std::string_view svgBoilerplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="400" height="300" viewBox="0 0 400 300">
</svg>)";

constexpr std::string_view htmlBoilerplate = R"(<!DOCTYPE html>
<html lang="en">
<head>
    <meta charset="UTF-8"/>
    <title>Untitled</title>
</head>
<body>
</body>
</html>)";

constexpr std::string_view rssBoilerplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0">
    <channel>
        <title>Feed Title</title>
        <link>http://example.com</link>
        <description>Feed description</description>
    </channel>
</rss>)";

constexpr std::string_view plistBoilerplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN"
    "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
</dict>
</plist>)";

// A DTD is not an XML document, so this text starts with a comment and has no XML declaration.
constexpr std::string_view dtdBoilerplate = R"(<!-- Document Type Definition -->
<!ELEMENT root (#PCDATA)>)";

constexpr std::string_view foBoilerplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<fo:root xmlns:fo="http://www.w3.org/1999/XSL/Format">
    <fo:layout-master-set>
        <fo:simple-page-master master-name="page"
            page-height="297mm" page-width="210mm"
            margin="20mm">
            <fo:region-body/>
        </fo:simple-page-master>
    </fo:layout-master-set>
    <fo:page-sequence master-reference="page">
        <fo:flow flow-name="xsl-region-body">
            <fo:block>Hello World</fo:block>
        </fo:flow>
    </fo:page-sequence>
</fo:root>)";

constexpr std::string_view cmlBoilerplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<cml xmlns="http://www.xml-cml.org/schema"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
    <molecule id="mol1">
        <atomArray>
        </atomArray>
        <bondArray>
        </bondArray>
    </molecule>
</cml>)";

// Copies the view into an owned string and marks the template as built in. Each call here passes
// an extension, so the raw-value fallback in the constructor never applies to built-ins.
DocumentTemplate builtIn(std::string id, FileType fileType, std::string displayName, std::string description,
                         std::string symbolName, std::string_view boilerplate, std::string fileExtension) {
    return DocumentTemplate(std::move(id), fileType, std::move(displayName), std::move(description),
                            std::move(symbolName), std::string(boilerplate), true, std::move(fileExtension));
}

} // namespace

// When fileExtension is nullopt the extension becomes the kind's raw value: FileType::fo with no
// extension gives "fo".
DocumentTemplate::DocumentTemplate(std::string id, FileType fileType, std::string displayName, std::string description,
                                   std::string symbolName, std::string boilerplate, bool isBuiltIn,
                                   std::optional<std::string> fileExtension)
    : id(std::move(id)), fileType(fileType), displayName(std::move(displayName)), description(std::move(description)),
      symbolName(std::move(symbolName)), boilerplate(std::move(boilerplate)), isBuiltIn(isBuiltIn),
      fileExtension(fileExtension ? std::move(*fileExtension) : std::string(fileType.rawValue())) {}

// The file type is the one given. Failing that, it is found from the extension in any letter case,
// and failing that it is XML. For example, extension "HTM" with no type gives html, and extension
// "" gives xml.
DocumentTemplate DocumentTemplate::custom(CustomFields fields) {
    FileType fileType =
        fields.fileType.value_or(FileType::fromFileExtension(fields.fileExtension).value_or(FileType::xml));
    // For example, the display name "Invoice" with no description gives "Invoice Custom Template".
    std::string description =
        fields.description ? std::move(*fields.description) : fields.displayName + " Custom Template";
    // The extension is passed as a set optional even when empty, so a custom template keeps ""
    // rather than taking the type's raw value. Two calls with the same fields give different ids
    // and so unequal templates.
    return DocumentTemplate(Platform::UUID::random().string(), fileType, std::move(fields.displayName),
                            std::move(description), std::move(fields.symbolName), std::move(fields.boilerplate), false,
                            std::move(fields.fileExtension));
}

const std::vector<DocumentTemplate>& DocumentTemplate::builtInTemplates() {
    // A function-local static is built on the first call, with thread-safe initialisation. The
    // returned reference stays valid for the whole program.
    static const std::vector<DocumentTemplate> templates = [] {
        std::string xsl = std::string(xslStart).append(stylesheetBody);
        std::string xslt = std::string(xsltStart).append(stylesheetBody);
        // These are the twelve entries, in sheet order. The CML entry is the only one whose id
        // differs from its type: it uses FileType::xml and the extension "xml", because no kind
        // has the raw value "cml".
        return std::vector<DocumentTemplate>{
            builtIn("xml", FileType::xml, "XML", "Empty XML document", "doc.text", xmlBoilerplate, "xml"),
            builtIn("xsd", FileType::xsd, "XSD", "XML Schema Definition", "doc.badge.gearshape", xsdBoilerplate,
                    "xsd"),
            builtIn("xsl", FileType::xsl, "XSL", "XSLT Stylesheet", "doc.badge.arrow.up", xsl, "xsl"),
            builtIn("xslt", FileType::xslt, "XSLT", "XSLT 2.0 Stylesheet", "doc.badge.arrow.up", xslt, "xslt"),
            builtIn("xhtml", FileType::xhtml, "XHTML", "XHTML document", "globe", xhtmlBoilerplate, "xhtml"),
            builtIn("svg", FileType::svg, "SVG", "Scalable Vector Graphics", "photo", svgBoilerplate, "svg"),
            builtIn("html", FileType::html, "HTML", "HTML document", "globe", htmlBoilerplate, "html"),
            builtIn("rss", FileType::rss, "RSS", "RSS Feed", "doc.text", rssBoilerplate, "rss"),
            builtIn("plist", FileType::plist, "Plist", "Property List", "list.bullet.rectangle", plistBoilerplate,
                    "plist"),
            builtIn("dtd", FileType::dtd, "DTD", "Document Type Definition", "doc.text", dtdBoilerplate, "dtd"),
            builtIn("fo", FileType::fo, "XSL-FO", "XSL Formatting Objects", "doc.text", foBoilerplate, "fo"),
            builtIn("cml", FileType::xml, "CML", "Chemical Markup Language", "doc.text", cmlBoilerplate, "xml"),
        };
    }();
    return templates;
}

// The array's size is part of the return type, so adding or removing a name changes this signature
// and the header's.
const std::array<std::string_view, 25>& DocumentTemplate::availableSymbolNames() {
    static constexpr std::array<std::string_view, 25> names = {
        "doc.text", "doc.badge.gearshape", "doc.badge.arrow.up", "globe", "photo",
        "list.bullet.rectangle", "hammer", "doc.richtext", "doc.plaintext", "doc.badge.plus",
        "doc.on.doc", "doc.text.fill", "doc.append", "doc.text.magnifyingglass", "text.alignleft",
        "text.badge.checkmark", "list.bullet", "tablecells", "chevron.left.forwardslash.chevron.right", "curlybraces",
        "tag", "bookmark", "folder", "note.text", "square.and.pencil",
    };
    return names;
}

// Some of these extensions, such as "htm", "rng", "sch" and "wsdl", have no built-in template;
// each one is still an extension that FileType recognises.
const std::array<std::string_view, 15>& DocumentTemplate::commonFileExtensions() {
    static constexpr std::array<std::string_view, 15> extensions = {
        "xml", "xsd", "xsl", "xslt", "xhtml", "svg", "html", "htm", "rss", "plist", "dtd", "fo", "rng", "sch", "wsdl",
    };
    return extensions;
}

} // namespace DocumentEngine

// Each field's hash is mixed into the running seed through shifts of the seed itself, so the order
// counts. Swapping the texts of displayName and description gives a different hash.
std::size_t std::hash<DocumentEngine::DocumentTemplate>::operator()(
    const DocumentEngine::DocumentTemplate& record) const noexcept {
    std::size_t seed = 0;
    auto combine = [&](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    std::hash<std::string_view> text;
    // The file type is hashed by its raw value, the same text that std::hash<FileType> uses.
    for (std::string_view field : {std::string_view(record.id), record.fileType.rawValue(),
                                   std::string_view(record.displayName), std::string_view(record.description),
                                   std::string_view(record.symbolName), std::string_view(record.boilerplate),
                                   std::string_view(record.fileExtension)})
        combine(text(field));
    // isBuiltIn is mixed in last, so a built-in and a custom template with identical texts hash
    // differently.
    combine(std::hash<bool>{}(record.isBuiltIn));
    return seed;
}
