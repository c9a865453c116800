#pragma once

#include "Platform/ConcurrentExecutor.h"
#include "Platform/MainQueue.h"

#include <functional>
#include <optional>
#include <utility>

namespace App {

// Runs `work` on the shared pool and hands its answer to `then` on the main thread.
// The pool's job gives `then` away before it ends, so whatever `then` holds (a tab)
// is released on the main thread, also when `work` fails; the pool logs the failure.
template <typename Result>
void offMainThread(std::function<Result()> work, std::function<void(Result)> then) {
    Platform::ConcurrentExecutor::shared().post(
        [main = Platform::MainQueue::shared(), work = std::move(work), then = std::move(then)]() mutable {
            std::optional<Result> result;
            try {
                result = work();
            } catch (...) {
                main->post([dropped = std::move(then)] {});
                throw;
            }
            main->post([then = std::move(then), result = std::move(*result)]() mutable { then(std::move(result)); });
        });
}

} // namespace App
