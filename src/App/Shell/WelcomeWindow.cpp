/*
 * Builds the fixed-size welcome window around one WelcomeView that fills it with no margins, and
 * turns two window events into signals: a close that ends up accepted emits closed(), and a drop
 * carrying at least one file that XMLVimboWindow::droppedFiles recognises emits filesDropped()
 * with those files.
 */
#include "App/Shell/WelcomeWindow.h"

#include "App/Shell/WelcomeView.h"
#include "App/Window/XMLVimboWindow.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QVBoxLayout>

namespace App {

WelcomeWindow::WelcomeWindow(AppState& appState, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("welcomeWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new WelcomeView(appState, this);
    layout->addWidget(view_);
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
    // A drag is accepted only when it carries files the document window would take, so anything
    // else shows a refusal and never reaches dropEvent.
    if (!XMLVimboWindow::droppedFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void WelcomeWindow::dropEvent(QDropEvent* event) {
    std::vector<std::filesystem::path> files = XMLVimboWindow::droppedFiles(event->mimeData());
    if (files.empty()) return;
    event->acceptProposedAction();
    emit filesDropped(files);
}

} // namespace App
