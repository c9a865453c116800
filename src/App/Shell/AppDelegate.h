#pragma once

#include <QObject>

namespace App {

// The application's delegate as the application state sees it: the object that owns
// the welcome window. The state holds it weakly and asks it to close the welcome
// window once a document window or a project is shown.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Safe to call when no welcome window is shown.
    virtual void closeWelcomeWindow() = 0;
};

} // namespace App
