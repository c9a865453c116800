/*
 * Checks that Date counts seconds from the start of 2001 on the system clock, with fractions and
 * negative values allowed, and that Date::now agrees with that clock.
 */
#include "Platform/Date.h"

#include <gtest/gtest.h>

using Platform::Date;
using namespace std::chrono;

TEST(Date, CountsSecondsFromTheStartOf2001) {
    EXPECT_EQ(Date{0}.systemTime(), sys_days{2001y / January / 1});
    EXPECT_EQ(Date{-86400}.systemTime(), sys_days{2000y / December / 31});
    // 24 years with 6 leap days make 8766 days, and 8766 times 86400 is 757382400.
    EXPECT_EQ(Date{757382400.5}.systemTime(), sys_days{2025y / January / 1} + milliseconds(500));
    EXPECT_LT(Date{-1}, Date{0});
}

TEST(Date, NowIsTheSystemClocksTime) {
    auto before = system_clock::now();
    Date now = Date::now();
    auto after = system_clock::now();
    EXPECT_GE(now.systemTime(), before - milliseconds(1));
    EXPECT_LE(now.systemTime(), after + milliseconds(1));
}
