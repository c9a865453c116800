#include "App/Panels/SheetForm.h"

#include "App/Window/PanelStyle.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace App::SheetForm {

QVBoxLayout* column(QDialog& sheet, const QString& title, int width, int height) {
    sheet.setWindowTitle(title);
    sheet.setFixedSize(width, height);
    auto* column = new QVBoxLayout(&sheet);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    auto* headline = new QLabel(title, &sheet);
    QFont bold = headline->font();
    bold.setBold(true);
    headline->setFont(bold);
    column->addWidget(headline);
    return column;
}

QLabel* rowLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFixedWidth(80);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLabel* errorLine(QWidget* parent) {
    auto* line = new QLabel(parent);
    line->setWordWrap(true);
    line->setFont(PanelStyle::captionFont(line->font()));
    QPalette red = line->palette();
    red.setColor(QPalette::WindowText, PanelStyle::red());
    line->setPalette(red);
    line->hide();
    return line;
}

void setError(QLabel& line, const QString& text) {
    line.setText(text);
    line.setVisible(!text.isEmpty());
}

QPushButton* addButtonRow(QDialog& sheet, QVBoxLayout& column, const QString& cancelName, const QString& confirmTitle,
                          const QString& confirmName) {
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &sheet);
    cancel->setObjectName(cancelName);
    cancel->setAutoDefault(false);
    auto* confirm = new QPushButton(confirmTitle, &sheet);
    confirm->setObjectName(confirmName);
    confirm->setDefault(true);
    row->addWidget(cancel);
    row->addWidget(confirm);
    column.addLayout(row);
    QObject::connect(cancel, &QPushButton::clicked, &sheet, &QDialog::reject);
    return confirm;
}

} // namespace App::SheetForm
