#pragma once

#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace App {

// The parts the tool sheets share, so that they look alike: a column under a
// headline, labels in front of fields, a red line for a failure and the button row.
namespace SheetForm {

// Makes the sheet `width` × `height` points with `title` as window title and as the
// headline of its column (margins 20, spacing 16), and returns the column.
QVBoxLayout* column(QDialog& sheet, const QString& title, int width, int height);
// A label in front of a field: 80 points wide, aligned right.
QLabel* rowLabel(const QString& text, QWidget* parent);
// A failure's text in red, in the caption font; hidden while it has none.
QLabel* errorLine(QWidget* parent);
void setError(QLabel& line, const QString& text);
// "Cancel" (Escape, closes the sheet) and the default button (Return) after a flexible
// space; the default button is returned. Names are the buttons' objectNames.
QPushButton* addButtonRow(QDialog& sheet, QVBoxLayout& column, const QString& cancelName, const QString& confirmTitle,
                          const QString& confirmName);

} // namespace SheetForm

} // namespace App
