/*
 * Checks the table of symbol names the interface uses for nodes, documents, actions and
 * diagnostics. Each name must appear once and have its own bundled SVG drawing that is legible at
 * 16 pixels, and the drawings folder must hold only files the table names. A contact sheet of
 * every drawing is written out for inspection. A throwaway icon theme shows that a desktop theme's
 * icon is preferred over the bundled drawing when the theme has the mapped name.
 */
#include "SharedUI/NodeSymbols.h"

#include "Support/ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <set>

using namespace SharedUI;

namespace {

// Every named member of NodeSymbols, each of which the first test requires to be in the table.
const std::string_view members[] = {
    NodeSymbols::element, NodeSymbols::complexType, NodeSymbols::simpleType, NodeSymbols::sequence,
    NodeSymbols::choice, NodeSymbols::all, NodeSymbols::group, NodeSymbols::attributeGroup,
    NodeSymbols::attribute, NodeSymbols::any, NodeSymbols::anyAttribute, NodeSymbols::xmlDocument,
    NodeSymbols::schemaDocument, NodeSymbols::stylesheetDocument, NodeSymbols::webDocument,
    NodeSymbols::imageDocument, NodeSymbols::propertyListDocument, NodeSymbols::serviceDocument,
    NodeSymbols::buildDocument, NodeSymbols::userInterfaceDocument, NodeSymbols::validation,
    NodeSymbols::transformation, NodeSymbols::formatting, NodeSymbols::search};

// Names the program shows beside the members: template icons, completion kinds, the
// toolbar and the diagnostics.
const std::string_view otherNames[] = {
    "doc.richtext", "doc.plaintext", "doc.badge.plus", "doc.on.doc", "doc.text.fill", "doc.append",
    "doc.text.magnifyingglass", "text.alignleft", "text.badge.checkmark", "list.bullet", "tablecells",
    "chevron.left.forwardslash.chevron.right", "curlybraces", "bookmark", "note.text", "square.and.pencil",
    "equal.square", "textformat.abc", "text.insert", "pencil.line", "checkmark.diamond.fill", "sidebar.left",
    "rectangle.bottomhalf.inset.filled", "doc", "folder.fill", "xmark.circle.fill", "info.circle.fill",
    "exclamationmark.triangle.fill", "xmark.octagon", "exclamationmark.triangle", "info.circle"};

// The share of a picture's pixels that are painted at all.
double coverage(const QImage& image) {
    // A pixel counts as painted when its alpha exceeds 40 out of 255, so faint edge smoothing is
    // not counted.
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) painted += qAlpha(image.pixel(x, y)) > 40;
    return double(painted) / (image.width() * image.height());
}

} // namespace

TEST(NodeSymbols, EveryNameTheProgramShowsIsInTheTable) {
    std::set<std::string_view> names;
    // insert reports false for a name already seen, so any duplicate entry fails with its name.
    for (const auto& entry : NodeSymbols::table()) EXPECT_TRUE(names.insert(entry.symbol).second) << entry.symbol;
    for (auto symbol : members) EXPECT_TRUE(names.count(symbol)) << symbol;
    for (auto symbol : otherNames) EXPECT_TRUE(names.count(symbol)) << symbol;
    EXPECT_FALSE(NodeSymbols::iconName(NodeSymbols::attribute).isEmpty());
    // Unknown names, including one shaped like a relative path and the empty name, give no icon
    // name, no bundled path and a null icon.
    for (auto unknown : {"no.such.symbol", "../icons/tag", ""}) {
        EXPECT_TRUE(NodeSymbols::iconName(unknown).isEmpty()) << unknown;
        EXPECT_FALSE(NodeSymbols::bundledIconPath(unknown)) << unknown;
        EXPECT_TRUE(NodeSymbols::icon(unknown).isNull()) << unknown;
    }
}

// Every name has a drawing of its own, a legible one at 16 pixels (neither empty nor a
// blob), and the drawings folder holds nothing the table does not name. The sheet of
// all of them, plain and as template images on light and dark, is written for a look.
TEST(NodeSymbols, EveryNameHasItsOwnDrawing) {
    const auto table = NodeSymbols::table();
    std::set<std::string> files;
    // The bundled drawings share one folder, found from the path of a known symbol's drawing.
    auto folder = NodeSymbols::bundledIconPath(NodeSymbols::attribute);
    ASSERT_TRUE(folder);
    // Each .svg file name is stored without its four-character extension so it can be matched to a
    // symbol name; names are removed as the table is walked.
    for (const auto& file : QDir(QString::fromStdString(folder->parent_path().string())).entryList({"*.svg"}))
        files.insert(file.chopped(4).toStdString());

    const int cell = 58, columns = 12;
    // The row count is rounded up: with 13 entries and 12 columns, (13 + 11) / 12 gives 2 rows.
    const int rows = int(table.size() + columns - 1) / columns;
    // The sheet is twice the rows tall: the top half stays white for the light samples, and the
    // bottom half is filled dark grey for the dark ones.
    QImage sheet(columns * cell, rows * cell * 2, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.fillRect(0, rows * cell, sheet.width(), rows * cell, QColor(0x1E, 0x1E, 0x1E));
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto symbol = table[i].symbol;
        auto path = NodeSymbols::bundledIconPath(symbol);
        ASSERT_TRUE(path) << symbol;
        files.erase(std::string(symbol));
        QIcon own(QString::fromStdString(path->string()));
        QImage picture = own.pixmap(16, 16).toImage();
        ASSERT_EQ(picture.size(), QSize(16, 16)) << symbol;
        double share = coverage(picture);
        // At 16 by 16 the two bounds mean between 16 and 191 of the 256 pixels are painted, since
        // 0.06 × 256 = 15.36 and 0.75 × 256 = 192.
        EXPECT_GT(share, 0.06) << symbol;
        EXPECT_LT(share, 0.75) << symbol;
        EXPECT_FALSE(NodeSymbols::icon(symbol).isNull()) << symbol;

        // This gives the cell origin of entry i; for example, i = 13 lands in column 1, row 1, at
        // x = 58 and y = 58.
        int x = int(i % columns) * cell, y = int(i / columns) * cell;
        // 16 pixels plain and as a template image, and 32 pixels, on light and on dark.
        for (auto [top, tint] : {std::pair{y, QColor(Qt::black)}, std::pair{rows * cell + y, QColor(Qt::white)}}) {
            // The tint is black on the light half and white on the dark half, so the template
            // image stays visible against each background.
            painter.drawPixmap(x + 4, top + 4, own.pixmap(16, 16));
            painter.drawPixmap(x + 4, top + 24, NodeSymbols::tintedPixmap(own, 16, 1.0, tint));
            painter.drawPixmap(x + 22, top + 4, own.pixmap(32, 32));
        }
    }
    painter.end();
    // Any file left over has no table entry; gtest builds the message naming the first such file
    // only when the check fails.
    EXPECT_TRUE(files.empty()) << *files.begin();
    // The output folder comes from a build-time macro.
    EXPECT_TRUE(sheet.save(QStringLiteral(VIMBO_TEST_OUTPUT "/symbols.png")));
}

// The desktop theme's icon wins where the theme has the name; elsewhere the program's
// own drawing stands in.
TEST(NodeSymbols, ThemeIconsFirstOwnDrawingsOtherwise) {
    // The global theme search paths and theme name are saved before the test replaces them.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    vimbo_test::ScratchFolder scratch;
    QDir theme(QString::fromStdString((scratch.path() / "testtheme").string()));
    ASSERT_TRUE(theme.mkpath(QStringLiteral("16x16/actions")));
    QFile index(theme.filePath(QStringLiteral("index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    // A minimal icon theme index declaring one fixed 16-pixel actions directory.
    index.write("[Icon Theme]\nName=testtheme\nDirectories=16x16/actions\n\n[16x16/actions]\nSize=16\nType=Fixed\n");
    index.close();
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // A solid red tag.png lets the test tell the theme's icon from the bundled drawing by its
    // centre pixel.
    ASSERT_TRUE(red.save(theme.filePath(QStringLiteral("16x16/actions/tag.png"))));

    QIcon::setThemeSearchPaths({QString::fromStdString(scratch.path().string())});
    QIcon::setThemeName(QStringLiteral("testtheme"));
    // Restores the saved theme settings when the test ends, including an early return from the
    // ASSERT below, so later tests see the original theme.
    auto restore = qScopeGuard([&] {
        QIcon::setThemeName(themeName);
        QIcon::setThemeSearchPaths(searchPaths);
    });
    QIcon fromTheme = NodeSymbols::icon(NodeSymbols::attribute);
    QIcon own = NodeSymbols::icon(NodeSymbols::element); // "media-playback-stop" is not in the theme
    // The attribute symbol maps to the theme name "tag", which the throwaway theme provides, so
    // that icon comes from the theme.
    EXPECT_EQ(fromTheme.name(), u"tag");
    EXPECT_EQ(fromTheme.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    ASSERT_FALSE(own.isNull());
    // The bundled drawing carries no theme name and is clearly painted, with more than a fifth of
    // its pixels covered.
    EXPECT_TRUE(own.name().isEmpty());
    EXPECT_GT(coverage(own.pixmap(16, 16).toImage()), 0.2);
}
