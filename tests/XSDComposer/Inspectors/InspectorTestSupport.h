#pragma once

#include "../Operations/OperationsTestSupport.h"

#include "XSDComposer/Inspectors/DeclarationGeneralSection.h"
#include "XSDComposer/Inspectors/NodeInspector.h"
#include "XSDComposer/Inspectors/PropertiesPanel.h"
#include "XSDComposer/Inspectors/PropertyViews.h"
#include "XSDComposer/Inspectors/TypePickers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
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
    // A pane that fills the window (fill) or a widget at its natural height.
    explicit InspectorHost(QWidget* content, QSize size = {320, 200}, bool fill = false) {
        auto* column = new QVBoxLayout(&window_);
        column->addWidget(content, fill ? 1 : 0);
        column->addWidget(elsewhere_);
        if (!fill) column->addStretch(1);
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

// Opens the widget's context menu, as a right click does, and chooses the item with
// this title (without its mnemonic and shortcut: "Paste"). The menu closes before
// its item acts, as it does under the mouse.
inline void chooseFromContextMenu(QWidget* widget, const QString& title) {
    ASSERT_TRUE(widget && widget->isVisible());
    activate(widget);
    bool chosen = false;
    bool acted = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || chosen) return;
        QAction* item = nullptr;
        for (QAction* action : menu->actions())
            if (QString(action->text()).remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0) == title) item = action;
        chosen = true;
        menu->close();
        if (!item) return;
        acted = true;
        item->trigger();
    });
    poll.start(5);
    const QPoint inside(widget->width() / 2, widget->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, inside, widget->mapToGlobal(inside));
    QCoreApplication::sendEvent(widget, &event);
    EXPECT_TRUE(QTest::qWaitFor([&] { return chosen; }, 2000)) << "no context menu";
    EXPECT_TRUE(acted) << "no item " << title.toStdString();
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

// A click on a check box's box, where it answers (the box may stretch across its row).
inline void clickCheckBox(QWidget* box) {
    ASSERT_TRUE(box && box->isVisible());
    activate(box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    InspectorHost::settle();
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

// The properties panel over a loaded schema, shown offscreen as the composer's
// right-hand pane.
struct ShownPanel {
    LoadedComposer composer;
    XSDComposer::PropertiesPanel* panel;
    InspectorHost host;

    explicit ShownPanel(const std::string& text, QSize size = {300, 720})
        : composer(text), panel(new XSDComposer::PropertiesPanel(composer.state)), host(panel, size, true) {}

    XSDComposer::ComposerState& state() { return composer.state; }

    // Selects the node reached from the global definition through the child keys, as
    // a click on the canvas does: the selection moves straight from node to node.
    XSDComposer::SchemaNodeRef select(std::string_view rootKey, const std::vector<std::string_view>& keys = {}) {
        auto node = composer.global(rootKey);
        EXPECT_TRUE(node) << rootKey;
        if (!node) return nullptr;
        if (composer.state.activeRootNode() != node) composer.state.setActiveRootNode(node);
        for (auto key : keys) {
            composer.state.ensureChildrenLoaded(node);
            XSDComposer::SchemaNodeRef next;
            for (const auto& child : node->children())
                if (child->stateKey() == key) next = child;
            EXPECT_TRUE(next) << key;
            if (!next) return nullptr;
            node = next;
        }
        composer.state.setSelectedNode(node);
        InspectorHost::settle();
        return node;
    }

    template <class Inspector> Inspector* inspector() const {
        return qobject_cast<Inspector*>(panel->inspector());
    }
    std::string text() const { return composer.state.sourceText(); }
};

// Answers the section's "Convert to Reference" confirmation with the button titled so.
inline void answerConfirmation(XSDComposer::DeclarationGeneralSection* section, const QString& button) {
    ASSERT_TRUE(section->confirmation());
    ASSERT_TRUE(QTest::qWaitFor([&] { return section->isConfirmationShown(); }, 2000));
    QAbstractButton* target = nullptr;
    for (auto* candidate : section->confirmation()->buttons())
        if (candidate->text() == button) target = candidate;
    ASSERT_TRUE(target) << button.toStdString();
    QTest::mouseClick(target, Qt::LeftButton);
    InspectorHost::settle();
}

// The labels of the section's rows on screen, in order.
inline QStringList visibleRows(const QWidget* section) {
    QStringList labels;
    for (auto* row : section->findChildren<XSDComposer::InspectorRow*>())
        if (row->isVisibleTo(section->window())) labels << row->label();
    return labels;
}

} // namespace vimbo_test
