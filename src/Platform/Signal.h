#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Qt defines `emit` and `slots` as empty macros; the names below keep their meaning in
// files that include Qt headers first (the application model holds engine objects).
#pragma push_macro("emit")
#pragma push_macro("slots")
#undef emit
#undef slots

namespace Platform {

// How an engine object tells its readers that something changed. The owner emits;
// anyone holding the object may connect. A connection lasts as long as the
// Connection it returned: dropping that disconnects, so a reader that goes away
// is never called again.
//
// Single-threaded, like the objects that own one (they live on the main thread). A
// slot may connect or disconnect slots while it runs; a slot disconnected during an
// emission is not called by it.
template <typename... Args>
class Signal {
    using Slot = std::function<void(Args...)>;
    struct Slots {
        std::vector<std::pair<std::uint64_t, std::shared_ptr<const Slot>>> entries;
        std::uint64_t nextID = 0;
    };

public:
    class Connection {
    public:
        Connection() = default;
        Connection(Connection&& other) noexcept { *this = std::move(other); }
        Connection& operator=(Connection&& other) noexcept {
            if (this != &other) {
                disconnect();
                slots_ = std::exchange(other.slots_, {});
                id_ = other.id_;
            }
            return *this;
        }
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;
        ~Connection() { disconnect(); }

        void disconnect() {
            if (auto slots = slots_.lock())
                std::erase_if(slots->entries, [&](const auto& entry) { return entry.first == id_; });
            slots_.reset();
        }

    private:
        friend class Signal;
        Connection(std::weak_ptr<Slots> slots, std::uint64_t id) : slots_(std::move(slots)), id_(id) {}
        std::weak_ptr<Slots> slots_;
        std::uint64_t id_ = 0;
    };

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // Connecting does not change what the owner holds, so readers of a const object may.
    [[nodiscard]] Connection connect(Slot slot) const {
        std::uint64_t id = slots_->nextID++;
        slots_->entries.emplace_back(id, std::make_shared<const Slot>(std::move(slot)));
        return Connection(slots_, id);
    }

    void emit(const Args&... args) {
        // Held here, so a slot that releases the owner does not pull the list away.
        std::shared_ptr<Slots> slots = slots_;
        auto snapshot = slots->entries;
        for (const auto& [id, slot] : snapshot) {
            // A copy: clang 14 does not let a lambda capture a structured binding.
            std::uint64_t slotID = id;
            bool stillConnected = std::any_of(slots->entries.begin(), slots->entries.end(),
                                              [&](const auto& entry) { return entry.first == slotID; });
            if (stillConnected) (*slot)(args...);
        }
    }

private:
    std::shared_ptr<Slots> slots_ = std::make_shared<Slots>();
};

} // namespace Platform

#pragma pop_macro("slots")
#pragma pop_macro("emit")
