#pragma once

#include "XSDComposer/Model/SchemaNodeViewModel.h"

#include <QColor>
#include <QRectF>

#include <string>
#include <vector>

class QPainter;

namespace XSDComposer {

// A labelled rounded rectangle around a run of sibling rows that share an origin.
struct ScopeEnclosure {
    ScopeOrigin origin;
    QRectF boundingRect;
    std::string label;
};

// Finds the runs of siblings that came from one definition and frames them, from the
// frames the tree layout left (which already reserved the room), and paints them.
// The list is built deepest and innermost first, so that painting it in reverse puts
// every inner enclosure over the outer one that holds it.
class ScopeEnclosureRenderer {
public:
    struct Colors {
        QColor fill;
        QColor stroke;
        QColor label;
    };

    double labelFontSize = 10;

    // Appends the enclosures of the visible tree below the given nodes; the nodes
    // themselves are never enclosed.
    void collectEnclosures(const std::vector<SchemaNodeRef>& nodes, std::vector<ScopeEnclosure>& into) const;
    // Runs of attribute rows with a type origin, labelled "Attributes".
    void collectAttributeEnclosures(const std::vector<SchemaNodeRef>& siblings,
                                    std::vector<ScopeEnclosure>& into) const;
    void collectNestedEnclosures(const std::vector<SchemaNodeRef>& siblings,
                                 const std::vector<ScopeEnclosure>& absorbing,
                                 std::vector<ScopeEnclosure>& into) const;
    // The union of the run's subtree rectangles and of each enclosure that meets it,
    // widened by the padding and the label band. Zero for an empty run.
    QRectF paddedBounds(const std::vector<SchemaNodeRef>& run, const std::vector<ScopeEnclosure>& absorbing) const;
    // The frame (with its occurrence band) united with the visible children's.
    QRectF subtreeRect(const SchemaNodeViewModel& node) const;

    static std::string label(const ScopeOrigin& origin);
    static Colors colors(const ScopeOrigin& origin, bool isDark);

    // Paints the enclosures in content coordinates: the last one first.
    void paint(QPainter& painter, const std::vector<ScopeEnclosure>& enclosures, bool isDark) const;
};

} // namespace XSDComposer
