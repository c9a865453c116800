#pragma once

#include "App/State/AppStateTypes.h"

#include "Platform/Date.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>

namespace Platform {
class UserDefaults;
}

namespace App {

class UserPrompts;

// Where the user stands with the question whether they like the program.
enum class ReviewPromptState { pending, deferred, reviewed, contacted, dismissed };

template <> struct RawValues<ReviewPromptState> {
    static constexpr std::array<std::pair<ReviewPromptState, std::string_view>, 5> cases{{
        {ReviewPromptState::pending, "pending"},
        {ReviewPromptState::deferred, "deferred"},
        {ReviewPromptState::reviewed, "reviewed"},
        {ReviewPromptState::contacted, "contacted"},
        {ReviewPromptState::dismissed, "dismissed"},
    }};
};

// Counts the launches and, once enough days and launches have passed, asks the user
// once whether they enjoy the program, with one second chance after "Not Now". Every
// count and answer lives in the user defaults, so they survive restarts; nothing resets
// them. Missing or malformed values read as 0 or pending. Main thread only.
//
// No store on this desktop takes a rating: "Rate on App Store" records the answer, so
// the question is not asked again, and opens nothing.
class ReviewPromptManager {
public:
    static constexpr const char* stateKey = "reviewPromptState";
    static constexpr const char* firstSessionDateKey = "reviewFirstSessionDate";
    static constexpr const char* sessionCountKey = "reviewSessionCount";
    static constexpr const char* deferredAtSessionKey = "reviewDeferredAtSession";

    // The alert's buttons, in order.
    enum Answer { rate = 0, reportProblem = 1, notNow = 2 };

    struct Environment {
        std::function<Platform::Date()> now = Platform::Date::now;
        // The page "I Have a Problem" opens; an address that is no web address opens
        // nothing.
        QString contactPageAddress;
        // Opens a web page in the user's browser.
        std::function<void(const QUrl&)> openURL;
    };

    ReviewPromptManager(Platform::UserDefaults& defaults, UserPrompts& prompts, std::int64_t minDays,
                        std::int64_t minSessions, std::int64_t deferredExtraSessions, Environment environment);

    // Days that must have passed since the first launch.
    const std::int64_t minDays;
    // Launches that must have been counted.
    const std::int64_t minSessions;
    // Further launches needed after the first "Not Now".
    const std::int64_t deferredExtraSessions;

    // Counts this launch; the first one also notes its date.
    void recordSession();
    // Asks, when the answers so far and the counts allow it.
    void promptIfEligible();
    // Asks and stores the answer.
    void showPrompt();

    // Any text other than the five exact values is pending.
    ReviewPromptState state() const;

private:
    void setState(ReviewPromptState state);
    std::int64_t integer(const char* key) const;
    double firstSessionDate() const;

    Platform::UserDefaults& defaults_;
    UserPrompts& prompts_;
    Environment environment_;
};

} // namespace App
