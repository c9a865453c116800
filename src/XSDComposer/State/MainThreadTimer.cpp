/*
 * Implements MainThreadTimer with one single-shot Qt timer per task, kept in a map from task
 * number to timer until it fires or is cancelled. Task numbers count up from 1, so no number is
 * handed out twice by one timer.
 */
#include "XSDComposer/State/MainThreadTimer.h"

#include <QTimer>

#include <map>

namespace XSDComposer {

namespace {

class QtMainThreadTimer final : public MainThreadTimer {
public:
    // Timers still pending are deleted here, and their work never runs.
    ~QtMainThreadTimer() override {
        for (auto& [task, timer] : timers_) delete timer;
    }

    TaskID schedule(std::chrono::nanoseconds delay, std::function<void()> work) override {
        const TaskID task = ++lastTask_;
        auto* timer = new QTimer;
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        // The timer is the connection's context, so the lambda goes away with the timer.
        QObject::connect(timer, &QTimer::timeout, timer, [this, task, work = std::move(work)] {
            // Taken out first: the work may schedule again.
            auto done = timers_.extract(task);
            work();
            // Deleted later, not at once, because this runs inside that timer's own timeout
            // signal.
            if (!done.empty()) done.mapped()->deleteLater();
        });
        timers_.emplace(task, timer);
        // Cut down to whole milliseconds: a delay of 1.5 ms waits 1 ms, and a delay of 0 fires on
        // a later turn of the event loop.
        timer->start(std::chrono::duration_cast<std::chrono::milliseconds>(delay));
        return task;
    }

    void cancel(TaskID task) override {
        auto timer = timers_.extract(task);
        if (timer.empty()) return;
        timer.mapped()->stop();
        timer.mapped()->deleteLater();
    }

private:
    TaskID lastTask_ = 0;
    std::map<TaskID, QTimer*> timers_;
};

} // namespace

std::shared_ptr<MainThreadTimer> MainThreadTimer::qt() { return std::make_shared<QtMainThreadTimer>(); }

} // namespace XSDComposer
