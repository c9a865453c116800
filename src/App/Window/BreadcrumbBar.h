#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace XMLEditor {
class EditorState;
}

namespace App {

// The strip above the source editor that shows where the caret stands: a document
// symbol, then the names of the elements open at the caret, outermost first, with a
// chevron between two names. The names come from a scan of the editor's text up to
// the caret, not from a parse, so unfinished markup shows as it is typed; inside a
// start tag the tag's own element is not yet open. Only a move of the caret scans
// again; in large-document mode nothing is scanned and only the symbol shows. The
// crumbs are plain text.
class BreadcrumbBar : public QWidget {
    Q_OBJECT
public:
    // The most names the strip shows; a deeper path shows its innermost ones.
    static constexpr qsizetype maximumCrumbCount = 40;

    explicit BreadcrumbBar(XMLEditor::EditorState& state, QWidget* parent = nullptr);

    const QStringList& elementPath() const { return elementPath_; }
    // Reads the caret and the text now and shows the elements open there.
    void updateElementPath();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void caretMoved();
    void scheduleUpdate();
    void showPath();

    XMLEditor::EditorState& state_;
    QStringList elementPath_;
    QHBoxLayout* crumbs_;
    // The caret offset the path was last computed for; the update runs again only
    // when it changes.
    std::optional<std::optional<qsizetype>> updatedFor_;
    bool isUpdateScheduled_ = false;
};

} // namespace App
