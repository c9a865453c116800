/*
 * Resolves symbol names to icons through one constant table that pairs each name with a
 * desktop-theme icon name. find() is the single lookup all public functions share, so a name
 * missing from the table yields an empty name, no path and a null icon. icon() prefers the theme's
 * icon and falls back to the bundled SVG located by Platform::ResourceLocator. tintedPixmap() then
 * recolours whatever icon it is given to one flat colour.
 */
#include "SharedUI/NodeSymbols.h"

#include "Platform/ResourceLocator.h"

#include <QPainter>

#include <array>
#include <string>

namespace SharedUI {

namespace {
using Entry = NodeSymbols::Entry;

// Searched front to back, so if a symbol were listed twice its first entry would win. An empty
// theme name skips the theme lookup and sends icon() straight to the bundled drawing. Several
// symbols can share one theme name, as doc and doc.plaintext both map to text-x-generic.
constexpr std::array iconTable{
    // Node kinds of the composer.
    Entry{NodeSymbols::element, "media-playback-stop"},
    Entry{NodeSymbols::complexType, "view-list-tree"},
    Entry{NodeSymbols::simpleType, "format-text-bold"},
    Entry{NodeSymbols::sequence, "go-next"},
    Entry{NodeSymbols::choice, "view-split-left-right"},
    Entry{NodeSymbols::all, "view-grid"},
    Entry{NodeSymbols::group, "folder"},
    Entry{NodeSymbols::attributeGroup, "folder-templates"},
    Entry{NodeSymbols::attribute, "tag"},
    Entry{NodeSymbols::any, "dialog-question"},
    Entry{NodeSymbols::anyAttribute, "help-about"},
    // Document kinds and template icons.
    Entry{NodeSymbols::xmlDocument, "text-xml"},
    Entry{NodeSymbols::schemaDocument, "application-xml"},
    Entry{NodeSymbols::stylesheetDocument, "text-x-generic-template"},
    Entry{NodeSymbols::webDocument, "text-html"},
    Entry{NodeSymbols::imageDocument, "image-x-generic"},
    Entry{NodeSymbols::propertyListDocument, "x-office-spreadsheet"},
    Entry{NodeSymbols::serviceDocument, "network-workgroup"},
    Entry{NodeSymbols::buildDocument, "applications-development"},
    Entry{NodeSymbols::userInterfaceDocument, "preferences-desktop"},
    Entry{"doc", "text-x-generic"},
    Entry{"doc.richtext", "x-office-document"},
    Entry{"doc.plaintext", "text-x-generic"},
    Entry{"doc.badge.plus", "document-new"},
    Entry{"doc.on.doc", "edit-copy"},
    Entry{"doc.text.fill", "text-x-generic"},
    Entry{"doc.append", "insert-text"},
    Entry{"doc.text.magnifyingglass", "edit-find"},
    Entry{"text.alignleft", "format-justify-left"},
    Entry{"text.badge.checkmark", "tools-check-spelling"},
    Entry{"list.bullet", "view-list"},
    Entry{"tablecells", "x-office-spreadsheet"},
    Entry{"chevron.left.forwardslash.chevron.right", "text-xml"},
    Entry{"curlybraces", "code-context"},
    Entry{"bookmark", "bookmark-new"},
    Entry{"folder.fill", "folder"},
    Entry{"note.text", "accessories-text-editor"},
    Entry{"square.and.pencil", "document-edit"},
    // Completion kinds.
    Entry{"equal.square", ""},
    Entry{"textformat", "format-text-italic"},
    Entry{"textformat.abc", "insert-text"},
    Entry{"text.insert", "insert-text"},
    // Toolbar.
    Entry{NodeSymbols::validation, "dialog-ok"},
    Entry{"checkmark.diamond.fill", "emblem-default"},
    Entry{NodeSymbols::transformation, "system-run"},
    Entry{NodeSymbols::formatting, "format-indent-more"},
    Entry{"pencil.line", "accessories-text-editor"},
    Entry{"sidebar.left", "sidebar-show"},
    Entry{"rectangle.bottomhalf.inset.filled", "utilities-terminal"},
    // Panels, sheets and settings.
    Entry{NodeSymbols::search, "edit-find"},
    Entry{"clock", "document-open-recent"},
    Entry{"tray.full", ""},
    Entry{"tray.2", ""},
    Entry{"person", "avatar-default"},
    Entry{"paintpalette", "preferences-desktop-color"},
    Entry{"gearshape.2", "preferences-system"},
    Entry{"lock.shield", "security-high"},
    Entry{"folder.badge.plus", "folder-new"},
    Entry{"folder.badge.questionmark", ""},
    Entry{"arrow.down.doc", "document-import"},
    Entry{"arrow.up.doc", "document-export"},
    Entry{"arrow.right.square", "go-jump"},
    Entry{"arrow.right.circle", "go-next"},
    Entry{"arrow.clockwise", "view-refresh"},
    Entry{"arrow.circlepath", "view-refresh"},
    Entry{"arrow.triangle.2.circlepath", "media-playlist-repeat"},
    Entry{"arrow.turn.up.left", "edit-undo"},
    Entry{"chevron.up", "go-up"},
    Entry{"chevron.down", "go-down"},
    Entry{"chevron.compact.right", "go-next"},
    Entry{"plus", "list-add"},
    Entry{"minus", "list-remove"},
    Entry{"plus.circle", "list-add"},
    Entry{"plus.circle.fill", "list-add"},
    Entry{"minus.circle", "list-remove"},
    Entry{"pencil", "document-edit"},
    Entry{"trash", "user-trash"},
    Entry{"slider.horizontal.3", "preferences-system"},
    Entry{"slider.horizontal.2.square", "preferences-other"},
    Entry{"eye.slash", ""},
    Entry{"xmark", "window-close"},
    Entry{"map", ""},
    Entry{"map.fill", ""},
    Entry{"number", ""},
    // Diagnostics.
    Entry{"checkmark.circle", "object-select"},
    Entry{"checkmark.circle.fill", "emblem-default"},
    Entry{"xmark.circle.fill", "dialog-error"},
    Entry{"xmark.octagon", "dialog-error"},
    Entry{"exclamationmark.triangle", "dialog-warning"},
    Entry{"exclamationmark.triangle.fill", "dialog-warning"},
    Entry{"info.circle", "dialog-information"},
    Entry{"info.circle.fill", "dialog-information"},
    Entry{"octagon", ""},
    Entry{"triangle", ""},
    Entry{"circle", ""},
};

// A linear scan comparing whole names; it returns a pointer into the static table, or nullptr when
// nothing matches.
const Entry* find(std::string_view symbol) {
    for (const auto& entry : iconTable)
        if (entry.symbol == symbol) return &entry;
    return nullptr;
}
} // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const Entry> NodeSymbols::table() { return iconTable; }

QString NodeSymbols::iconName(std::string_view symbol) {
    const Entry* entry = find(symbol);
    // Uses fromLatin1 with an explicit length because a string_view need not end in a NUL; every
    // theme name in the table is plain ASCII.
    return entry ? QString::fromLatin1(entry->themeName.data(), qsizetype(entry->themeName.size())) : QString();
}

std::optional<std::filesystem::path> NodeSymbols::bundledIconPath(std::string_view symbol) {
    // Checking the table first keeps arbitrary strings from being looked up as file names.
    if (!find(symbol)) return std::nullopt; // the name is never a path of its own
    return Platform::ResourceLocator::find(symbol, "svg", "icons");
}

QIcon NodeSymbols::icon(std::string_view symbol) {
    if (!find(symbol)) return {};
    QString themeName = iconName(symbol);
    // The theme icon is used only when its name is non-empty and the current theme has it.
    // Otherwise the bundled file is used, and a null icon is returned if neither exists.
    if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName)) return QIcon::fromTheme(themeName);
    if (auto path = bundledIconPath(symbol)) return QIcon(QString::fromStdString(path->string()));
    return {};
}

QPixmap NodeSymbols::tintedPixmap(const QIcon& icon, int side, qreal devicePixelRatio, const QColor& color) {
    if (icon.isNull()) return {};
    QPixmap pixmap = icon.pixmap(QSize(side, side), devicePixelRatio);
    QPainter tint(&pixmap);
    // SourceIn keeps each pixel's coverage from the icon but replaces its colour with the fill,
    // which gives the one-colour template look.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(pixmap.rect(), color);
    // The test is in device pixels: side 12 at ratio 1 gives 12 and is strengthened, while side 12
    // at ratio 2 gives 24 and is not.
    if (side * devicePixelRatio < 16) {
        // Below the drawings' 16-pixel grid their one-pixel lines thin out to faint
        // hairlines; the picture drawn over itself once keeps them about as strong.
        QPixmap once = pixmap.copy();
        tint.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Drawing the tinted copy over itself with SourceOver raises partial coverage a to a + a(1
        // − a), so 0.5 becomes 0.75. Fully covered and empty pixels stay as they were, and the
        // colour is unchanged because both layers carry it.
        tint.drawPixmap(0, 0, once);
    }
    // The painter has to release the pixmap before it is returned.
    tint.end();
    return pixmap;
}

} // namespace SharedUI
