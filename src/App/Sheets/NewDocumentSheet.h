#pragma once

#include <QDialog>

namespace App {

class AppState;
class TemplateGallery;

// Creates an untitled document from a template: one click on a card creates it and
// closes the sheet. Each showing starts on the built-in templates.
class NewDocumentSheet : public QDialog {
    Q_OBJECT
public:
    explicit NewDocumentSheet(AppState& appState, QWidget* parent = nullptr);

    TemplateGallery& gallery() const { return *gallery_; }

private:
    TemplateGallery* gallery_;
};

} // namespace App
