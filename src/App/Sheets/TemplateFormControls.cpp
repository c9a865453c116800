/*
 * Form controls for a template sheet. FileExtensionField swaps between a combo box of common
 * extensions and a free text field, with a tool button toggling the mode. Both routes set one
 * stored extension through setFileExtension, which emits only when the value really changes.
 * TemplateIconButton shows the chosen symbol and opens a TemplateIconPicker, a window-modal grid
 * of the available symbols. The picker reports the clicked symbol and closes, and the button then
 * takes that symbol and re-emits it.
 */
#include "App/Sheets/TemplateFormControls.h"

#include "App/Sheets/TextStyles.h"

#include "SharedUI/NodeSymbols.h"

#include "DocumentEngine/DocumentTemplate.h"
#include "DocumentEngine/TemplateManager.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace App {

namespace {

// A string_view need not end in a null, so the size is passed explicitly.
QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// ---- the extension field ----------------------------------------------------------

FileExtensionField::FileExtensionField(const QString& fileExtension, QWidget* parent)
    : QWidget(parent), fileExtension_(fileExtension) {
    setObjectName(QStringLiteral("fileExtensionField"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    picker_ = new QComboBox(this);
    picker_->setObjectName(QStringLiteral("extensionPicker"));
    picker_->setFixedWidth(100);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("extensionText"));
    text_->setPlaceholderText(QStringLiteral("ext"));
    text_->setFixedWidth(80);
    modeButton_ = new QToolButton(this);
    modeButton_->setObjectName(QStringLiteral("extensionModeButton"));
    modeButton_->setAutoRaise(true);
    modeButton_->setIcon(SharedUI::NodeSymbols::icon("pencil"));
    layout->addWidget(picker_);
    layout->addWidget(text_);
    layout->addWidget(modeButton_);

    // activated fires only on a user choice. The item data holds the extension without the dot
    // shown in the label.
    connect(picker_, &QComboBox::activated, this,
            [this](int index) { setFileExtension(picker_->itemData(index).toString()); });
    // Each keystroke updates the value; the picker is rebuilt from it only when editing ends.
    connect(text_, &QLineEdit::textEdited, this, &FileExtensionField::setFileExtension);
    text_->installEventFilter(this);
    connect(modeButton_, &QToolButton::clicked, this, [this] { setEditing(!isEditing_); });
    // setEditing returns early on an unchanged mode. The flag is set to the opposite first to
    // force the initial switch, which hides the text field and fills the picker.
    isEditing_ = true;
    setEditing(false);
}

bool FileExtensionField::eventFilter(QObject* watched, QEvent* event) {
    // Return ends the typing here; it does not reach the sheet's default button.
    if (watched == text_ && event->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            setEditing(false);
            // Consumed here, so the key goes no further.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QStringList FileExtensionField::extensionOptions(const QString& fileExtension) {
    QStringList options;
    for (std::string_view common : DocumentEngine::DocumentTemplate::commonFileExtensions())
        options << fromView(common);
    // The typed value is trimmed and lowercased. If it is not empty and not already a common
    // extension, it leads the list, so "Foo" puts "foo" first.
    QString typed = QString::fromStdString(DocumentEngine::TemplateManager::trimmed(fileExtension.toStdString())).toLower();
    if (!typed.isEmpty() && !options.contains(typed)) options.prepend(typed);
    return options;
}

void FileExtensionField::setEditing(bool editing) {
    if (editing == isEditing_) return;
    isEditing_ = editing;
    picker_->setVisible(!editing);
    text_->setVisible(editing);
    modeButton_->setToolTip(editing ? QStringLiteral("Use picker") : QStringLiteral("Custom extension"));
    TextStyles::setTextColor(*modeButton_, editing ? TextStyles::primary(palette()) : TextStyles::secondary(palette()));
    if (editing) {
        // Entering text mode starts from the current value and takes focus.
        text_->setText(fileExtension_);
        text_->setFocus(Qt::OtherFocusReason);
    } else {
        refreshPicker();
    }
}

void FileExtensionField::setFileExtension(const QString& fileExtension) {
    if (fileExtension == fileExtension_) return;
    fileExtension_ = fileExtension;
    emit fileExtensionChanged(fileExtension_);
}

void FileExtensionField::refreshPicker() {
    picker_->clear();
    // Labels carry a leading dot and the data holds the bare extension. With a stored "Foo" the
    // options hold "foo", so the exact match below fails and no item is shown as chosen.
    for (const QString& option : extensionOptions(fileExtension_)) picker_->addItem(QLatin1Char('.') + option, option);
    // Shown as chosen only when the value is exactly an option.
    picker_->setCurrentIndex(picker_->findData(fileExtension_));
}

// ---- the icon picker ----------------------------------------------------------------

TemplateIconPicker::TemplateIconPicker(const QString& selectedSymbol, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("templateIconPicker"));
    setWindowTitle(QStringLiteral("Choose Icon"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("Choose Icon"), this);
    title->setFont(TextStyles::headline(font()));
    layout->addWidget(title, 0, Qt::AlignHCenter);
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    int index = 0;
    for (std::string_view name : DocumentEngine::DocumentTemplate::availableSymbolNames()) {
        QString symbol = fromView(name);
        auto* cell = new QToolButton(this);
        cell->setObjectName(QStringLiteral("symbol.") + symbol);
        cell->setToolTip(symbol);
        cell->setFixedSize(40, 40);
        cell->setIconSize(QSize(20, 20));
        cell->setIcon(SharedUI::NodeSymbols::icon(name));
        cell->setAutoRaise(true);
        cell->setCheckable(true);
        // Marks the current symbol. Every cell is checkable, but any click closes the dialog.
        cell->setChecked(symbol == selectedSymbol);
        connect(cell, &QToolButton::clicked, this, [this, symbol] {
            // Emitted before accept(), so listeners get the symbol while the picker is still open.
            emit symbolChosen(symbol);
            accept();
        });
        // Five cells per row, so the seventh symbol (index 6) goes to row 1, column 1.
        grid->addWidget(cell, index / 5, index % 5);
        ++index;
    }
    layout->addLayout(grid);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
}

// ---- the icon button --------------------------------------------------------------

TemplateIconButton::TemplateIconButton(const QString& symbol, QWidget* parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("templateIconButton"));
    setToolTip(QStringLiteral("Choose icon"));
    setFixedSize(44, 44);
    setIconSize(QSize(24, 24));
    setSymbol(symbol);
    connect(this, &QToolButton::clicked, this, &TemplateIconButton::openPicker);
}

void TemplateIconButton::setSymbol(const QString& symbol) {
    // Sets the symbol silently; only a choice made in the picker emits symbolChanged.
    symbol_ = symbol;
    setIcon(SharedUI::NodeSymbols::icon(symbol.toStdString()));
}

void TemplateIconButton::openPicker() {
    // At most one picker at a time. It is deleted on close, and finished clears the pointer so
    // that a later click opens a new one.
    if (picker_) return;
    picker_ = new TemplateIconPicker(symbol_, this);
    picker_->setAttribute(Qt::WA_DeleteOnClose);
    picker_->setWindowModality(Qt::WindowModal);
    connect(picker_, &TemplateIconPicker::symbolChosen, this, [this](const QString& symbol) {
        setSymbol(symbol);
        emit symbolChanged(symbol);
    });
    connect(picker_, &QDialog::finished, this, [this] { picker_ = nullptr; });
    // open() shows the picker window-modal and returns at once; the choice arrives later through
    // symbolChosen.
    picker_->open();
}

} // namespace App
