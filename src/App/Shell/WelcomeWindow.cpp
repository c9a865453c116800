#include "App/Shell/WelcomeWindow.h"

#include "App/Window/XMLVimboWindow.h"

#include <QCloseEvent>
#include <QDropEvent>

namespace App {

WelcomeWindow::WelcomeWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("welcomeWindow"));
    setWindowTitle(QStringLiteral("Welcome to XML Vimbo"));
    setFixedSize(contentWidth, contentHeight);
    setAcceptDrops(true);
    XMLVimboWindow::centre(*this);
}

void WelcomeWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted()) emit closed();
}

void WelcomeWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!XMLVimboWindow::droppedFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void WelcomeWindow::dropEvent(QDropEvent* event) {
    std::vector<std::filesystem::path> files = XMLVimboWindow::droppedFiles(event->mimeData());
    if (files.empty()) return;
    event->acceptProposedAction();
    emit filesDropped(files);
}

} // namespace App
