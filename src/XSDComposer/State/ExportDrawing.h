#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>

#include <cstdint>
#include <optional>

class QPainter;

namespace XSDComposer {

// What the canvas gives the diagram export: the area to export and a drawing of it.
// The canvas implements it over its laid-out nodes; the export asks for it only when
// the user chose the command, so the picture shows the diagram as it is then.
class ExportDrawing {
public:
    virtual ~ExportDrawing() = default;

    // The area to export, in content coordinates (before zoom and pan, y down), its
    // margin included; nothing when nothing is laid out.
    virtual std::optional<QRectF> exportContentBounds() const = 0;
    // Draws the diagram at scale 1 into a painter whose coordinates are content
    // coordinates. Paints no background.
    virtual void drawForExport(QPainter& painter) const = 0;
};

// The most pixels an exported picture may have (at four bytes each); a larger
// diagram is refused as a picture and can still be exported as PDF.
inline constexpr std::int64_t maximumExportImagePixels = 64LL * 1024 * 1024;

// A picture of the drawing, one pixel per point, the size of its bounds, transparent
// wherever nothing is drawn. Nothing when there is nothing to export; a null image
// when the picture cannot be made (larger than maximumExportImagePixels, or out of
// memory), so that the export can say so.
std::optional<QImage> renderExportImage(const ExportDrawing& drawing);

// A PDF document of one page measuring the drawing's bounds in points, with the
// drawing on it; nothing when there is nothing to export or the document cannot be
// made.
std::optional<QByteArray> renderPDFData(const ExportDrawing& drawing);

} // namespace XSDComposer
