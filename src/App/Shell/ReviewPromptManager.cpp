/*
 * Decides when to ask the user the review question, and keeps every count and answer in the user
 * defaults. recordSession runs once per launch and writes the count and first date that
 * promptIfEligible checks. showPrompt asks the question and turns the chosen button into the next
 * state. Reads go through integer and firstSessionDate, which accept either stored number type, so
 * a value written either way still reads.
 */
#include "App/Shell/ReviewPromptManager.h"

#include "App/Shell/ApplicationIcon.h"
#include "App/State/UserPrompts.h"

#include "Platform/UserDefaults.h"

#include <QDesktopServices>

#include <cmath>

namespace App {

namespace {

constexpr double secondsPerDay = 86400;

} // namespace

ReviewPromptManager::ReviewPromptManager(Platform::UserDefaults& defaults, UserPrompts& prompts, std::int64_t minDays,
                                         std::int64_t minSessions, std::int64_t deferredExtraSessions,
                                         Environment environment)
    : minDays(minDays), minSessions(minSessions), deferredExtraSessions(deferredExtraSessions), defaults_(defaults),
      prompts_(prompts), environment_(std::move(environment)) {
    // Filling these in lets a caller pass a partly filled Environment; an empty std::function
    // would throw std::bad_function_call when called.
    if (!environment_.now) environment_.now = Platform::Date::now;
    // The default hands the web page to the desktop through QDesktopServices.
    if (!environment_.openURL) environment_.openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

ReviewPromptState ReviewPromptManager::state() const {
    return fromRawValue<ReviewPromptState>(defaults_.string(stateKey).value_or(""))
        .value_or(ReviewPromptState::pending);
}

void ReviewPromptManager::setState(ReviewPromptState state) { defaults_.set(stateKey, std::string(rawValue(state))); }

std::int64_t ReviewPromptManager::integer(const char* key) const {
    // An integer is read first; a floating value is cast only when finite and below 1e15 in size,
    // which keeps the cast within std::int64_t, so NaN or 1e300 read as 0 and 7.9 reads as 7.
    if (auto value = defaults_.integer(key)) return *value;
    // A count written as a number with a fraction still counts, whole.
    if (auto value = defaults_.number(key); value && std::isfinite(*value) && std::abs(*value) < 1e15)
        return static_cast<std::int64_t>(*value);
    return 0;
}

double ReviewPromptManager::firstSessionDate() const {
    if (auto value = defaults_.number(firstSessionDateKey); value && std::isfinite(*value)) return *value;
    if (auto value = defaults_.integer(firstSessionDateKey)) return static_cast<double>(*value);
    return 0;
}

void ReviewPromptManager::recordSession() {
    // A first date of 0 or less counts as unset, so only the first recorded session writes it.
    if (firstSessionDate() <= 0) defaults_.set(firstSessionDateKey, environment_.now().secondsSinceReferenceDate);
    defaults_.set(sessionCountKey, integer(sessionCountKey) + 1);
}

void ReviewPromptManager::promptIfEligible() {
    ReviewPromptState current = state();
    if (current != ReviewPromptState::pending && current != ReviewPromptState::deferred) return;
    double firstLaunch = firstSessionDate();
    if (firstLaunch <= 0) return;
    // Whole days, rounded down: a first launch dated even an hour ahead (a clock set
    // back) has not been reached yet.
    double days = std::floor((environment_.now().secondsSinceReferenceDate - firstLaunch) / secondsPerDay);
    // For example, 3.5 days since the first launch floor to 3, which passes with minDays 3 and
    // waits with minDays 4.
    if (days < static_cast<double>(minDays)) return;
    std::int64_t sessions = integer(sessionCountKey);
    if (sessions < minSessions) return;
    // After one "Not Now" the count must reach the session stored then plus deferredExtraSessions:
    // deferred at session 12 with 5 extra, the question comes back from session 17.
    if (current == ReviewPromptState::deferred && sessions < integer(deferredAtSessionKey) + deferredExtraSessions)
        return;
    showPrompt();
}

void ReviewPromptManager::showPrompt() {
    UserPrompts::Alert alert;
    alert.style = UserPrompts::Alert::Style::informational;
    alert.icon = applicationIcon();
    alert.messageText = QStringLiteral("Enjoying XML Vimbo?");
    alert.informativeText =
        QStringLiteral("If you're happy with XML Vimbo, would you mind taking a moment to rate it on the App Store? "
                       "It really helps!\n\nIf something isn't working right, let us know \u2014 we'd love to fix it.");
    alert.buttons = {QStringLiteral("Rate on App Store"), QStringLiteral("I Have a Problem"), QStringLiteral("Not Now")};
    // runAlert's result is the index of the pressed button, matched against Answer; any value
    // other than the first two is handled as "Not Now".
    switch (prompts_.runAlert(alert)) {
    case rate:
        setState(ReviewPromptState::reviewed);
        break;
    case reportProblem: {
        setState(ReviewPromptState::contacted);
        // StrictMode makes a malformed address come out invalid, so the check below rejects it.
        QUrl page(environment_.contactPageAddress, QUrl::StrictMode);
        // Only a web page: the address is configuration, not something to run.
        if (page.isValid() && (page.scheme() == QStringLiteral("https") || page.scheme() == QStringLiteral("http")) &&
            !page.host().isEmpty())
            environment_.openURL(page);
        break;
    }
    default:
        // Read here, as the question may be asked without the checks before it.
        if (state() == ReviewPromptState::deferred) {
            // A second "Not Now" ends the question; a first one stores the current session count,
            // which the deferred check in promptIfEligible adds to.
            setState(ReviewPromptState::dismissed);
        } else {
            setState(ReviewPromptState::deferred);
            defaults_.set(deferredAtSessionKey, integer(sessionCountKey));
        }
        break;
    }
}

} // namespace App
