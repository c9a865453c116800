#pragma once

#include "DocumentEngine/Document.h"

#include <QWidget>

#include <memory>

namespace App {

class DocumentTab;
class ElidingLabel;
class FileTooltipModifier;
class SymbolLabel;

// One row of the navigator's open files: the symbol of the document's kind, its name
// on one line (shortened in the middle when narrow), and a dot while the editor holds
// unsaved edits. Resting the pointer on it shows the file's information. The list
// around it shows which row is selected.
class SidebarFileRow : public QWidget {
    Q_OBJECT
public:
    explicit SidebarFileRow(std::shared_ptr<DocumentTab> tab, QWidget* parent = nullptr);
    ~SidebarFileRow() override;

    const std::shared_ptr<DocumentTab>& tab() const { return tab_; }
    ElidingLabel* nameLabel() const { return name_; }
    QWidget* dirtyDot() const { return dirtyDot_; }
    FileTooltipModifier* tooltip() const { return tooltip_; }

private:
    void refresh();

    std::shared_ptr<DocumentTab> tab_;
    SymbolLabel* icon_;
    ElidingLabel* name_;
    QWidget* dirtyDot_;
    FileTooltipModifier* tooltip_;
    Platform::Signal<DocumentEngine::Document::Field>::Connection observation_;
};

} // namespace App
