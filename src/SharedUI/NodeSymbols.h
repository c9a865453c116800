#pragma once

#include <QIcon>
#include <QString>

#include <string_view>

namespace SharedUI {

// The one place that names the icons for kinds of things. The names are symbol names
// (templates store them), so they stay strings; icon() maps them to desktop icons.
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

    // The freedesktop icon name that stands for a symbol name; empty for a name the
    // table does not know.
    static QString iconName(std::string_view symbol);
    // The desktop theme's icon for a symbol name (a null icon when the theme has none).
    static QIcon icon(std::string_view symbol);
};

} // namespace SharedUI
