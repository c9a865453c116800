#pragma once

#include "../Operations/OperationsTestSupport.h"

#include "XSDComposer/Inspectors/PropertyViews.h"
#include "XSDComposer/Inspectors/TypePickers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vimbo_test {

// Makes the widget's window the active one again (a menu's pop-up takes that from
// it), so that focus changes send their events.
inline void activate(QWidget* widget) {
    QWidget* window = widget->window();
    if (QApplication::activeWindow() == window) return;
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 2000));
}

// A window shown offscreen and made active, so that keyboard focus moves as it does
// for a person: the widget under test above a second field that takes the focus
// when the test "clicks elsewhere".
class InspectorHost {
public:
    explicit InspectorHost(QWidget* content, QSize size = {320, 200}) {
        auto* column = new QVBoxLayout(&window_);
        column->addWidget(content);
        column->addWidget(elsewhere_);
        column->addStretch(1);
        elsewhere_->setObjectName(QStringLiteral("elsewhere"));
        window_.resize(size);
        window_.show();
        window_.activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window_; }, 2000));
        settle();
    }

    QWidget& window() { return window_; }

    // Moves the keyboard focus out of the widget under test.
    void clickElsewhere() {
        activate(&window_);
        elsewhere_->setFocus(Qt::MouseFocusReason);
        settle();
    }

    static void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    void save(const QString& name) { window_.grab().save(QStringLiteral(VIMBO_TEST_OUTPUT "/") + name); }

private:
    QWidget window_;
    QLineEdit* elsewhere_ = new QLineEdit(&window_);
};

// Focuses the field, selects what it holds and types over it, key by key; a text
// with a tab, which no key puts into a field, is pasted instead.
inline void typeInto(QLineEdit* field, const QString& text) {
    ASSERT_TRUE(field && field->isVisible());
    activate(field);
    field->setFocus(Qt::MouseFocusReason);
    InspectorHost::settle();
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else if (text.contains(QLatin1Char('\t')))
        field->insert(text);
    else
        QTest::keyClicks(field, text);
}

// Opens the menu and picks the item with this title with the arrow keys and Return.
inline void chooseItem(QComboBox* combo, const QString& title) {
    ASSERT_TRUE(combo && combo->isVisible());
    const int target = combo->findText(title);
    ASSERT_GE(target, 0) << title.toStdString();
    combo->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 2000));
    int row = list->currentIndex().isValid() ? list->currentIndex().row() : -1;
    for (; row < target; ++row) QTest::keyClick(list, Qt::Key_Down);
    for (; row > target; --row) QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    InspectorHost::settle();
}

inline QStringList itemTitles(const QComboBox* combo) {
    QStringList titles;
    for (int i = 0; i < combo->count(); ++i) titles << combo->itemText(i);
    return titles;
}

inline QString selectedTitle(const QComboBox* combo) {
    return combo->currentIndex() < 0 ? QString() : combo->itemText(combo->currentIndex());
}

inline void clickButton(QAbstractButton* button) {
    ASSERT_TRUE(button && button->isVisible());
    activate(button);
    QTest::mouseClick(button, Qt::LeftButton);
    InspectorHost::settle();
}

// Types the text key by key; a line break is the Return key.
inline void typeKeys(QWidget* widget, const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) QTest::keyClick(widget, Qt::Key_Return);
        if (!lines[i].isEmpty()) QTest::keyClicks(widget, lines[i]);
    }
}

// The text with the indentation between tags taken out, as a fragment is written.
inline std::string compact(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '>') {
            std::size_t next = i + 1;
            while (next < text.size() && (text[next] == ' ' || text[next] == '\n')) ++next;
            if (next < text.size() && text[next] == '<') {
                result += '>';
                i = next - 1;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

// Whether the text, without its indentation, holds the fragment.
inline ::testing::AssertionResult holdsCompact(const std::string& text, std::string_view fragment) {
    return holds(compact(text), fragment);
}

// Every commit a row made, in order.
struct CommitLog {
    std::vector<QString> values;
    XSDComposer::CommitHandler handler() {
        return [this](const QString& value) { values.push_back(value); };
    }
};

} // namespace vimbo_test
