/*
 * Helpers for inspectors: they turn strings into Qt text and make and clear the hidden column that
 * holds a rebuilt list section.
 */
#include "XSDComposer/Inspectors/InspectorSupport.h"

#include <QLayout>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

namespace XSDComposer {

QStringList qTexts(const std::vector<std::string>& texts) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const auto& text : texts) list << QString::fromStdString(text);
    return list;
}

QVBoxLayout* addListColumn(QWidget* owner, QVBoxLayout* outer) {
    auto* holder = new QWidget(owner);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    outer->addWidget(holder);
    // The column stays hidden until a section is added and its holder is shown.
    holder->hide();
    return column;
}

void discardListSection(QVBoxLayout* column) {
    // Takes items from the front until the layout is empty.
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            // The deletion waits for the event loop, so a widget still in its own event is not
            // deleted under it.
            widget->deleteLater();
        }
        delete item;
    }
    column->parentWidget()->hide();
}

} // namespace XSDComposer
