#pragma once

#include <exception>
#include <utility>
#include <variant>

namespace TransformEngine {

// How an asynchronous operation of this module ended: with its value, or with the
// error it would have thrown, kept whole so that the caller can rethrow it and catch
// it by type.
template <class Value>
class Outcome {
public:
    Outcome(Value value) : state_(std::move(value)) {}
    Outcome(std::exception_ptr error) : state_(std::move(error)) {}

    // The value of what `work` returns, or what it throws.
    template <class Work>
    static Outcome capture(Work&& work) {
        try {
            return Outcome(std::forward<Work>(work)());
        } catch (...) {
            return Outcome(std::current_exception());
        }
    }

    bool hasValue() const { return state_.index() == 0; }
    // The value; the error is rethrown.
    const Value& value() const& {
        if (auto* error = std::get_if<std::exception_ptr>(&state_)) std::rethrow_exception(*error);
        return std::get<Value>(state_);
    }
    Value&& value() && {
        if (auto* error = std::get_if<std::exception_ptr>(&state_)) std::rethrow_exception(*error);
        return std::get<Value>(std::move(state_));
    }
    // The error; null when there is a value.
    std::exception_ptr error() const {
        auto* error = std::get_if<std::exception_ptr>(&state_);
        return error ? *error : nullptr;
    }

private:
    std::variant<Value, std::exception_ptr> state_;
};

} // namespace TransformEngine
