// The sample project the application ships: a real project whose instance validates
// against its schema and whose stylesheet transforms it, copied into a folder the
// user chooses.
#include "App/AppTestSupport.h"

#include "ProjectEngine/ProjectSerializer.h"
#include "ProjectEngine/ProjectURLResolver.h"

#include "Platform/FileIO.h"
#include "Platform/ResourceLocator.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

using namespace app_test;
using App::AppState;
using Path = std::filesystem::path;

namespace {

// The shipped sample lives under the application's resource folder, and these tests read it in
// place.
Path sampleFolder() { return Platform::ResourceLocator::resourceFolder() / "SampleProject"; }

// libxml2's own verdict, reading nothing from the network.
bool validates(const Path& document, const Path& schema) {
    // The schema is compiled first, and a schema that does not compile counts as invalid. The
    // parser context is freed right after parsing, since the compiled schema no longer needs it.
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(schema.c_str());
    xmlSchemaPtr compiled = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    if (!compiled) return false;
    xmlSchemaValidCtxtPtr validator = xmlSchemaNewValidCtxt(compiled);
    xmlDocPtr doc = xmlReadFile(document.c_str(), nullptr, XML_PARSE_NONET);
    // A document that does not parse counts as invalid, and xmlSchemaValidateDoc returns 0 only
    // for a valid document.
    bool valid = doc && xmlSchemaValidateDoc(validator, doc) == 0;
    if (doc) xmlFreeDoc(doc);
    xmlSchemaFreeValidCtxt(validator);
    xmlSchemaFree(compiled);
    return valid;
}

// Applies the stylesheet with a single parameter, title. XSLT parameters are XPath expressions, so
// the title is wrapped in single quotes to pass it as a string. The result is empty if the
// stylesheet does not parse or the transform yields nothing.
std::string transform(const Path& document, const Path& stylesheet, const char* title) {
    xsltStylesheetPtr sheet = xsltParseStylesheetFile(reinterpret_cast<const xmlChar*>(stylesheet.c_str()));
    if (!sheet) return {};
    xmlDocPtr doc = xmlReadFile(document.c_str(), nullptr, XML_PARSE_NONET);
    std::string quoted = std::string("'") + title + "'";
    // The parameter array holds name and value pairs and ends with a null entry.
    const char* parameters[] = {"title", quoted.c_str(), nullptr};
    xmlDocPtr result = xsltApplyStylesheet(sheet, doc, parameters);
    std::string output;
    if (result) {
        xmlChar* bytes = nullptr;
        int length = 0;
        // The result is serialized with the stylesheet's own output settings.
        xsltSaveResultToString(&bytes, &length, result, sheet);
        // length bounds the copy, and bytes is checked for null before use.
        if (bytes) output.assign(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
        xmlFree(bytes);
        xmlFreeDoc(result);
    }
    xmlFreeDoc(doc);
    xsltFreeStylesheet(sheet);
    return output;
}

} // namespace

// Every file reference, and both paths of the single transformation binding, must resolve to
// regular files relative to the sample folder.
TEST(SampleProjectTests, TheShippedProjectReferencesFilesThatAreThere) {
    Path folder = sampleFolder();
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    auto project = ProjectEngine::ProjectSerializer::deserialize(Platform::readFile(folder / "SampleProject.zvp"));
    EXPECT_EQ(project.name, "Sample Project");
    ProjectEngine::ProjectURLResolver resolver(folder);
    auto references = project.allFileRefs();
    ASSERT_EQ(references.size(), 3u);
    for (const auto& reference : references)
        EXPECT_TRUE(Platform::isRegularFile(resolver.url(reference.relativePath))) << reference.relativePath;
    ASSERT_EQ(project.transformationBindings.size(), 1u);
    EXPECT_TRUE(Platform::isRegularFile(resolver.url(project.transformationBindings[0].xslPath)));
    EXPECT_TRUE(Platform::isRegularFile(resolver.url(project.transformationBindings[0].xmlPath)));
}

TEST(SampleProjectTests, TheInstanceValidatesAgainstTheSchemaAndABrokenOneDoesNot) {
    Path folder = sampleFolder();
    EXPECT_TRUE(validates(folder / "library.xml", folder / "library.xsd"));

    vimbo_test::ScratchFolder scratch;
    std::string text = Platform::readFile(folder / "library.xml");
    std::string broken = text;
    // The 17 replaced characters are exactly "<year>1987</year>" (6 + 4 + 7). Swapping in a
    // non-numeric year must make validation fail.
    broken.replace(broken.find("<year>1987</year>"), 17, "<year>last spring</year>");
    EXPECT_FALSE(validates(scratch.write("broken.xml", broken), folder / "library.xsd"));
    std::string duplicate = text;
    // The 7 characters are id="b2". Giving a second book the id b1 must fail, so the schema
    // rejects duplicate ids.
    duplicate.replace(duplicate.find("id=\"b2\""), 7, "id=\"b1\"");
    EXPECT_FALSE(validates(scratch.write("duplicate.xml", duplicate), folder / "library.xsd"));
}

TEST(SampleProjectTests, TheStylesheetListsTheLibraryAsAPage) {
    Path folder = sampleFolder();
    // The title parameter becomes the h1 heading, and the summary line counts all books and those
    // on the shelf.
    std::string page = transform(folder / "library.xml", folder / "library-to-html.xsl", "Our Books");
    EXPECT_NE(page.find("<h1>Our Books</h1>"), std::string::npos) << page;
    EXPECT_NE(page.find("<p>3 books, 2 on the shelf.</p>"), std::string::npos);
    EXPECT_NE(page.find("<td>Tomas Ekdahl, Priya Raman</td>"), std::string::npos);
    // In order of year.
    EXPECT_LT(page.find("id=\"b1\""), page.find("id=\"b2\""));
    EXPECT_LT(page.find("id=\"b2\""), page.find("id=\"b3\""));
    // The expected text is given as UTF-8 bytes, so this checks that non-ASCII text survives the
    // transform.
    EXPECT_NE(page.find("H\xC3\xA9l\xC3\xA8ne"), std::string::npos);
}

TEST(SampleProjectTests, CreatingTheSampleCopiesItAndOpensItsFirstDocument) {
    AppFixture fixture;
    auto& state = fixture.make();
    Path destination = fixture.scratch / "mine";
    std::filesystem::create_directories(destination);
    fixture.prompts->folderAnswers.push_back(destination);

    // The project file takes the user's name, while the project name inside the file stays the one
    // shipped. The first document is opened in a tab.
    state.createProject("My Library", AppState::NewProjectTemplate::sample);

    ASSERT_EQ(fixture.prompts->folderPanels.size(), 1u);
    EXPECT_EQ(fixture.prompts->folderPanels[0].prompt, QStringLiteral("Create Sample Here"));
    EXPECT_TRUE(std::filesystem::exists(destination / "My Library.zvp"));
    EXPECT_FALSE(std::filesystem::exists(destination / "SampleProject.zvp"));
    for (const char* name : {"library.xml", "library.xsd", "library-to-html.xsl"})
        EXPECT_TRUE(Platform::isRegularFile(destination / name)) << name;
    ASSERT_TRUE(state.currentProject());
    EXPECT_EQ(state.currentProject()->name, "Sample Project"); // the name inside the file
    EXPECT_EQ(state.projectFileURL(), destination / "My Library.zvp");
    ASSERT_EQ(state.tabs().size(), 1u);
    EXPECT_EQ(state.activeTab()->document()->fileURL(), destination / "library.xml");
    // The copy works where it is.
    EXPECT_TRUE(validates(destination / "library.xml", destination / "library.xsd"));
}

// A file of the same name in the destination is kept, and the missing sample files are still
// copied without any alert.
TEST(SampleProjectTests, TheUsersFilesStayAndAnExistingProjectFileStopsTheCopy) {
    AppFixture fixture;
    auto& state = fixture.make();
    Path destination = fixture.scratch / "busy";
    fixture.scratch.write("busy/library.xml", "<mine/>");
    fixture.prompts->folderAnswers.push_back(destination);
    state.createProject("Busy", AppState::NewProjectTemplate::sample);
    EXPECT_EQ(Platform::readFile(destination / "library.xml"), "<mine/>");
    EXPECT_TRUE(std::filesystem::exists(destination / "library.xsd"));
    EXPECT_TRUE(fixture.prompts->alerts.empty());

    Path again = fixture.scratch / "again";
    fixture.scratch.write("again/Again.zvp", "<xml-vimbo-project name=\"Mine\"></xml-vimbo-project>");
    fixture.prompts->folderAnswers.push_back(again);
    // An existing .zvp with the project's name stops the copy with a critical alert and no replace
    // question. The file and the earlier project are left as they were.
    state.createProject("Again", AppState::NewProjectTemplate::sample);
    ASSERT_EQ(fixture.prompts->alerts.size(), 1u);
    EXPECT_EQ(fixture.prompts->alerts[0].messageText, QStringLiteral("Cannot Create Sample Project"));
    EXPECT_EQ(fixture.prompts->alerts[0].style, App::UserPrompts::Alert::Style::critical);
    EXPECT_TRUE(fixture.logged("[XMLVimbo] Failed to create sample project: "));
    EXPECT_EQ(Platform::readFile(again / "Again.zvp"), "<xml-vimbo-project name=\"Mine\"></xml-vimbo-project>");
    EXPECT_EQ(state.projectFileURL(), destination / "Busy.zvp");
}

TEST(SampleProjectTests, WithoutTheResourceNothingIsAsked) {
    AppFixture fixture;
    // Pointing the fixture's sample folder at a missing path means createProject logs and returns
    // before any folder panel is shown.
    fixture.sampleProjectFolder = fixture.scratch / "no-such-resource";
    auto& state = fixture.make();
    state.createProject("S", AppState::NewProjectTemplate::sample);
    EXPECT_TRUE(fixture.prompts->folderPanels.empty());
    EXPECT_TRUE(fixture.logged("[XMLVimbo] SampleProject bundle resource not found"));
}

TEST(SampleProjectTests, ASampleNamedOutsideTheFolderIsRefused) {
    AppFixture fixture;
    auto& state = fixture.make();
    // The name is checked before the panel, as with the standard template, but the refusal uses
    // the sample's alert title.
    state.createProject("../../Escaped", AppState::NewProjectTemplate::sample);
    EXPECT_TRUE(fixture.prompts->folderPanels.empty());
    ASSERT_EQ(fixture.prompts->alerts.size(), 1u);
    EXPECT_EQ(fixture.prompts->alerts[0].messageText, QStringLiteral("Cannot Create Sample Project"));
}
