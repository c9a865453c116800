// Saving the diagram as a PNG picture or a PDF document.
#include "XSDComposer/State/ComposerState.h"

#include "Platform/FileIO.h"

#include <QBuffer>
#include <QImageWriter>

namespace XSDComposer {

namespace {

// Writes the whole file in one step, so a failed export never leaves half a file in
// place of one the user had.
std::optional<ComposerExportError> writeExport(const std::filesystem::path& url, const QByteArray& data) {
    try {
        Platform::writeFileAtomically(url, std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
        return std::nullopt;
    } catch (const Platform::FileError& error) {
        return ComposerExportError::writeFailure(url, error.reason());
    } catch (const std::exception& error) {
        return ComposerExportError::writeFailure(url, error.what());
    }
}

} // namespace

void ComposerState::installExportDrawing(const std::shared_ptr<const ExportDrawing>& drawing) {
    std::weak_ptr<const ExportDrawing> weak = drawing;
    setExportImageHandler([weak]() -> std::optional<QImage> {
        auto drawing = weak.lock();
        return drawing ? renderExportImage(*drawing) : std::nullopt;
    });
    setExportPDFHandler([weak]() -> std::optional<QByteArray> {
        auto drawing = weak.lock();
        return drawing ? renderPDFData(*drawing) : std::nullopt;
    });
}

void ComposerState::exportImage(ComposerExportPrompts& prompts) {
    if (!exportImageHandler_) return;
    // Drawn before the panel opens: the picture shows the diagram the command was
    // chosen for.
    auto image = exportImageHandler_();
    if (!image) return;
    auto url = prompts.chooseExportFile(ComposerExportPrompts::FileType::png, QStringLiteral("schema.png"));
    if (!url) return;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (image->isNull() || !writer.write(*image)) {
        const std::string reason =
            image->isNull() ? "the diagram is too large to be drawn as a picture; export it as PDF instead"
                            : writer.errorString().toStdString();
        prompts.showExportError(ComposerExportError::encodingFailure(*url, reason));
        return;
    }
    if (auto error = writeExport(*url, data)) prompts.showExportError(*error);
}

void ComposerState::exportPDF(ComposerExportPrompts& prompts) {
    if (!exportPDFHandler_) return;
    auto data = exportPDFHandler_();
    if (!data) return;
    auto url = prompts.chooseExportFile(ComposerExportPrompts::FileType::pdf, QStringLiteral("schema.pdf"));
    if (!url) return;
    if (auto error = writeExport(*url, *data)) prompts.showExportError(*error);
}

} // namespace XSDComposer
