#pragma once

// Answering the program's modal dialogs as a person would, from inside their event
// loops: a timer looks for the dialog once it shows.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace vimbo_test {

// Runs `answer` on the modal dialog once it is shown.
inline void whenModal(std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        answer(modal);
    });
    timer->start();
}

inline QPushButton* buttonTitled(QWidget* dialog, const QString& title) {
    for (auto* button : dialog->findChildren<QPushButton*>())
        if (button->text() == title) return button;
    return nullptr;
}

} // namespace vimbo_test
