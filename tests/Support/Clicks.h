#pragma once

// Clicking a button where a hand would: a radio button on its circle (its middle may
// lie past the end of its label, where a click does nothing), any other button in
// its middle.
#include <QAbstractButton>
#include <QRadioButton>
#include <QTest>

namespace vimbo_test {

inline void clickLikeAHand(QAbstractButton& button) {
    const QPoint where = qobject_cast<QRadioButton*>(&button) ? QPoint(8, button.height() / 2) : button.rect().center();
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, where);
}

} // namespace vimbo_test
