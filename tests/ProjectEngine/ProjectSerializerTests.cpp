/*
 * Tests ProjectEngine::ProjectSerializer, which writes a Project as an indented XML document and
 * reads one back. A Project holds a name, properties, a tree of groups and file references, and
 * transformation bindings. serialize produces text fixed byte for byte here, and throws an Error
 * of kind unwritableContent for content that would not read back. deserialize throws an Error of
 * kind invalidFormat for wrong structure and passes XMLApiKit::XMLDOMParserError through for
 * malformed XML. Read projects get new identifiers, so comparisons first copy identifiers across
 * with adoptIDs. The tests cover escaping, percent-encoded paths, time text, ordering, name
 * checks, lenient reading, nesting depth and NUL in paths.
 */
#include "ProjectEngine/ProjectSerializer.h"

#include "ProjectTestSupport.h"
#include "XMLApiKit/XMLDOMParserError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ProjectEngine;
using Platform::Date;
using Platform::UUID;
using vimbo_test::adoptIDs;

namespace {

// Joins the parts with single line feeds and no trailing one, matching serializer output, which
// ends without a newline.
std::string lines(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) {
        if (!text.empty()) text += '\n';
        text += part;
    }
    return text;
}

// The project has a random id and no properties, items or bindings. Unlike Project(name), it has
// no starting groups.
Project emptyProject(std::string name) { return Project(UUID::random(), std::move(name), {}, {}, {}); }

Project withFile(ProjectFileRef file) {
    Project project = emptyProject("P");
    project.rootItems.emplace_back(std::move(file));
    return project;
}

// The file of a project with the given root element content.
std::string projectFile(std::string_view content) {
    return "<xml-vimbo-project name=\"P\">" + std::string(content) + "</xml-vimbo-project>";
}

// Records a failure unless there is exactly one file reference, then returns that reference found
// by its id. With none, files.at(0) throws std::out_of_range and the test errors out.
const ProjectFileRef& onlyFile(const Project& project) {
    auto files = project.allFileRefs();
    EXPECT_EQ(files.size(), 1u);
    return *project.item(files.at(0).id())->file();
}

// Returns the Error that serialize throws. If serialize succeeds, the test fails and an
// invalidFormat error with an empty message comes back, so the caller's checks fail too.
ProjectSerializer::Error writeError(const Project& project) {
    try {
        ProjectSerializer::serialize(project);
    } catch (const ProjectSerializer::Error& error) {
        return error;
    }
    ADD_FAILURE() << "written without complaint";
    return ProjectSerializer::Error::invalidFormat("");
}

} // namespace

TEST(ProjectSerializer, ExampleProjectIsWrittenExactlyAndReadsBack) {
    Project project = emptyProject("Demo & Co");
    project.properties = {{"author", "A<B"}, {"version", ""}};
    ProjectGroup documents(UUID::random(), "XML Documents");
    documents.children.emplace_back(ProjectFileRef(UUID::random(), "data/my file.xml", Date{757382400.5}));
    documents.children.emplace_back(ProjectGroup(UUID::random(), "Old"));
    project.rootItems.emplace_back(std::move(documents));
    project.rootItems.emplace_back(ProjectFileRef(UUID::random(), "../shared/a+b.xsd"));
    project.transformationBindings.emplace_back(UUID::random(), "data/my file.xml", "xsl/to-html.xsl",
                                                std::map<std::string, std::string>{{"title", "Q&A"}, {"lang", "en"}});

    // Attribute and text values are XML-escaped. File urls are percent-encoded, while binding
    // paths are only escaped, and xsl-url comes before url. A file with no times has no time
    // attributes, and an empty group is written as one line.
    std::string expected = lines({
        R"(<xml-vimbo-project name="Demo &amp; Co">)",
        R"(    <properties>)",
        R"(        <author>A&lt;B</author>)",
        R"(        <version></version>)",
        R"(    </properties>)",
        R"(    <entries>)",
        R"(        <group name="XML Documents">)",
        R"(            <file url="data/my%20file.xml" last-read-time="757382400.5"></file>)",
        R"(            <group name="Old"></group>)",
        R"(        </group>)",
        R"(        <file url="../shared/a%2Bb.xsd"></file>)",
        R"(    </entries>)",
        R"(    <transformation-properties-entries>)",
        R"(        <transformation-properties xsl-url="xsl/to-html.xsl" url="data/my file.xml">)",
        R"(            <parameters>)",
        R"(                <lang>en</lang>)",
        R"(                <title>Q&amp;A</title>)",
        R"(            </parameters>)",
        R"(        </transformation-properties>)",
        R"(    </transformation-properties-entries>)",
        R"(</xml-vimbo-project>)",
    });
    EXPECT_EQ(ProjectSerializer::serialize(project), expected);

    Project read = ProjectSerializer::deserialize(expected);
    // The file stores no identifiers, so reading makes new ones, and they differ until adoptIDs
    // copies the originals over.
    EXPECT_NE(read.id(), project.id());
    EXPECT_NE(read.rootItems[0].id(), project.rootItems[0].id());
    project.properties.erase("version"); // empty values are not read
    EXPECT_EQ(adoptIDs(project, read), project);
}

TEST(ProjectSerializer, EmptyAndNewProjectsAreWrittenExactly) {
    // The entries and bindings sections are written on separate lines even when empty, whereas an
    // empty properties element stays on one line.
    std::string empty = lines({
        R"(<xml-vimbo-project name="Empty">)",
        R"(    <properties></properties>)",
        R"(    <entries>)",
        R"(    </entries>)",
        R"(    <transformation-properties-entries>)",
        R"(    </transformation-properties-entries>)",
        R"(</xml-vimbo-project>)",
    });
    Project project = emptyProject("Empty");
    EXPECT_EQ(ProjectSerializer::serialize(project), empty);
    EXPECT_EQ(adoptIDs(project, ProjectSerializer::deserialize(empty)), project);

    // Project(name) starts with four named groups, which are written and read back in order.
    Project fresh("New");
    std::string written = lines({
        R"(<xml-vimbo-project name="New">)",
        R"(    <properties></properties>)",
        R"(    <entries>)",
        R"(        <group name="XML Documents"></group>)",
        R"(        <group name="XML W3C Schemas"></group>)",
        R"(        <group name="XSL Templates"></group>)",
        R"(        <group name="XHTML Files"></group>)",
        R"(    </entries>)",
        R"(    <transformation-properties-entries>)",
        R"(    </transformation-properties-entries>)",
        R"(</xml-vimbo-project>)",
    });
    EXPECT_EQ(ProjectSerializer::serialize(fresh), written);
    EXPECT_EQ(adoptIDs(fresh, ProjectSerializer::deserialize(written)), fresh);
}

TEST(ProjectSerializer, TextsAreEscapedAndReadBack) {
    Project project = emptyProject("\"&<>' \t\n\r");
    project.properties = {{"note", "\"quoted\" & <b> 'it'\r\n\t"}};
    project.rootItems.emplace_back(ProjectGroup(UUID::random(), "<&\">"));
    project.transformationBindings.emplace_back(UUID::random(), "a&b \"1\".xml", "<x>.xsl",
                                                std::map<std::string, std::string>{{"p", "a>b"}});
    std::string text = ProjectSerializer::serialize(project);
    // What a reader would make a line feed or a blank of is written as a reference,
    // and so are both quotation marks in a value.
    EXPECT_TRUE(text.starts_with("<xml-vimbo-project name=\"&quot;&amp;&lt;&gt;&apos; &#9;&#10;&#13;\">\n")) << text;
    // In element text only &, < and > need escaping, and quotes stay literal. The carriage return
    // is written as a reference, since an XML reader turns CR LF into LF, while the line feed and
    // tab stay raw.
    EXPECT_NE(text.find("<note>\"quoted\" &amp; &lt;b&gt; 'it'&#13;\n\t</note>"), std::string::npos) << text;
    EXPECT_NE(text.find("<group name=\"&lt;&amp;&quot;&gt;\"></group>"), std::string::npos) << text;
    EXPECT_NE(text.find("xsl-url=\"&lt;x&gt;.xsl\" url=\"a&amp;b &quot;1&quot;.xml\""), std::string::npos) << text;
    EXPECT_NE(text.find("<p>a&gt;b</p>"), std::string::npos) << text;
    // No trailing newline is written after the root's closing tag.
    EXPECT_FALSE(text.ends_with('\n'));
    EXPECT_EQ(adoptIDs(project, ProjectSerializer::deserialize(text)), project);
}

// Paths are percent-encoded as UTF-8 bytes: space, +, ;, ?, # and % itself are encoded, while
// letters, digits and / . @ : = ( ) ! are kept. For & and ', XML escaping is enough. Encoding % as
// %25 is what keeps the path %41 from reading back as A.
TEST(ProjectSerializer, FilePathsArePercentEncodedAndReadBackUnchanged) {
    struct Case {
        std::string path;
        std::string url; // as it stands in the file
    } cases[] = {
        {"a b/c+d;e.xml", "a%20b/c%2Bd%3Be.xml"},
        {"caf\xC3\xA9.xml", "caf%C3%A9.xml"},
        {"%41", "%2541"},
        {"q?#.xml", "q%3F%23.xml"},
        {"q&a/it's.xml", "q&amp;a/it&apos;s.xml"},
        {"../x/@v:1=(2)!.xsd", "../x/@v:1=(2)!.xsd"},
        {"", ""},
    };
    for (const auto& c : cases) {
        Project project = withFile(ProjectFileRef(UUID::random(), c.path));
        std::string text = ProjectSerializer::serialize(project);
        EXPECT_NE(text.find("<file url=\"" + c.url + "\"></file>"), std::string::npos) << text;
        EXPECT_EQ(onlyFile(ProjectSerializer::deserialize(text)).relativePath, c.path) << c.url;
    }
}

// Well-formed triplets decode in either hex case, a % without two hex digits after it is kept, and
// + stays +. %FF.xml stays as written, while %c3%a9 decodes because its bytes form valid UTF-8.
TEST(ProjectSerializer, MalformedPercentEncodingReadsAsWritten) {
    struct Case {
        std::string url;
        std::string path;
    } cases[] = {
        {"50%", "50%"}, {"a+b", "a+b"}, {"%zz.xml", "%zz.xml"}, {"%FF.xml", "%FF.xml"}, {"a%2Fb", "a/b"},
        {"%c3%a9", "\xC3\xA9"},
    };
    for (const auto& c : cases) {
        Project read = ProjectSerializer::deserialize(projectFile("<entries><file url=\"" + c.url + "\"/></entries>"));
        EXPECT_EQ(onlyFile(read).relativePath, c.path) << c.url;
    }
    // A file element without url gives an empty path rather than an error.
    Project missing = ProjectSerializer::deserialize(projectFile("<entries><file/></entries>"));
    EXPECT_EQ(onlyFile(missing).relativePath, "");
}

// Each time is written as the shortest text that reads back to the same double. A whole number
// gets .0, and no exponent appears across this range.
TEST(ProjectSerializer, TimesAreSecondsSince2001InShortestForm) {
    struct Case {
        double seconds;
        std::string text;
    } cases[] = {
        {757382400, "757382400.0"},
        {757382400.25, "757382400.25"},
        {0, "0.0"},
        {-1.5, "-1.5"},
        {1e8, "100000000.0"},
        {0.1, "0.1"},
        {0.001, "0.001"},
        {9007199254740991, "9007199254740991.0"},
    };
    for (const auto& c : cases) {
        // ProjectFileRef takes the read time and then the write time, so nullopt first gives a
        // file with only a write time.
        Project project = withFile(ProjectFileRef(UUID::random(), "f.xml", std::nullopt, Date{c.seconds}));
        std::string text = ProjectSerializer::serialize(project);
        EXPECT_NE(text.find("<file url=\"f.xml\" last-write-time=\"" + c.text + "\"></file>"), std::string::npos)
            << text;
        const ProjectFileRef& read = onlyFile(ProjectSerializer::deserialize(text));
        EXPECT_EQ(read.lastReadTime, std::nullopt);
        EXPECT_EQ(read.lastWriteTime, Date{c.seconds}) << c.text;
    }

    // Far from real file times an exponent may appear; the number still comes back exactly.
    for (double seconds : {1e-7, -2.5e-300, 4.9e-324, 1e300, -1.7976931348623157e308, 12345678901234567890.0}) {
        Project project = withFile(ProjectFileRef(UUID::random(), "f", Date{seconds}, Date{seconds}));
        const ProjectFileRef& read = onlyFile(ProjectSerializer::deserialize(ProjectSerializer::serialize(project)));
        EXPECT_EQ(read.lastReadTime, Date{seconds});
        EXPECT_EQ(read.lastWriteTime, Date{seconds});
    }
}

// A time counts only if the whole attribute value parses as a number. Sign, hex, infinity and
// leading-dot forms are taken, while surrounding space, trailing text and a comma are not. A
// refused value leaves the time nullopt and does not fail the read. The &#32; case shows the check
// runs on the text after references are expanded.
TEST(ProjectSerializer, TimesReadOnlyWhenTheWholeTextIsANumber) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        std::string text;
        std::optional<double> seconds;
    } cases[] = {
        {"0", 0.0},      {"757382400.5", 757382400.5}, {"+2.5", 2.5},        {"-1e3", -1000.0},
        {"0x10", 16.0},  {"-inf", -infinity},          {"Infinity", infinity}, {".5", 0.5},
        {"abc", std::nullopt}, {"", std::nullopt},     {" 5", std::nullopt}, {"5 ", std::nullopt},
        {"\t5", std::nullopt}, {"5s", std::nullopt},   {"1,5", std::nullopt}, {"&#32;5", std::nullopt},
    };
    for (const auto& c : cases) {
        Project read = ProjectSerializer::deserialize(
            projectFile("<entries><file url=\"f\" last-read-time=\"" + c.text + "\"/></entries>"));
        std::optional<Date> expected;
        if (c.seconds) expected = Date{*c.seconds};
        EXPECT_EQ(onlyFile(read).lastReadTime, expected) << '"' << c.text << '"';
    }
    // nan is taken as a time. NaN never equals itself, so isnan is checked instead of EXPECT_EQ.
    Project nan = ProjectSerializer::deserialize(projectFile("<entries><file last-write-time=\"nan\"/></entries>"));
    ASSERT_TRUE(onlyFile(nan).lastWriteTime);
    EXPECT_TRUE(std::isnan(onlyFile(nan).lastWriteTime->secondsSinceReferenceDate));
}

TEST(ProjectSerializer, PropertiesAndParametersAreWrittenInCharacterOrder) {
    Project project = emptyProject("P");
    // The angstrom sign composes to the letter A with ring above, which sorts before
    // C with cedilla although its own bytes sort after.
    project.properties = {{"b", "1"}, {"B", "2"}, {"a", "3"}, {"\u00C7", "4"}, {"\u212B", "5"}};
    // Order follows composed scalars and is case-sensitive, so uppercase B comes first, then a,
    // then b.
    std::string text = ProjectSerializer::serialize(project);
    EXPECT_NE(text.find(lines({"    <properties>", "        <B>2</B>", "        <a>3</a>", "        <b>1</b>",
                               "        <\u212B>5</\u212B>", "        <\u00C7>4</\u00C7>", "    </properties>"})),
              std::string::npos)
        << text;
    // Keys are written as given, not composed, so reading returns the same map.
    EXPECT_EQ(ProjectSerializer::deserialize(text).properties, project.properties);
}

// Property keys and parameter names become element names, so each must be a valid XML name. A row
// with a message must fail to write, and any other row must round trip.
TEST(ProjectSerializer, NamesThatWouldNotReadBackAreRefused) {
    struct Case {
        std::string name;
        std::string message; // empty: written and read back
    } cases[] = {
        {"a b", "the property key 'a b' is not a valid XML name."},
        {"1abc", "the property key '1abc' is not a valid XML name."},
        {"", "the property key '' is not a valid XML name."},
        {"x>y", "the property key 'x>y' is not a valid XML name."},
        {"-x", "the property key '-x' is not a valid XML name."},
        // A circled letter is alphabetic but lies outside XML's name ranges.
        {"\xE2\x92\xB6", "the property key '\xE2\x92\xB6' is not a valid XML name."},
        {"x\xC2\xB2", "the property key 'x\xC2\xB2' is not a valid XML name."},
        {"bad\xFF", "a property key is not valid UTF-8 text."},
        {"a:b", ""},
        {"_x.1-2", ""},
        {"\xC3\xA9t\xC3\xA9", ""},
        {":x", ""},
        // XML's ranges take what letter classes would not: a punctuation mark, and words
        // whose combining marks follow their first letter.
        {"\xE3\x80\x81", ""},
        {"\xE0\xB9\x80\xE0\xB8\x88\xE0\xB8\xA1\xE0\xB8\xAA\xE0\xB9\x8C", ""},             // Thai
        {"\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87", ""}, // Devanagari
    };
    for (const auto& c : cases) {
        Project project = emptyProject("P");
        project.properties = {{c.name, "v"}};
        project.transformationBindings.emplace_back(UUID::random(), "d.xml", "s.xsl",
                                                    std::map<std::string, std::string>{{c.name, "v"}});
        if (c.message.empty()) {
            Project read = ProjectSerializer::deserialize(ProjectSerializer::serialize(project));
            EXPECT_EQ(adoptIDs(project, read), project) << c.name;
            continue;
        }
        // The description is the message with the prefix Cannot save the project: added.
        ProjectSerializer::Error error = writeError(project);
        EXPECT_EQ(error.kind(), ProjectSerializer::Error::Kind::unwritableContent);
        EXPECT_EQ(error.description(), "Cannot save the project: " + c.message);

        // Without properties only the parameter is left, so the message changes from property key
        // to parameter name; property key is the 12 characters replaced.
        project.properties.clear();
        std::string parameterMessage = c.message;
        parameterMessage.replace(parameterMessage.find("property key"), 12, "parameter name");
        EXPECT_EQ(writeError(project).message(), parameterMessage);
    }
}

TEST(ProjectSerializer, TextsThatAreNotUTF8AreRefused) {
    // This text ends in an incomplete two-byte sequence. Each case puts it into one field and
    // checks the message that names that field.
    const std::string bad = "x\xC3";
    struct Case {
        const char* what;
        void (*spoil)(Project&, const std::string&);
        std::string message;
    } cases[] = {
        {"name", [](Project& p, const std::string& s) { p.name = s; }, "the project name is not valid UTF-8 text."},
        {"group", [](Project& p, const std::string& s) { p.rootItems.emplace_back(ProjectGroup(UUID::random(), s)); },
         "a group name is not valid UTF-8 text."},
        {"file",
         [](Project& p, const std::string& s) { p.rootItems.emplace_back(ProjectFileRef(UUID::random(), s)); },
         "a file path is not valid UTF-8 text."},
        {"property", [](Project& p, const std::string& s) { p.properties["k"] = s; },
         "the value of the property 'k' is not valid UTF-8 text."},
        {"binding",
         [](Project& p, const std::string& s) { p.transformationBindings.emplace_back(UUID::random(), s, "t.xsl"); },
         "a document path is not valid UTF-8 text."},
    };
    for (const auto& c : cases) {
        Project project = emptyProject("P");
        c.spoil(project, bad);
        EXPECT_EQ(writeError(project).message(), c.message) << c.what;
    }
}

// A wrong root gives an invalidFormat Error, whose description adds the prefix Invalid project
// format: and whose what() returns that description.
TEST(ProjectSerializer, ReadFailures) {
    try {
        ProjectSerializer::deserialize("<project name=\"P\"><entries/></project>");
        ADD_FAILURE();
    } catch (const ProjectSerializer::Error& error) {
        EXPECT_EQ(error.kind(), ProjectSerializer::Error::Kind::invalidFormat);
        EXPECT_EQ(error.description(), "Invalid project format: Root element must be 'xml-vimbo-project', got 'project'");
        EXPECT_STREQ(error.what(), error.description().c_str());
    }
    // The root name must match exactly. A namespace prefix or a change of case is refused, and the
    // message quotes the name as written.
    for (std::string root : {"p:xml-vimbo-project", "XML-VIMBO-PROJECT"}) {
        try {
            ProjectSerializer::deserialize("<" + root + " xmlns:p=\"urn:x\"/>");
            ADD_FAILURE() << root;
        } catch (const ProjectSerializer::Error& error) {
            EXPECT_EQ(error.message(), "Root element must be 'xml-vimbo-project', got '" + root + "'");
        }
    }
    try {
        // Bytes that are not UTF-8 fail in the XML parser, which reports them at {1, 1, 0}.
        ProjectSerializer::deserialize("<xml-vimbo-project name=\"caf\xE9\"/>");
        ADD_FAILURE();
    } catch (const XMLApiKit::XMLDOMParserError& error) {
        EXPECT_EQ(error, XMLApiKit::XMLDOMParserError::malformedXML("Input data is not valid UTF-8.", {1, 1, 0}));
    }
    try {
        ProjectSerializer::deserialize("<xml-vimbo-project><entries></xml-vimbo-project>");
        ADD_FAILURE();
    } catch (const XMLApiKit::XMLDOMParserError& error) {
        EXPECT_EQ(error.kind(), XMLApiKit::XMLDOMParserError::Kind::mismatchedClosingTag);
    }
    // Empty input is a parser error, not a serializer Error.
    EXPECT_THROW(ProjectSerializer::deserialize(""), XMLApiKit::XMLDOMParserError);
}

// The reader skips a byte order mark, the declaration and comments. It ignores unknown elements
// and attributes and reads only the expected children of each element.
TEST(ProjectSerializer, ReaderIsLenient) {
    std::string text = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- saved elsewhere -->\n"
                       "<xml-vimbo-project other=\"x\">"
                       "<transformation-properties-entries>"
                       "  <transformation-properties url=\"d.xml\" extra=\"1\">"
                       "    <parameters><a>1</a><b></b></parameters><junk/><parameters><c>3</c><a>2</a></parameters>"
                       "  </transformation-properties>"
                       "  <other/><transformation-properties/>"
                       "</transformation-properties-entries>"
                       "<entries><file url=\"lost.xml\"/></entries>"
                       "<properties><k>1</k></properties>"
                       "<entries>"
                       "  <group><file url=\"in.xml\"><file url=\"ignored.xml\"/></file><note/></group>"
                       "  <folder><file url=\"ignored.xml\"/></folder>"
                       "</entries>"
                       "<properties>"
                       "  <cdata><![CDATA[hidden]]></cdata><joined>a<!-- c -->b<x>no</x>&amp;c</joined>"
                       "  <twice>1</twice><twice>2</twice><twice></twice>"
                       "</properties>"
                       "<unknown/>"
                       "</xml-vimbo-project>";
    Project read = ProjectSerializer::deserialize(text);
    // Without a name attribute the project is named Untitled, while an empty name stays empty.
    EXPECT_EQ(read.name, "Untitled");
    // Only the last properties section is read, so k is gone. Text pieces join across comments,
    // while child elements and CDATA add nothing. An empty value is skipped, so of the repeated
    // keys the last non-empty value wins.
    EXPECT_EQ(read.properties, (std::map<std::string, std::string>{{"joined", "ab&c"}, {"twice", "2"}}));
    // Only the last entries section is read as well. A file nested inside a file, the note element
    // and the folder element are ignored, and a group without a name gets an empty one.
    ASSERT_EQ(read.rootItems.size(), 1u);
    const ProjectGroup* group = read.rootItems[0].group();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->name, "");
    ASSERT_EQ(group->children.size(), 1u);
    EXPECT_EQ(group->children[0].file()->relativePath, "in.xml");
    // Both transformation-properties elements become bindings, even the empty one, and a missing
    // attribute reads as an empty path.
    ASSERT_EQ(read.transformationBindings.size(), 2u);
    const TransformationBinding& first = read.transformationBindings[0];
    EXPECT_EQ(first.xmlPath, "d.xml");
    EXPECT_EQ(first.xslPath, "");
    EXPECT_EQ(first.parameters, (std::map<std::string, std::string>{{"a", "2"}, {"c", "3"}}));
    EXPECT_EQ(read.transformationBindings[1].xmlPath, "");

    EXPECT_EQ(ProjectSerializer::deserialize("<xml-vimbo-project name=\"\"/>").name, "");
}

namespace {

// Groups nested `depth` levels deep, the innermost holding one file.
Project nestedGroups(std::size_t depth) {
    // Built from the inside out: each pass wraps the previous item in a new group, so depth 0
    // leaves the bare file.
    ProjectItem item = ProjectFileRef(UUID::random(), "leaf.xml");
    for (std::size_t level = 0; level < depth; ++level) {
        std::vector<ProjectItem> children; // moved in: a braced list would copy the whole subtree
        children.push_back(std::move(item));
        item = ProjectGroup(UUID::random(), "g", std::move(children));
    }
    Project project = emptyProject("Deep");
    project.rootItems.push_back(std::move(item));
    return project;
}

// Writes the same nesting straight as XML text, bypassing serialize, so reading can be tested past
// the depth serialize accepts.
std::string nestedGroupsFile(std::size_t depth) {
    std::string text = "<xml-vimbo-project name=\"Deep\"><entries>";
    for (std::size_t i = 0; i < depth; ++i) text += "<group name=\"g\">";
    text += "<file url=\"leaf.xml\"/>";
    for (std::size_t i = 0; i < depth; ++i) text += "</group>";
    return text + "</entries></xml-vimbo-project>";
}

} // namespace

TEST(ProjectSerializer, GroupsNestAsDeepAsAPersonWouldAndTheWriterStaysSmall) {
    constexpr std::size_t deepest = ProjectSerializer::maximumGroupDepth;
    Project deep = nestedGroups(deepest);
    std::string text = ProjectSerializer::serialize(deep);
    // Indentation stops growing, so every line stays short and the text grows with the tree.
    std::size_t longest = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    EXPECT_LE(longest, 100u);
    // This allows about 100 bytes per line, two lines per group plus ten more. The text must
    // therefore grow linearly with depth, not with its square as full indentation would.
    EXPECT_LT(text.size(), 100 * (2 * deepest + 10));

    Project read = ProjectSerializer::deserialize(text);
    auto files = read.allFileRefs();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].relativePath, "leaf.xml");
    // ancestorGroups of the leaf lists every enclosing group, exactly maximumGroupDepth of them.
    EXPECT_EQ(read.ancestorGroups(files[0].id()).size(), deepest);
    // The unindented hand-made text at the same depth reads too.
    EXPECT_EQ(ProjectSerializer::deserialize(nestedGroupsFile(deepest)).allFileRefs().size(), 1u);
}

TEST(ProjectSerializer, DeeperGroupsAreRefusedWithTheLimitNamed) {
    // The limit in the message is 100. One level past it and 30000 levels both fail, with the same
    // text for reading and writing.
    const std::string tooDeep = "groups are nested more than 100 levels deep; a project holds at most 100 levels "
                                "of groups.";
    for (std::size_t depth : {ProjectSerializer::maximumGroupDepth + 1, std::size_t{30000}}) {
        try {
            ProjectSerializer::deserialize(nestedGroupsFile(depth));
            ADD_FAILURE() << depth;
        } catch (const ProjectSerializer::Error& error) {
            EXPECT_EQ(error.description(), "Invalid project format: " + tooDeep);
        }
        // A tree the reader would refuse is not written either: it would be lost at the next open.
        ProjectSerializer::Error error = writeError(nestedGroups(depth));
        EXPECT_EQ(error.kind(), ProjectSerializer::Error::Kind::unwritableContent);
        EXPECT_EQ(error.description(), "Cannot save the project: " + tooDeep);
    }
}

TEST(ProjectSerializer, APathHoldingNULIsRefusedInBothDirections) {
    // The NUL would make the path open another file than the one it shows.
    for (std::string entries : {"<entries><file url=\"victim.xml%00.txt\"/></entries>",
                                "<entries><group name=\"g\"><file url=\"%00\"/></group></entries>"}) {
        try {
            ProjectSerializer::deserialize(projectFile(entries));
            ADD_FAILURE() << entries;
        } catch (const ProjectSerializer::Error& error) {
            EXPECT_EQ(error.kind(), ProjectSerializer::Error::Kind::invalidFormat);
            EXPECT_NE(error.message().find("holds a NUL character"), std::string::npos) << error.message();
        }
    }
    // However a reference is read, no path comes back holding NUL.
    for (std::string binding : {"<transformation-properties url=\"a&#0;.xml\" xsl-url=\"t.xsl\"/>",
                                "<transformation-properties url=\"a.xml\" xsl-url=\"t&#x0;.xsl\"/>"}) {
        try {
            Project read = ProjectSerializer::deserialize(
                projectFile("<transformation-properties-entries>" + binding + "</transformation-properties-entries>"));
            ASSERT_EQ(read.transformationBindings.size(), 1u);
            EXPECT_EQ(read.transformationBindings[0].xmlPath.find('\0'), std::string::npos);
            EXPECT_EQ(read.transformationBindings[0].xslPath.find('\0'), std::string::npos);
        } catch (const std::exception&) {
        }
    }

    // The explicit length 15 keeps the NUL and the text after it, which a plain C string would cut
    // off.
    const std::string withNUL("victim.xml\0.txt", 15);
    EXPECT_EQ(writeError(withFile(ProjectFileRef(UUID::random(), withNUL))).message(),
              "a file path holds a NUL character.");
    Project binding = emptyProject("P");
    binding.transformationBindings.emplace_back(UUID::random(), "d.xml", withNUL);
    // The message names the field, a stylesheet path here against a file path for a file
    // reference.
    EXPECT_EQ(writeError(binding).message(), "a stylesheet path holds a NUL character.");
}
