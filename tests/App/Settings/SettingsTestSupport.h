#pragma once

// The settings window as a person reaches it: its key from the document window, a
// click on a tab's title, clicks on its controls and keys in its menus.
#include "App/Support/AppHarness.h"

#include "App/Settings/SettingsView.h"
#include "App/Window/XMLVimboWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace settings_test {

// Ctrl+, in the document window; the settings window comes forward.
inline App::SettingsView& openSettings(app_test::AppHarness& app) {
    app.window().activateWindow();
    app_test::AppHarness::waitFor([&] { return QApplication::activeWindow() == &app.window(); });
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &app.window(), Qt::Key_Comma,
                    Qt::ControlModifier);
    app_test::AppHarness::settle();
    App::SettingsView* view = App::SettingsView::find(app.state());
    EXPECT_TRUE(view && view->isVisible()) << "Ctrl+, opens the settings window";
    if (!view) throw std::runtime_error("no settings window");
    return *view;
}

// A click in the middle of what the widget draws: a check box or radio button that
// a form stretches across its row answers only on its box and its text.
inline void click(QWidget* widget) {
    ASSERT_TRUE(widget);
    ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
    QPoint at = widget->rect().center();
    if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget))
        at.setX(std::min(widget->sizeHint().width(), widget->width()) / 2);
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    app_test::AppHarness::settle();
}

// Clicks the tab's button in the window's strip and gives the page.
template <typename Tab> Tab& showTab(App::SettingsView& view, const QString& title) {
    for (int index = 0; index < view.tabCount(); ++index) {
        if (view.tabButton(index)->text() != title) continue;
        click(view.tabButton(index));
        break;
    }
    auto* page = qobject_cast<Tab*>(view.currentTab());
    EXPECT_TRUE(page) << title.toStdString();
    if (!page) throw std::runtime_error("no such tab");
    return *page;
}

template <typename T = QWidget> T* child(QWidget& root, const QString& name) {
    return root.findChild<T*>(name);
}

// The visible children of that name (rows that were just removed linger hidden until
// the event loop deletes them).
template <typename T = QWidget> QList<T*> shown(QWidget& root, const QString& name) {
    QList<T*> visible;
    for (T* found : root.findChildren<T*>(name))
        if (found->isVisible()) visible << found;
    return visible;
}

// Opens the menu with its key and picks the entry with the arrow keys and Return.
inline void choose(QComboBox* combo, const QString& text) {
    ASSERT_TRUE(combo);
    int target = combo->findText(text);
    ASSERT_GE(target, 0) << text.toStdString();
    combo->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(app_test::AppHarness::waitFor([&] { return list->isVisible(); }));
    int row = list->currentIndex().isValid() ? list->currentIndex().row() : -1;
    for (; row < target; ++row) QTest::keyClick(list, Qt::Key_Down);
    for (; row > target; --row) QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    app_test::AppHarness::settle();
}

} // namespace settings_test
