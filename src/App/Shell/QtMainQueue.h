#pragma once

#include "Platform/MainQueue.h"

namespace App {

// The application's main queue: work posted from any thread runs on the thread of
// the Qt application object, in a later turn of its event loop.
class QtMainQueue final : public Platform::MainQueue {
public:
    void post(std::function<void()> work) override;
};

} // namespace App
