/*
 * Shows one open document as a sidebar row: its file type's symbol, its display name elided in the
 * middle, and a dot while it has unsaved edits, with a delayed file popover attached. refresh
 * reads all of these from the tab's document and editor state. It runs once at construction, again
 * when the dirty flag changes, and again when the document reports a change to its file URL, file
 * type or default file extension.
 */
#include "App/Window/SidebarFileRow.h"

#include "App/Window/DocumentTab.h"
#include "App/Window/FileTooltipModifier.h"
#include "App/Window/PanelStyle.h"

#include <QHBoxLayout>
#include <QPainter>

namespace App {

namespace {

// The unsaved-edits mark: a small filled circle in the text colour, faint.
class DirtyDot : public QWidget {
public:
    // A fixed 6 by 6 square, which the ellipse fills.
    explicit DirtyDot(QWidget* parent) : QWidget(parent) { setFixedSize(6, 6); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor colour = palette().color(QPalette::WindowText);
        colour.setAlphaF(0.4f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(rect());
    }
};

} // namespace

SidebarFileRow::SidebarFileRow(std::shared_ptr<DocumentTab> tab, QWidget* parent)
    : QWidget(parent), tab_(std::move(tab)) {
    setObjectName(QStringLiteral("openFileRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 8, 3);
    row->setSpacing(6);
    const auto& document = *tab_->document();
    icon_ = new SymbolLabel(document.fileType().symbolName(), 16, PanelStyle::Label::secondary, this);
    icon_->setObjectName(QStringLiteral("openFileIcon"));
    name_ = new ElidingLabel(this);
    name_->setObjectName(QStringLiteral("openFileName"));
    dirtyDot_ = new DirtyDot(this);
    dirtyDot_->setObjectName(QStringLiteral("openFileDirtyDot"));
    row->addWidget(icon_);
    // The stretch gives the name all the spare width, so the dot stays at the trailing edge.
    row->addWidget(name_, 1);
    row->addWidget(dirtyDot_);
    // Made with no file; refresh fills in the name and URL before any hover can show them.
    tooltip_ = new FileTooltipModifier(*this, {}, {});

    connect(&tab_->editorState(), &XMLEditor::EditorState::isDirtyChanged, this, &SidebarFileRow::refresh);
    // The connection is kept in observation_; other document fields leave the row as it is.
    observation_ = tab_->document()->changed().connect([this](DocumentEngine::Document::Field field) {
        using Field = DocumentEngine::Document::Field;
        if (field == Field::fileURL || field == Field::fileType || field == Field::defaultFileExtension) refresh();
    });
    refresh();
}

SidebarFileRow::~SidebarFileRow() = default;

void SidebarFileRow::refresh() {
    const auto& document = *tab_->document();
    QString name = QString::fromStdString(document.displayName());
    icon_->setSymbol(document.fileType().symbolName());
    name_->setText(name);
    // The dot keeps its place in the layout only while the tab has unsaved edits.
    dirtyDot_->setVisible(tab_->editorState().isDirty());
    tooltip_->setFile(name, document.fileURL());
}

} // namespace App
