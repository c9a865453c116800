#pragma once

#include "App/Sheets/TemplateTabSelector.h"

#include "Platform/Signal.h"

#include <QScrollArea>

class QGridLayout;

namespace DocumentEngine {
struct DocumentTemplate;
class TemplateManager;
} // namespace DocumentEngine

namespace App {

// The document templates as a grid of cards, the built-in ones or the user's custom
// ones, with the selector between the two groups; a click on a card chooses its
// template. The welcome page and the new-document sheet both show this one gallery.
//
// The selector is shown only while there are custom templates, and its owner places
// it. When the last custom template goes, the gallery returns to the built-in ones.
class TemplateGallery : public QScrollArea {
    Q_OBJECT
public:
    struct Layout {
        int columnCount;
        int columnWidth;
        int spacing;
        int height;
        QSize cardSize;
    };

    TemplateGallery(DocumentEngine::TemplateManager& templates, Layout layout, QWidget* parent = nullptr);
    ~TemplateGallery() override;

    TemplateTabSelector& selector() const { return *selector_; }
    TemplateTab selectedTab() const { return selectedTab_; }
    void setSelectedTab(TemplateTab tab);
    // The width of the grid, without the scroll bar.
    int gridWidth() const;

signals:
    void templateChosen(const DocumentEngine::DocumentTemplate& documentTemplate);

private:
    void customTemplatesChanged();
    void refresh();

    DocumentEngine::TemplateManager& templates_;
    Layout layout_;
    TemplateTab selectedTab_ = TemplateTab::builtIn;
    bool hadCustomTemplates_;
    Platform::Signal<>::Connection customTemplatesConnection_;
    TemplateTabSelector* selector_;
    QGridLayout* grid_;
};

} // namespace App
