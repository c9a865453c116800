#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

class QLayout;
class QVBoxLayout;
class QWidget;

namespace XSDComposer {

inline QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QStringList qStringList(const std::vector<std::string>& texts);

// A column inside `outer` for a list section that an inspector makes again whenever
// the list changes (its title counts the entries); 8 points between its items.
QVBoxLayout* addListColumn(QWidget* owner, QVBoxLayout* outer);

// Takes the list section out of its column and deletes it once control is back in
// the event loop. Only rows without handlers of their own are replaced this way.
void discardListSection(QVBoxLayout* column);

} // namespace XSDComposer
