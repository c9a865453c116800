#pragma once

#include "XSDComposer/Inspectors/PropertyViews.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QLayout;
class QVBoxLayout;
class QWidget;

namespace XSDComposer {

// Text of UTF-8 for a row.
inline QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
QStringList qTexts(const std::vector<std::string>& texts);

// A row's handler that makes the edit and then shows the node again (`show`, the
// inspector's refresh): an edit the composer refuses would leave a menu on the
// user's choice.
inline CommitHandler thenShow(CommitHandler edit, std::function<void()> show) {
    return [edit = std::move(edit), show = std::move(show)](const QString& value) {
        edit(value);
        show();
    };
}

// A column inside `outer` for a list section that an inspector makes again whenever
// the list changes (its title counts the entries); 8 points between its items.
QVBoxLayout* addListColumn(QWidget* owner, QVBoxLayout* outer);

// Takes the list section out of its column and deletes it once control is back in
// the event loop. Only rows without handlers of their own are replaced this way.
void discardListSection(QVBoxLayout* column);

} // namespace XSDComposer
