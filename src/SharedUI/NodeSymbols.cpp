#include "SharedUI/NodeSymbols.h"

#include <array>
#include <utility>

namespace SharedUI {

namespace {
// Symbol names, including those the completion list and other views use, to the
// nearest icon of the freedesktop naming scheme.
constexpr std::array<std::pair<std::string_view, const char*>, 27> iconTable{{
    {NodeSymbols::element, "media-playback-stop"},
    {NodeSymbols::complexType, "view-list-tree"},
    {NodeSymbols::simpleType, "format-text-bold"},
    {NodeSymbols::sequence, "go-next"},
    {NodeSymbols::choice, "view-split-left-right"},
    {NodeSymbols::all, "view-grid"},
    {NodeSymbols::group, "folder"},
    {NodeSymbols::attributeGroup, "folder-templates"},
    {NodeSymbols::attribute, "tag"},
    {NodeSymbols::any, "dialog-question"},
    {NodeSymbols::anyAttribute, "help-about"},
    {NodeSymbols::xmlDocument, "text-xml"},
    {NodeSymbols::schemaDocument, "application-xml"},
    {NodeSymbols::stylesheetDocument, "text-x-generic-template"},
    {NodeSymbols::webDocument, "text-html"},
    {NodeSymbols::imageDocument, "image-x-generic"},
    {NodeSymbols::propertyListDocument, "x-office-spreadsheet"},
    {NodeSymbols::serviceDocument, "network-workgroup"},
    {NodeSymbols::buildDocument, "applications-development"},
    {NodeSymbols::userInterfaceDocument, "preferences-desktop"},
    {NodeSymbols::validation, "dialog-ok"},
    {NodeSymbols::transformation, "system-run"},
    {NodeSymbols::formatting, "format-indent-more"},
    {NodeSymbols::search, "edit-find"},
    {"chevron.left.forwardslash.chevron.right", "text-xml"},
    {"textformat", "format-text-italic"},
    {"curlybraces", "code-context"},
}};
} // namespace

QString NodeSymbols::iconName(std::string_view symbol) {
    for (const auto& [name, icon] : iconTable)
        if (name == symbol) return QString::fromLatin1(icon);
    return {};
}

QIcon NodeSymbols::icon(std::string_view symbol) {
    QString name = iconName(symbol);
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}

} // namespace SharedUI
