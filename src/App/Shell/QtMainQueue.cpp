#include "App/Shell/QtMainQueue.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace App {

void QtMainQueue::post(std::function<void()> work) {
    // Queued on the application object, so the work runs on its thread even when the
    // poster is the main thread itself; without an application there is no loop to run it.
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

} // namespace App
