#include "Platform/Signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Platform;

TEST(Signal, CallsEachConnectedSlotInConnectionOrderUntilItsConnectionGoes) {
    Signal<int, std::string> signal;
    std::vector<std::string> calls;
    auto first = signal.connect([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
    {
        auto second = signal.connect([&](int n, const std::string&) { calls.push_back("b" + std::to_string(n)); });
        signal.emit(1, "x");
    }
    signal.emit(2, "y");
    first.disconnect();
    signal.emit(3, "z");
    EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1", "a2y"}));
}

TEST(Signal, AMovedConnectionKeepsTheSlotAndAConnectionMayOutliveItsSignal) {
    auto signal = std::make_unique<Signal<>>();
    int calls = 0;
    Signal<>::Connection kept;
    {
        auto connection = signal->connect([&] { ++calls; });
        kept = std::move(connection);
    }
    signal->emit();
    EXPECT_EQ(calls, 1);
    signal.reset();
    kept.disconnect(); // nothing left to disconnect from
}

TEST(Signal, SlotsChangingTheConnectionsDuringAnEmission) {
    Signal<> signal;
    std::vector<std::string> calls;
    std::optional<Signal<>::Connection> later;
    std::optional<Signal<>::Connection> added;
    auto first = signal.connect([&] {
        calls.push_back("first");
        later.reset(); // disconnected before its turn: not called
        if (!added) added = signal.connect([&] { calls.push_back("added"); });
    });
    later = signal.connect([&] { calls.push_back("later"); });
    signal.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    signal.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "added"}));
}

TEST(Signal, ASlotMayDestroyTheSignalItIsCalledFrom) {
    auto signal = std::make_unique<Signal<>>();
    int calls = 0;
    auto first = signal->connect([&] { signal.reset(); });
    auto second = signal->connect([&] { ++calls; });
    signal->emit();
    EXPECT_EQ(calls, 1); // the emission that began still reaches every slot
}
