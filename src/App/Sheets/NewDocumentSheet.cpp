#include "App/Sheets/NewDocumentSheet.h"

#include "App/Sheets/SheetParts.h"
#include "App/Sheets/TemplateGallery.h"
#include "App/State/AppState.h"

#include "DocumentEngine/DocumentTemplate.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace App {

NewDocumentSheet::NewDocumentSheet(AppState& appState, QWidget* parent) : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addWidget(SheetParts::title(QStringLiteral("New Document"), *this), 0, Qt::AlignHCenter);
    // Three columns of cards fit the sheet's width.
    gallery_ = new TemplateGallery(appState.templateManager(), {3, 100, 12, 280, QSize(96, 86)}, this);
    layout->addWidget(&gallery_->selector(), 0, Qt::AlignHCenter);
    layout->addWidget(gallery_, 0, Qt::AlignHCenter);
    layout->addWidget(SheetParts::cancelButton(*this), 0, Qt::AlignHCenter);
    setMinimumWidth(400);

    QPointer<AppState> state(&appState);
    connect(gallery_, &TemplateGallery::templateChosen, this,
            [this, state](const DocumentEngine::DocumentTemplate& chosen) {
                // Closed first: the new document's window becomes the active one, and the
                // request must not follow it there.
                DocumentEngine::DocumentTemplate documentTemplate = chosen;
                accept();
                if (state) state->newDocument(documentTemplate);
            });
}

} // namespace App
