#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace SharedUI {

// The one place that names the icons for kinds of things. The names are symbol names
// (templates store them), so they stay strings; icon() maps them to pictures: the
// desktop theme's icon of the matching freedesktop name when the theme has one, else
// the program's own drawing of the symbol (share/xml-vimbo/icons/<name>.svg), so that
// every name the program shows has a picture with or without an icon theme.
struct NodeSymbols {
    static constexpr std::string_view element = "rectangle.fill";
    static constexpr std::string_view complexType = "square.stack.3d.up.fill";
    static constexpr std::string_view simpleType = "textformat.123";
    static constexpr std::string_view sequence = "arrow.right";
    static constexpr std::string_view choice = "arrow.triangle.branch";
    static constexpr std::string_view all = "square.grid.2x2";
    static constexpr std::string_view group = "folder";
    static constexpr std::string_view attributeGroup = "folder.badge.gearshape";
    static constexpr std::string_view attribute = "tag";
    static constexpr std::string_view any = "questionmark.diamond";
    static constexpr std::string_view anyAttribute = "questionmark.circle";
    static constexpr std::string_view xmlDocument = "doc.text";
    static constexpr std::string_view schemaDocument = "doc.badge.gearshape";
    static constexpr std::string_view stylesheetDocument = "doc.badge.arrow.up";
    static constexpr std::string_view webDocument = "globe";
    static constexpr std::string_view imageDocument = "photo";
    static constexpr std::string_view propertyListDocument = "list.bullet.rectangle";
    static constexpr std::string_view serviceDocument = "network";
    static constexpr std::string_view buildDocument = "hammer";
    static constexpr std::string_view userInterfaceDocument = "rectangle.on.rectangle";
    static constexpr std::string_view validation = "checkmark.diamond";
    static constexpr std::string_view transformation = "document.badge.gearshape";
    static constexpr std::string_view formatting = "guidepoint.vertical.arrowtriangle.forward";
    static constexpr std::string_view search = "magnifyingglass";

    // Every symbol name the program shows (node and document kinds, template icons,
    // completion kinds, toolbar, panels and sheets) with the freedesktop icon name that
    // stands for it, empty where the naming scheme has nothing close.
    struct Entry {
        std::string_view symbol;
        std::string_view themeName;
    };
    static std::span<const Entry> table();

    // The freedesktop icon name for a symbol name; empty for a name the table does not
    // know or maps to no desktop name.
    static QString iconName(std::string_view symbol);
    // The program's own drawing of a symbol, if it ships one.
    static std::optional<std::filesystem::path> bundledIconPath(std::string_view symbol);
    // The picture of a symbol name (a null icon for a name the table does not know).
    static QIcon icon(std::string_view symbol);
    // An icon drawn in one colour, as a template image: every painted pixel takes the
    // colour, keeping its coverage (strengthened below 16 pixels). A null pixmap for a
    // null icon.
    static QPixmap tintedPixmap(const QIcon& icon, int side, qreal devicePixelRatio, const QColor& color);
};

} // namespace SharedUI
