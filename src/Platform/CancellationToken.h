#pragma once

#include <atomic>
#include <exception>
#include <memory>

namespace Platform {

// Cooperative cancellation: the owner of a CancellationSource cancels, the work
// holding one of its tokens looks at it when it can stop cleanly. Nothing is
// interrupted from outside.
class CancellationToken {
public:
    // A token that is never cancelled.
    CancellationToken() = default;
    bool isCancelled() const { return flag_ && flag_->load(std::memory_order_acquire); }

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<const std::atomic<bool>> flag) : flag_(std::move(flag)) {}
    std::shared_ptr<const std::atomic<bool>> flag_;
};

// What work that stopped because its token was cancelled ends with, so that the
// caller can tell a cancellation from a failure.
class CancellationError : public std::exception {
public:
    const char* what() const noexcept override { return "The operation was cancelled."; }
};

class CancellationSource {
public:
    CancellationSource() : flag_(std::make_shared<std::atomic<bool>>(false)) {}
    CancellationToken token() const { return CancellationToken(flag_); }
    void cancel() { flag_->store(true, std::memory_order_release); }
    bool isCancelled() const { return flag_->load(std::memory_order_acquire); }

private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

} // namespace Platform
