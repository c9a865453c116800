#pragma once

#include <QDialog>
#include <QString>
#include <QToolButton>
#include <QWidget>

class QComboBox;
class QLineEdit;

namespace App {

// A template's file extension: chosen from the common ones, or typed (the pencil
// switches between the two). What the user picks or types is written as it stands;
// the owner trims and lower-cases it when it stores the template.
class FileExtensionField : public QWidget {
    Q_OBJECT
public:
    explicit FileExtensionField(const QString& fileExtension, QWidget* parent = nullptr);

    const QString& fileExtension() const { return fileExtension_; }
    bool isEditing() const { return isEditing_; }
    void setEditing(bool editing);

    // What the picker offers: the extension as typed, trimmed and lower-cased, first
    // when it is none of the common ones, then the common ones.
    static QStringList extensionOptions(const QString& fileExtension);

signals:
    void fileExtensionChanged(const QString& fileExtension);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setFileExtension(const QString& fileExtension);
    void refreshPicker();

    QString fileExtension_;
    bool isEditing_ = false;
    QComboBox* picker_;
    QLineEdit* text_;
    QToolButton* modeButton_;
};

// The grid of symbols a template's icon is chosen from; a click chooses and closes.
class TemplateIconPicker : public QDialog {
    Q_OBJECT
public:
    TemplateIconPicker(const QString& selectedSymbol, QWidget* parent = nullptr);

signals:
    void symbolChosen(const QString& symbol);
};

// A template's icon as a button that opens the icon picker; the chosen symbol is
// shown at once.
class TemplateIconButton : public QToolButton {
    Q_OBJECT
public:
    explicit TemplateIconButton(const QString& symbol, QWidget* parent = nullptr);

    const QString& symbol() const { return symbol_; }
    TemplateIconPicker* picker() const { return picker_; }

signals:
    void symbolChanged(const QString& symbol);

private:
    void setSymbol(const QString& symbol);
    void openPicker();

    QString symbol_;
    TemplateIconPicker* picker_ = nullptr;
};

} // namespace App
