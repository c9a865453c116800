#pragma once

#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace App::SheetParts {

// The sheet's title, in the headline font.
QLabel* title(const QString& text, QDialog& sheet);
// "Cancel", which rejects the sheet (as Escape does) and is never the default.
QPushButton* cancelButton(QDialog& sheet);
// The confirming button, which Return presses while it is enabled.
QPushButton* defaultButton(const QString& text, const QString& objectName, QDialog& sheet);
// A message in the caption font and red, hidden until it is needed.
QLabel* errorMessage(const QString& objectName, QWidget& parent);

} // namespace App::SheetParts
