/*
 * Turns an ExportDrawing into a transparent raster picture or a one-page PDF. Both functions ask
 * the drawing for its bounds, give nothing for missing or empty ones, shift the painter by the
 * bounds' top left so that content coordinates start at the origin, and then let the drawing paint
 * itself.
 */
#include "XSDComposer/State/ExportDrawing.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace XSDComposer {

std::optional<QImage> renderExportImage(const ExportDrawing& drawing) {
    const auto bounds = drawing.exportContentBounds();
    if (!bounds || bounds->width() <= 0 || bounds->height() <= 0) return std::nullopt;
    // Rounded up so that a fractional edge still gets its pixel: bounds of 100.2 by 50 make a
    // picture of 101 by 50.
    const double width = std::ceil(bounds->width()), height = std::ceil(bounds->height());
    // Refused rather than tried: a picture this large would take gigabytes, and the
    // export says so instead.
    if (width * height > static_cast<double>(maximumExportImagePixels)) return QImage();
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32_Premultiplied);
    // Qt gives a null image when it cannot allocate one; it is returned as it is, as the null
    // image that means the picture could not be made.
    if (image.isNull()) return image;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Moves the bounds' top left to pixel (0, 0): with bounds starting at (-20, 10), a node drawn
    // at (-20, 10) lands in the picture's corner.
    painter.translate(-bounds->topLeft());
    drawing.drawForExport(painter);
    painter.end();
    return image;
}

std::optional<QByteArray> renderPDFData(const ExportDrawing& drawing) {
    const auto bounds = drawing.exportContentBounds();
    if (!bounds || bounds->width() <= 0 || bounds->height() <= 0) return std::nullopt;
    QByteArray data;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::WriteOnly)) return std::nullopt;
    {
        // Scoped so that the writer and painter are gone before the buffer is closed and its bytes
        // are checked.
        QPdfWriter writer(&buffer);
        // One unit a point, no margins: the page is the diagram's area.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(bounds->size(), QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        QPainter painter;
        if (!painter.begin(&writer)) return std::nullopt;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-bounds->topLeft());
        drawing.drawForExport(painter);
        painter.end();
    }
    buffer.close();
    if (data.isEmpty()) return std::nullopt;
    return data;
}

} // namespace XSDComposer
