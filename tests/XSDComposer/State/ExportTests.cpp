/*
 * Checks how ComposerState exports the laid-out diagram as a PNG picture or a one-page PDF through
 * a RecordingExportPrompts object. Each export first asks the prompts for a place to save, and the
 * prompts record the file type and suggested name in panels; the file is written only when the
 * test has set prompts.answer. Failures come back as alert strings that name the file and give a
 * reason. The PlaceholderDrawing given to installExportDrawing acts as the canvas, and the state
 * does not keep it alive: once the test drops its last pointer, export behaves as if there were no
 * canvas.
 */
#include "StateTestSupport.h"

#include "Platform/FileIO.h"

#include <QImage>

#include <filesystem>
#include <regex>

using namespace XSDComposer;
using namespace vimbo_test;

namespace {

// Deletes and recreates a separate output folder for each test, so files left by an earlier run
// cannot make an exists check pass or fail.
std::filesystem::path exportFolder(const std::string& name) {
    auto folder = std::filesystem::path(VIMBO_TEST_OUTPUT) / "export" / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// The two boxes cover x 40..500 and y 40..148, a 460 × 108 union; adding 20 on each side gives the
// 500 × 148 picture and page checked below.
std::shared_ptr<PlaceholderDrawing> twoBoxes() {
    return std::make_shared<PlaceholderDrawing>(
        std::vector<QRectF>{QRectF(40, 40, 200, 48), QRectF(300, 100, 200, 48)});
}

} // namespace

TEST(ComposerExport, NothingHappensWithoutAPicture) {
    ComposerState state;
    RecordingExportPrompts prompts;
    state.exportImage(prompts);
    state.exportPDF(prompts);
    EXPECT_TRUE(prompts.panels.empty()) << "no canvas yet: no panel";

    // A drawing with no boxes has nothing laid out, so there is still no panel.
    auto empty = std::make_shared<PlaceholderDrawing>(std::vector<QRectF>{});
    state.installExportDrawing(empty);
    state.exportImage(prompts);
    state.exportPDF(prompts);
    EXPECT_TRUE(prompts.panels.empty()) << "nothing laid out";

    auto drawing = twoBoxes();
    state.installExportDrawing(drawing);
    drawing.reset();
    state.exportImage(prompts);
    EXPECT_TRUE(prompts.panels.empty()) << "the canvas is gone";
}

TEST(ComposerExport, APictureOfTheDiagramWithATransparentBackground) {
    const auto folder = exportFolder("png");
    ComposerState state;
    auto drawing = twoBoxes();
    state.installExportDrawing(drawing);
    RecordingExportPrompts prompts;
    // With no answer set, the panel counts as cancelled, yet the call is still recorded with its
    // file type and suggested name.
    state.exportImage(prompts);
    ASSERT_EQ(prompts.panels.size(), 1u);
    EXPECT_EQ(prompts.panels[0].first, ComposerExportPrompts::FileType::png);
    EXPECT_EQ(prompts.panels[0].second, QStringLiteral("schema.png"));
    EXPECT_FALSE(std::filesystem::exists(folder / "schema.png")) << "cancelled: nothing written";

    prompts.answer = folder / "schema.png";
    // An existing file at the target shows that export replaces it rather than failing.
    Platform::writeFileAtomically(*prompts.answer, "an older file");
    state.exportImage(prompts);
    EXPECT_TRUE(prompts.alerts.empty());
    QImage image(QString::fromStdString(prompts.answer->string()));
    ASSERT_FALSE(image.isNull()) << "the older file is replaced by a picture";
    EXPECT_EQ(image.size(), QSize(500, 148)) << "the boxes and 20 points around them";
    EXPECT_TRUE(image.hasAlphaChannel());
    // The four corners fall in the 20-point margin outside both boxes, so they must be fully
    // transparent.
    for (QPoint corner : {QPoint(0, 0), QPoint(499, 0), QPoint(0, 147), QPoint(499, 147)})
        EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
    // The union's corner (40,40) lands at (20,20), so image point (120,44) is content point
    // (140,64), which lies inside the first box (40..240, 40..88).
    EXPECT_EQ(qAlpha(image.pixel(120, 44)), 255) << "inside the first box";
}

TEST(ComposerExport, APDFPageOfTheDiagramsSize) {
    const auto folder = exportFolder("pdf");
    ComposerState state;
    auto drawing = twoBoxes();
    state.installExportDrawing(drawing);
    RecordingExportPrompts prompts;
    prompts.answer = folder / "schema.pdf";
    state.exportPDF(prompts);
    ASSERT_EQ(prompts.panels.size(), 1u);
    EXPECT_EQ(prompts.panels[0].first, ComposerExportPrompts::FileType::pdf);
    EXPECT_EQ(prompts.panels[0].second, QStringLiteral("schema.pdf"));
    const std::string pdf = Platform::readFile(*prompts.answer);
    ASSERT_TRUE(pdf.starts_with("%PDF-"));
    // One page: the laid-out content (460 × 108) plus 20 points on every side.
    std::smatch box;
    // Reads the page width and height from the PDF's MediaBox entry.
    ASSERT_TRUE(std::regex_search(pdf, box, std::regex(R"(/MediaBox \[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])")));
    EXPECT_DOUBLE_EQ(std::stod(box[1]), 500);
    EXPECT_DOUBLE_EQ(std::stod(box[2]), 148);
    // The page tree must report exactly one page.
    EXPECT_EQ(std::regex_search(pdf, std::regex(R"(/Type\s*/Pages\b[^>]*?/Count 1\b)")), true);
}

TEST(ComposerExport, AFailedWriteSaysWhichFileAndWhy) {
    const auto folder = exportFolder("readonly");
    ComposerState state;
    auto drawing = twoBoxes();
    state.installExportDrawing(drawing);
    RecordingExportPrompts prompts;
    // A folder stands where the file should go.
    prompts.answer = folder / "schema.png";
    // A folder at the target path makes the write fail. The alert names only the file, not its
    // full path, and the next check requires a non-empty reason after the colon.
    std::filesystem::create_directories(*prompts.answer);
    state.exportImage(prompts);
    ASSERT_EQ(prompts.alerts.size(), 1u);
    EXPECT_TRUE(prompts.alerts[0].starts_with("Failed to write to schema.png: ")) << prompts.alerts[0];
    EXPECT_GT(prompts.alerts[0].size(), std::string("Failed to write to schema.png: ").size());
    // The failed write leaves the folder in place.
    EXPECT_TRUE(std::filesystem::is_directory(*prompts.answer));

    prompts.answer = folder / "missing" / "deeper" / "file" / "schema.pdf";
    std::filesystem::create_directories(folder / "missing");
    // A regular file sits where a parent folder is needed, so the folders above the PDF cannot be
    // created.
    Platform::writeFileAtomically(folder / "missing" / "deeper", "a file, not a folder");
    state.exportPDF(prompts);
    ASSERT_EQ(prompts.alerts.size(), 2u);
    EXPECT_TRUE(prompts.alerts[1].starts_with("Failed to write to schema.pdf: ")) << prompts.alerts[1];
}

// A picture that cannot be made used to end the export without a word.
TEST(ComposerExport, APictureThatCannotBeEncodedIsReported) {
    const auto folder = exportFolder("huge");
    ComposerState state;
    // A single 100000 × 100000 box is far too large to encode as a PNG. The alert then speaks of
    // encoding rather than writing, and no file is left behind.
    auto huge = std::make_shared<PlaceholderDrawing>(std::vector<QRectF>{QRectF(0, 0, 100000, 100000)});
    state.installExportDrawing(huge);
    RecordingExportPrompts prompts;
    prompts.answer = folder / "schema.png";
    state.exportImage(prompts);
    ASSERT_EQ(prompts.alerts.size(), 1u);
    EXPECT_TRUE(prompts.alerts[0].starts_with("Failed to encode schema.png as PNG: ")) << prompts.alerts[0];
    EXPECT_FALSE(std::filesystem::exists(*prompts.answer));

    // As PDF the same diagram is fine.
    prompts.answer = folder / "schema.pdf";
    // The same drawing exports as PDF without adding a second alert.
    state.exportPDF(prompts);
    EXPECT_EQ(prompts.alerts.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(*prompts.answer));
}
