/*
 * Builds the program's icon from the desktop theme, falling back on the drawing found among the
 * program's resources.
 */
#include "App/Shell/ApplicationIcon.h"

#include "Platform/ResourceLocator.h"

namespace App {

QIcon applicationIcon() {
    QIcon drawing;
    if (auto file = Platform::ResourceLocator::find("xml-vimbo", "svg"))
        drawing = QIcon(QString::fromStdString(file->string()));
    return QIcon::fromTheme(QStringLiteral("xml-vimbo"), drawing);
}

} // namespace App
