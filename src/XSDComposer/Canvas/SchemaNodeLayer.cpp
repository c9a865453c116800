/*
 * Turns one schema node's view model into a drawable box. configure() copies styling flags,
 * colours, elided texts and sub-rectangles into fields in box coordinates, and paint() later draws
 * only from those fields, without reading the node. configure() keeps the last source name, type
 * and occurrence strings, so text is measured again only when they change between refreshes.
 * Symbols come from a process-wide cache of tinted pixmaps keyed by name, colour and size. Fonts
 * are built once as function-local statics. paint() translates to frame_, so the box lands at its
 * content position only after setFrame() has been called.
 */
#include "XSDComposer/Canvas/SchemaNodeLayer.h"

#include "XSDComposer/Canvas/CanvasColors.h"
#include "XSDComposer/Model/SchemaNodeGeometry.h"

#include "SharedUI/NodeSymbols.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace XSDComposer {

namespace {

// Symbols are drawn at four device pixels per point, enough for a 4x zoom, and kept:
// a diagram shows a handful of symbols in a handful of colours, and a tinted
// rendering costs far more than a cache look-up in a frame of thousands of boxes.
constexpr double symbolOversampling = 4.0;
// Once the cache holds this many entries, symbolImage empties it completely before inserting the
// next one, which bounds memory without any per-entry bookkeeping.
constexpr int symbolCacheLimit = 256;

// The monospace family name alone may not resolve on every system; the style hint lets font
// matching fall back to any fixed-pitch face.
QFont sizedFont(int pixelSize, QFont::Weight weight, bool monospace = false) {
    QFont font = monospace ? QFont(QStringLiteral("monospace")) : QFont();
    if (monospace) font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// Built on the first call and reused after that; the 10 px regular face of the type line.
const QFont& typeFont() {
    static const QFont font = sizedFont(10, QFont::Normal);
    return font;
}

const QFont& occurrenceFont() {
    static const QFont font = sizedFont(11, QFont::Medium, true);
    return font;
}

QString elided(const QString& text, const QFont& font, double width) {
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
}

} // namespace

// Compositor boxes use an 11 px face and every other kind a 12 px one, both semibold. configure()
// elides the name with this same font that paint() draws it in, so the elided text fits its frame.
QFont SchemaNodeLayer::nameFont(SchemaNodeKind kind) {
    static const QFont compositor = sizedFont(11, QFont::DemiBold);
    static const QFont standard = sizedFont(12, QFont::DemiBold);
    return kind.isCompositor() ? compositor : standard;
}

QPixmap SchemaNodeLayer::symbolImage(const QString& name, const QColor& color, double pointSize) {
    static QHash<QString, QPixmap> cache;
    // The colour enters the key as #AARRGGBB, so the same symbol at another alpha or point size is
    // a separate entry; for example, one name drawn at 10 and at 16 points yields two entries.
    const QString key = name + QLatin1Char('|') + color.name(QColor::HexArgb) + QLatin1Char('|') +
                        QString::number(pointSize);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    const QIcon icon = SharedUI::NodeSymbols::icon(name.toStdString());
    QPixmap pixmap;
    // An unknown name leaves the pixmap null. The null is cached as well, so later calls skip the
    // icon lookup, and drawSymbol in paint() skips null pixmaps. The requested size is
    // oversampled: point size 16 asks for int(16 * 4) = 64.
    if (!icon.isNull()) pixmap = SharedUI::NodeSymbols::tintedPixmap(icon, int(pointSize * symbolOversampling), 1.0, color);
    // Clearing before the insert means the entry just made always survives the flush.
    if (cache.size() >= symbolCacheLimit) cache.clear();
    cache.insert(key, pixmap);
    return pixmap;
}

// The id and kind are fixed for the life of the layer, and configure() takes every size and frame
// from kind_. The first configure() uses the light appearance.
SchemaNodeLayer::SchemaNodeLayer(const SchemaNodeViewModel& node) : nodeID_(node.id()), kind_(node.kind()) {
    configure(node, false);
}

void SchemaNodeLayer::configure(const SchemaNodeViewModel& node, bool isDark) {
    isDark_ = isDark;
    size_ = SchemaNodeGeometry::size(kind_);
    const double W = size_.width();
    const double H = size_.height();
    accent_ = CanvasColors::kindColor(kind_, isDark);

    // Later rules win: a placeholder shows no selection, a circular reference only
    // its grey outline.
    isSelectedState_ = node.isSelected();
    // Selection gives a 2 px accent outline; an unselected box starts with no outline.
    borderWidth_ = isSelectedState_ ? 2 : 0;
    borderColor_ = CanvasColors::accent();
    isPlaceholder_ = node.isPlaceholder();
    if (isPlaceholder_) {
        borderWidth_ = 0;
        // Placeholders fade the background to 70% and drop both the selection outline and the
        // reference arrow; the dashed outline is drawn in paint() from isPlaceholder_.
        backgroundOpacity_ = 0.7;
        hasRefArrow_ = false;
    } else {
        // An unselected reference gets a 1 px outline in its own kind colour at 40% alpha; a
        // selected one keeps the 2 px accent outline.
        if (node.isReference() && !isSelectedState_) {
            borderWidth_ = 1;
            borderColor_ = accent_;
            borderColor_.setAlphaF(0.4f);
        }
        hasRefArrow_ = node.isReference();
        backgroundOpacity_ = 1.0;
    }
    // Applied last, so it overrides both selection and placeholder styling: a 1 px grey outline
    // with the background at 50%.
    if (node.isCircularReference()) {
        borderWidth_ = 1;
        borderColor_ = CanvasColors::tertiaryLabel(isDark);
        backgroundOpacity_ = 0.5;
    }

    // The kind's icon name is copied with its explicit length, not read up to a terminator.
    iconName_ = node.isCircularReference() ? QStringLiteral("arrow.circlepath")
                                           : QString::fromUtf8(node.kind().iconName().data(),
                                                               qsizetype(node.kind().iconName().size()));
    // Eliding measures text, the dearest step of a restyle: done again only when the
    // text or its room changed.
    const bool nameChanged = node.name() != sourceName_ || node.isReference() != sourceIsReference_ ||
                             node.typeName().has_value() != sourceTypeName_.has_value();
    // The optional comparison is true when the presence or the text of the type differs.
    const bool typeChanged = node.typeName() != sourceTypeName_;
    if (kind_.isCompositor()) {
        // Compositors have no type line, only the symbol and one centred name row, both spanning
        // roughly y 6 to 22.
        iconFrame_ = QRectF(8, 6, 16, 16);
        // Between the symbol and the expand indicator, so the centred name never runs
        // under the indicator.
        nameFrame_ = QRectF(28, 7, W - 56, 14);
    } else {
        iconFrame_ = QRectF(15, 16, 16, 16);
        // T is the width of the text column. It starts at x 37, which is the icon's right edge at
        // 31 plus 6. Since 37 + T = W - 28, the column ends 4 px left of the expand indicator at W
        // - 24.
        const double T = W - 65;
        // A reference shifts the name right by 12 and narrows it by 12, clearing the 10 px arrow
        // drawn at x 37.
        const double r = node.isReference() ? 12 : 0;
        // With a type, the name sits at the top (y 4), the type at y 30, and the arrow on the name
        // row at y 7. Without one, the name is level with the icon at y 16 and the arrow is at y
        // 19.
        if (node.typeName()) {
            nameFrame_ = QRectF(37 + r, 4, T - r, 16);
            typeFrame_ = QRectF(37, 30, T, 14);
            // Only re-elided when the type string changed, because T depends on the kind alone.
            if (typeChanged) typeText_ = elided(QString::fromStdString(*node.typeName()), typeFont(), T);
            refArrowFrame_ = QRectF(37, 7, 10, 10);
        } else {
            typeText_.clear();
            nameFrame_ = QRectF(37 + r, 16, T - r, 16);
            refArrowFrame_ = QRectF(37, 19, 10, 10);
        }
    }
    // The isNull() check forces elision on the first configure(). An empty node name with no type
    // and no reference matches the default source fields, so nameChanged alone would be false
    // there.
    if (nameChanged || nameText_.isNull())
        nameText_ = elided(QString::fromStdString(node.name()), nameFont(kind_), nameFrame_.width());
    sourceName_ = node.name();
    sourceTypeName_ = node.typeName();
    sourceIsReference_ = node.isReference();

    // Occurrence text is copied as it is, with no eliding.
    if (node.occurrenceText() != sourceOccurrence_) {
        occurrenceText_ = node.occurrenceText() ? QString::fromStdString(*node.occurrenceText()) : QString();
        sourceOccurrence_ = node.occurrenceText();
    }
    // Sits under the box, starting 1 px below its bottom edge, 80 wide and 16 tall.
    occurrenceFrame_ = QRectF(0, H + 1, 80, 16);
    hasExpandIndicator_ = node.hasChildren() || node.hasDeferredChildren();
    // A node with only deferred children shows the indicator but always as collapsed, because
    // isExpanded_ also requires loaded children.
    isExpanded_ = node.isExpanded() && node.hasChildren();
    expandFrame_ = QRectF(W - 24, (H - 16) / 2, 16, 16);
    hasWarning_ = node.hasWarning();
    // The badge overlaps the box's top-left corner by 4 px on each axis.
    warningFrame_ = QRectF(-4, -4, 16, 16);
}

void SchemaNodeLayer::paint(QPainter& painter) const {
    const double W = size_.width();
    const double H = size_.height();
    const double radius = SchemaNodeGeometry::cornerRadiusFor(kind_);
    // This outer save pairs with the final restore, so the translation, hover scale and opacity
    // never carry over to the next layer painted.
    painter.save();
    painter.translate(frame_.topLeft());
    if (isHovered_) {
        // Scales about the centre: move to the centre, scale by 1.01, move back. A 200-wide box
        // grows by 1 px on each side.
        painter.translate(W / 2, H / 2);
        painter.scale(1.01, 1.01);
        painter.translate(-W / 2, -H / 2);
    }
    // Multiplies instead of setting, so any opacity the caller already applied combines with the
    // layer's own.
    painter.setOpacity(painter.opacity() * opacity_);
    const QRectF bounds(0, 0, W, H);

    // Background with a soft shadow under it.
    painter.save();
    // Background opacity applies only inside this save; the symbols and text drawn after the
    // restore keep the full layer opacity.
    painter.setOpacity(painter.opacity() * backgroundOpacity_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 20));
    // The shadow reaches 1 px past the box on the left and right, starts 1 px below the top and
    // ends 3 px below the bottom, in black at alpha 20 of 255.
    painter.drawRoundedRect(bounds.adjusted(-1, 1, 1, 3), radius + 1, radius + 1);
    painter.setBrush(CanvasColors::boxFill(isDark_));
    painter.drawRoundedRect(bounds, radius, radius);

    // The band is cut by the box's rounded corners.
    QPainterPath outline;
    outline.addRoundedRect(bounds, radius, radius);
    painter.save();
    // Intersecting keeps any clip the caller set in force.
    painter.setClipPath(outline, Qt::IntersectClip);
    painter.fillRect(QRectF(0, 0, SchemaNodeGeometry::accentBandWidth, H), accent_);
    painter.restore();
    if (borderWidth_ > 0) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(borderColor_, borderWidth_));
        // A pen paints half its width on each side of the path, so insetting by half keeps the
        // stroke inside bounds. At width 2 the inset is 1, and both the rect and the radius shrink
        // by 1.
        const double inset = borderWidth_ / 2;
        painter.drawRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    }
    painter.restore();

    if (isPlaceholder_) {
        QColor stroke = accent_;
        stroke.setAlphaF(0.6f);
        QPen pen(stroke, 1.5);
        // Qt reads dash patterns in units of the pen width, so dividing by 1.5 gives 5 px dashes
        // and 3 px gaps.
        pen.setDashPattern({5 / 1.5, 3 / 1.5});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bounds, radius, radius);
    }

    const auto drawSymbol = [&](const QString& name, const QColor& color, double pointSize, const QRectF& frame) {
        const QPixmap pixmap = symbolImage(name, color, pointSize);
        if (pixmap.isNull()) return;
        // The oversampled pixmap is scaled down into the frame with its aspect kept and then
        // centred; a 64 px square fills a 16 by 16 frame exactly.
        QSizeF fitted = QSizeF(pixmap.size()).scaled(frame.size(), Qt::KeepAspectRatio);
        const QRectF target(frame.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
    };
    drawSymbol(iconName_, accent_, 16, iconFrame_);

    if (!isNameLabelHidden_) {
        painter.setFont(nameFont(kind_));
        painter.setPen(CanvasColors::label(isDark_));
        painter.drawText(nameFrame_, int(kind_.isCompositor() ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter)),
                         nameText_);
    }
    if (!typeText_.isEmpty()) {
        painter.setFont(typeFont());
        painter.setPen(CanvasColors::secondaryLabel(isDark_));
        painter.drawText(typeFrame_, Qt::AlignLeft | Qt::AlignVCenter, typeText_);
    }
    if (!occurrenceText_.isEmpty()) {
        painter.setFont(occurrenceFont());
        // darker(100) leaves the colour unchanged, so only light mode darkens it, by a factor of
        // 140.
        painter.setPen(CanvasColors::tertiaryLabel(isDark_).darker(isDark_ ? 100 : 140));
        painter.drawText(occurrenceFrame_, Qt::AlignLeft | Qt::AlignVCenter, occurrenceText_);
    }
    if (hasRefArrow_) drawSymbol(QStringLiteral("arrow.turn.up.left"), accent_, 10, refArrowFrame_);
    if (hasExpandIndicator_)
        drawSymbol(isExpanded_ ? QStringLiteral("minus.circle") : QStringLiteral("plus.circle"),
                   CanvasColors::secondaryLabel(isDark_), 12, expandFrame_);
    if (hasWarning_) {
        const QRectF badge = warningFrame_;
        painter.setPen(Qt::NoPen);
        // The badge uses the light-palette red in both appearances, with a white "!" in 10 px bold
        // centred on it.
        painter.setBrush(CanvasColors::hue(CanvasColors::Hue::red, false));
        painter.drawEllipse(badge.adjusted(1, 1, -1, -1));
        QFont bold = painter.font();
        bold.setPixelSize(10);
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, QStringLiteral("!"));
    }
    painter.restore();
}

} // namespace XSDComposer
