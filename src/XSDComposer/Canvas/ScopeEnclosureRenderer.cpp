/*
 * Builds, from an already laid-out tree, the list of labelled rounded rectangles that frame runs
 * of sibling rows sharing a scope origin, an attribute section or a nested scope origin, and then
 * paints that list. collectEnclosures walks the visible children depth first, so a level's deeper
 * enclosures are in the list before its own. Each enclosure at a level is grown to take in any
 * deeper enclosure it touches. Rectangles come only from node frames, so the layout must already
 * have set them. paint() walks the list backwards using fixed per-kind colours.
 */
#include "XSDComposer/Canvas/ScopeEnclosureRenderer.h"

#include "XSDComposer/Canvas/CanvasColors.h"
#include "XSDComposer/Canvas/TreeLayoutEngine.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace XSDComposer {

namespace {

// Splits the list into maximal runs of consecutive nodes whose origin (as `originOf`
// reads it) is present and equal; a node without one belongs to no run.
template <class OriginOf>
std::vector<std::vector<SchemaNodeRef>> runsOf(const std::vector<SchemaNodeRef>& nodes, OriginOf originOf) {
    // Traced for origins A, A, none, A, B: the first two form a run, the origin-less node closes
    // it and joins nothing, and the last two start runs of their own, giving [A, A], [A], [B].
    std::vector<std::vector<SchemaNodeRef>> runs;
    std::vector<SchemaNodeRef> current;
    for (const auto& node : nodes) {
        const auto& origin = originOf(*node);
        // current's front always has an origin, because nodes without one are never pushed.
        if (!current.empty() && origin != originOf(*current.front())) runs.push_back(std::exchange(current, {}));
        if (origin) current.push_back(node);
    }
    if (!current.empty()) runs.push_back(std::move(current));
    return runs;
}

} // namespace

void ScopeEnclosureRenderer::collectEnclosures(const std::vector<SchemaNodeRef>& nodes,
                                               std::vector<ScopeEnclosure>& into) const {
    for (const auto& node : nodes) {
        const auto children = node->visibleChildren();
        // mark separates this node's enclosures from those collected for earlier siblings, which
        // are never absorbed here.
        const std::size_t mark = into.size();
        collectEnclosures(children, into);
        collectAttributeEnclosures(children, into);
        // A copy, because the next call appends to into while reading this list, and an append may
        // reallocate into.
        const std::vector<ScopeEnclosure> inner(into.begin() + std::ptrdiff_t(mark), into.end());
        collectNestedEnclosures(children, inner, into);
        // Scope-origin runs absorb everything collected since mark, nested enclosures included, so
        // they are built last and come out outermost.
        const std::vector<ScopeEnclosure> absorbed(into.begin() + std::ptrdiff_t(mark), into.end());
        for (const auto& run : runsOf(children, [](const SchemaNodeViewModel& n) -> const auto& {
                 return n.scopeOrigin();
             })) {
            // runsOf only puts nodes with a scope origin into a run, so the front's origin is
            // present.
            const ScopeOrigin& origin = *run.front()->scopeOrigin();
            into.push_back({origin, paddedBounds(run, absorbed), label(origin)});
        }
    }
}

void ScopeEnclosureRenderer::collectAttributeEnclosures(const std::vector<SchemaNodeRef>& siblings,
                                                        std::vector<ScopeEnclosure>& into) const {
    std::vector<SchemaNodeRef> run;
    const auto close = [&] {
        if (run.empty()) return;
        // Attribute sections absorb no inner enclosures.
        into.push_back({ScopeOrigin::attributesSection(), paddedBounds(run, {}), "Attributes"});
        run.clear();
    };
    for (const auto& node : siblings) {
        // Any other row, whether a non-attribute or an attribute without a type origin, ends the
        // current run.
        if (TreeLayoutEngine::isAttributeRow(*node) && TreeLayoutEngine::isTypeOrigin(node->scopeOrigin()))
            run.push_back(node);
        else
            close();
    }
    close();
}

void ScopeEnclosureRenderer::collectNestedEnclosures(const std::vector<SchemaNodeRef>& siblings,
                                                     const std::vector<ScopeEnclosure>& absorbing,
                                                     std::vector<ScopeEnclosure>& into) const {
    for (const auto& run : runsOf(siblings, [](const SchemaNodeViewModel& n) -> const auto& {
             return n.nestedScopeOrigin();
         })) {
        const ScopeOrigin& origin = *run.front()->nestedScopeOrigin();
        // Nested runs absorb the deeper and attribute enclosures passed in as absorbing.
        into.push_back({origin, paddedBounds(run, absorbing), label(origin)});
    }
}

QRectF ScopeEnclosureRenderer::subtreeRect(const SchemaNodeViewModel& node) const {
    QRectF rect = node.frame();
    // The occurrence band is added so the enclosure also covers the text drawn under the box.
    if (node.occurrenceText()) rect.setHeight(rect.height() + TreeLayoutEngine::occurrenceBand);
    for (const auto& child : node.visibleChildren()) rect = rect.united(subtreeRect(*child));
    return rect;
}

QRectF ScopeEnclosureRenderer::paddedBounds(const std::vector<SchemaNodeRef>& run,
                                            const std::vector<ScopeEnclosure>& absorbing) const {
    if (run.empty()) return {};
    QRectF rect = subtreeRect(*run.front());
    for (std::size_t i = 1; i < run.size(); ++i) rect = rect.united(subtreeRect(*run[i]));
    for (const auto& enclosure : absorbing)
        if (enclosure.boundingRect.intersects(rect)) rect = rect.united(enclosure.boundingRect);
    constexpr double pad = TreeLayoutEngine::enclosurePaddingLength;
    constexpr double top = TreeLayoutEngine::enclosureTop;
    // A run rect of (100, 50, 200, 40) becomes (88, 22, 224, 80): 12 on the sides and bottom, and
    // 28 on top for the label band.
    return rect.adjusted(-pad, -top, pad, pad);
}

std::string ScopeEnclosureRenderer::label(const ScopeOrigin& origin) {
    switch (origin.kind()) {
    case ScopeOrigin::Kind::typeExtension: return "Extension: " + origin.name();
    case ScopeOrigin::Kind::typeRestriction: return "Restriction: " + origin.name();
    case ScopeOrigin::Kind::typeContent: return "Type: " + origin.name();
    case ScopeOrigin::Kind::groupReference: return "Group: " + origin.name();
    case ScopeOrigin::Kind::attributeGroupReference: return "Attribute Group: " + origin.name();
    case ScopeOrigin::Kind::attributesSection: return "Attributes";
    }
    // Reached only for a kind value outside the listed cases.
    return {};
}

ScopeEnclosureRenderer::Colors ScopeEnclosureRenderer::colors(const ScopeOrigin& origin, bool isDark) {
    using Hue = CanvasColors::Hue;
    Hue hue = Hue::teal;
    switch (origin.kind()) {
    case ScopeOrigin::Kind::typeExtension: hue = Hue::green; break;
    case ScopeOrigin::Kind::typeRestriction: hue = Hue::red; break;
    case ScopeOrigin::Kind::typeContent: hue = Hue::blue; break;
    case ScopeOrigin::Kind::groupReference: hue = Hue::purple; break;
    case ScopeOrigin::Kind::attributeGroupReference: hue = Hue::indigo; break;
    case ScopeOrigin::Kind::attributesSection: hue = Hue::teal; break;
    }
    const auto withAlpha = [&](double alpha) {
        QColor color = CanvasColors::hue(hue, isDark);
        color.setAlphaF(float(alpha));
        return color;
    };
    // Dark mode uses a fill, stroke and label alpha of 0.1, 0.3 and 0.7; light mode uses 0.06, 0.2
    // and 0.55.
    return isDark ? Colors{withAlpha(0.1), withAlpha(0.3), withAlpha(0.7)}
                  : Colors{withAlpha(0.06), withAlpha(0.2), withAlpha(0.55)};
}

void ScopeEnclosureRenderer::paint(QPainter& painter, const std::vector<ScopeEnclosure>& enclosures,
                                   bool isDark) const {
    QFont font = painter.font();
    // Set in points, not pixels; labelFontSize defaults to 10.
    font.setPointSizeF(labelFontSize);
    font.setWeight(QFont::Medium);
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setFont(font);
    // Outer enclosures are collected last, so painting back to front leaves each inner one on top.
    for (auto it = enclosures.rbegin(); it != enclosures.rend(); ++it) {
        const auto c = colors(it->origin, isDark);
        const QRectF& r = it->boundingRect;
        painter.setPen(QPen(c.stroke, 1));
        painter.setBrush(c.fill);
        painter.drawRoundedRect(r, 8, 8);
        // The label sits 8 px in from each side and 2 px below the top, in a 16 px band that
        // matches the layout's label room, elided to fit.
        const QRectF labelRect(r.x() + 8, r.y() + 2, r.width() - 16, 16);
        painter.setPen(c.label);
        painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(QString::fromStdString(it->label), Qt::ElideRight, labelRect.width()));
    }
    painter.restore();
}

} // namespace XSDComposer
