/*
 * Factory helpers that give every sheet the same title, buttons and error line. Each widget is
 * parented to the sheet, which owns and deletes it, and the caller places it in a layout.
 */
#include "App/Sheets/SheetParts.h"

#include "App/Sheets/TextStyles.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace App::SheetParts {

QLabel* title(const QString& text, QDialog& sheet) {
    // The window title gets the same text as the label.
    sheet.setWindowTitle(text);
    auto* label = new QLabel(text, &sheet);
    label->setObjectName(QStringLiteral("sheetTitle"));
    label->setFont(TextStyles::headline(sheet.font()));
    return label;
}

QPushButton* cancelButton(QDialog& sheet) {
    auto* button = new QPushButton(QStringLiteral("Cancel"), &sheet);
    button->setObjectName(QStringLiteral("cancelButton"));
    // Not auto-default, so Return never presses Cancel even when Cancel has focus.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, &sheet, &QDialog::reject);
    return button;
}

QPushButton* defaultButton(const QString& text, const QString& objectName, QDialog& sheet) {
    auto* button = new QPushButton(text, &sheet);
    button->setObjectName(objectName);
    // Only made the default here; the caller connects its clicked signal.
    button->setDefault(true);
    return button;
}

QLabel* errorMessage(const QString& objectName, QWidget& parent) {
    auto* label = new QLabel(&parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setFont(TextStyles::caption(parent.font()));
    TextStyles::setTextColor(*label, QColor(Qt::red));
    label->hide();
    return label;
}

} // namespace App::SheetParts
