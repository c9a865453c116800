#pragma once

#include <exception>
#include <string>
#include <utility>
#include <variant>

namespace DocumentEngine {

// Why a background computation failed, as the user reads it.
struct StateError {
    std::string message;

    // The failure's own description (for a parse failure, the parser's text with its
    // line and column).
    static StateError from(const std::exception& failure) { return {failure.what()}; }

    const std::string& description() const { return message; }
    friend bool operator==(const StateError&, const StateError&) = default;
};

// A document's cached result of one background computation: ready for the current
// text, failed for it, stale (none for the current text), or being computed.
template <typename T>
class AsyncState {
public:
    static AsyncState ready(T value) { return AsyncState(Ready{std::move(value)}); }
    static AsyncState failed(StateError error) { return AsyncState(Failed{std::move(error)}); }
    static AsyncState stale() { return AsyncState(Stale{}); }
    static AsyncState computing() { return AsyncState(Computing{}); }

    // The result when ready, else null.
    const T* value() const {
        const auto* ready = std::get_if<Ready>(&state_);
        return ready ? &ready->value : nullptr;
    }
    // The failure when failed, else null.
    const StateError* error() const {
        const auto* failed = std::get_if<Failed>(&state_);
        return failed ? &failed->error : nullptr;
    }
    bool isReady() const { return std::holds_alternative<Ready>(state_); }
    bool isFailed() const { return std::holds_alternative<Failed>(state_); }
    bool isStale() const { return std::holds_alternative<Stale>(state_); }
    bool isComputing() const { return std::holds_alternative<Computing>(state_); }

private:
    struct Ready {
        T value;
    };
    struct Failed {
        StateError error;
    };
    struct Stale {};
    struct Computing {};

    template <typename Case>
    explicit AsyncState(Case state) : state_(std::move(state)) {}

    std::variant<Stale, Computing, Ready, Failed> state_;
};

} // namespace DocumentEngine
