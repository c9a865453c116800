/*
 * Builds the DocBook material that the schema and completion benchmarks share. resolvedSchemaSet
 * reads a schema and everything it imports and includes through a sandbox that can reach only the
 * schema's folder. docbookDocument generates a book of a requested size whose text depends only on
 * that size.
 */
#include "DocBookSupport.h"

#include "Platform/Sandbox.h"
#include "SchemaEngine/SchemaImportResolver.h"
#include "XMLApiKit/XSDParser.h"

namespace bench {

// The sandbox lives only for this call and is granted the folder before any read. The import
// loader is bound to the same sandbox, so imports from outside that folder can't be read.
SchemaEngine::ResolvedSchemaSet resolvedSchemaSet(const std::filesystem::path& path) {
    // The schema's folder is what a user would have granted; nothing else is readable.
    Platform::Sandbox sandbox;
    sandbox.grantFolder(path.parent_path());
    auto primary = XMLApiKit::XSDParser::parseData(sandbox.readFile(path));
    return SchemaEngine::SchemaImportResolver()
        .resolveImports(std::move(primary), path.parent_path(),
                        SchemaEngine::SchemaImportResolver::sandboxedFileLoader(sandbox))
        .get();
}

std::string docbookDocument(std::size_t targetBytes) {
    static const char* const words[] = {"caf\xC3\xA9",  "schema", "\xC3\xBC" "ber", "element", "\xE6\x97\xA5\xE6\x9C\xAC",
                                        "attribute", "river",  "na\xC3\xAFve", "stone",   "\xF0\x9F\x93\x98"};
    // Word indices step by 7 modulo 10; because 7 and 10 share no factor, ten consecutive words
    // use every entry once. Seed 3 with length 3 takes indices 3, 0 and 7.
    auto sentence = [&](std::size_t seed, std::size_t length) {
        std::string text;
        for (std::size_t w = 0; w < length; ++w) {
            if (w) text += ' ';
            text += words[(seed + w * 7) % 10];
        }
        return text;
    };
    std::string out;
    out.reserve(targetBytes + 8192);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<book xmlns=\"http://docbook.org/ns/docbook\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"5.0\">\n"
           "  <info>\n    <title>Generated handbook</title>\n"
           "    <author><personname><firstname>Ada</firstname><surname>Vimbo</surname></personname></author>\n"
           "  </info>\n";
    // Whole chapters are appended until the size reaches targetBytes, so the book overshoots by at
    // most one chapter and the closing tag; the extra 8192 reserved bytes cover that. The ids c1,
    // c1s1 and so on stay unique.
    for (std::size_t chapter = 1; out.size() < targetBytes; ++chapter) {
        const std::string id = "c" + std::to_string(chapter);
        out += "  <chapter xml:id=\"" + id + "\">\n    <title>Chapter " + std::to_string(chapter) + " " +
               sentence(chapter, 2) + "</title>\n";
        out += "    <para>" + sentence(chapter, 12) + " <emphasis>" + sentence(chapter + 1, 2) + "</emphasis>.</para>\n";
        for (std::size_t section = 1; section <= 6; ++section) {
            // The seed picks the optional parts. Chapter 1, section 2 gives 12: one list item, a
            // note (12 % 3 == 0), no program listing and an ordered list (12 % 5 == 2).
            const std::size_t seed = chapter * 10 + section;
            const std::string sid = id + "s" + std::to_string(section);
            out += "    <section xml:id=\"" + sid + "\">\n      <title>" + sentence(seed, 3) + "</title>\n";
            out += "      <para>" + sentence(seed, 20) + " <link xlink:href=\"https://example.org/" + sid + "\">" +
                   sentence(seed + 2, 2) + "</link> <code>" + words[seed % 10] + "</code>.</para>\n";
            out += "      <itemizedlist>\n";
            for (std::size_t item = 0; item < 1 + seed % 4; ++item)
                out += "        <listitem><para>" + sentence(seed + item, 6) + "</para></listitem>\n";
            out += "      </itemizedlist>\n";
            if (seed % 3 == 0)
                out += "      <note><para>" + sentence(seed + 5, 8) + " <xref linkend=\"" + id + "\"/></para></note>\n";
            if (seed % 4 == 1)
                out += "      <programlisting language=\"xml\">&lt;item id=\"" + sid + "\"/&gt;</programlisting>\n";
            if (seed % 5 == 2)
                out += "      <orderedlist numeration=\"arabic\"><listitem><para>" + sentence(seed, 4) +
                       "</para></listitem></orderedlist>\n";
            out += "      <!-- " + sentence(seed, 3) + " -->\n";
            out += "      <para>" + sentence(seed + 3, 16) + " <emphasis role=\"bold\">" + sentence(seed, 1) +
                   "</emphasis>.</para>\n    </section>\n";
        }
        out += "  </chapter>\n";
    }
    out += "</book>\n";
    return out;
}

} // namespace bench
