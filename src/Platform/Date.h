#pragma once

#include <chrono>
#include <compare>

namespace Platform {

// A point in time as seconds since 2001-01-01 00:00:00 UTC, the reference date that
// stored times count from. Kept as that very double, not converted to another epoch,
// so that a time read from a file is written back bit for bit.
struct Date {
    double secondsSinceReferenceDate = 0;

    // 2001-01-01 00:00:00 UTC in seconds since the Unix epoch.
    static constexpr double referenceDateUnixTime = 978307200;

    static Date now() {
        using namespace std::chrono;
        return Date{duration<double>(system_clock::now().time_since_epoch()).count() - referenceDateUnixTime};
    }

    std::chrono::sys_time<std::chrono::duration<double>> systemTime() const {
        return std::chrono::sys_time<std::chrono::duration<double>>(
            std::chrono::duration<double>(referenceDateUnixTime + secondsSinceReferenceDate));
    }

    friend auto operator<=>(const Date&, const Date&) = default;
};

} // namespace Platform
