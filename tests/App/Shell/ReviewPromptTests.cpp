// The question whether the user enjoys the program: when the launches ask it, what
// each answer leaves in the user defaults, and how stored values that make no sense
// are read.
#include "App/Support/AppHarness.h"

#include "App/Shell/ReviewPromptManager.h"
#include "App/Shell/WelcomeWindow.h"

#include <gtest/gtest.h>

#include <optional>

using namespace app_test;
using Manager = App::ReviewPromptManager;
using App::ReviewPromptState;

namespace {

// One day in seconds, for first-launch dates set relative to `now` in the case table.
constexpr double day = 86400;
// A fixed clock for the manager, so every date it writes can be compared exactly with
// now.secondsSinceReferenceDate.
const Platform::Date now{700000000};

// Gives each case a fresh manager over in-memory defaults and the recording prompts, and captures
// the addresses the manager asks to open instead of opening them.
struct Fixture {
    std::unique_ptr<Platform::UserDefaults> defaults = Platform::UserDefaults::inMemory();
    RecordingPrompts prompts;
    std::vector<QUrl> opened;

    // minDays is the minimum age of the first launch in days: with 1, a first launch exactly one
    // day back asks and one 60 seconds younger does not. The other two numbers stay the same for
    // every case here; with them, the case table shows a deferral asked again once the count is
    // ten past the launch it was deferred at.
    Manager make(std::int64_t minDays = 0, QString contactPage = {}) {
        Manager::Environment environment;
        environment.now = [] { return now; };
        environment.contactPageAddress = std::move(contactPage);
        // The callback captures `this`, so the manager must not outlive its fixture; each loop
        // pass below makes both afresh.
        environment.openURL = [this](const QUrl& url) { opened.push_back(url); };
        return Manager(*defaults, prompts, minDays, 1, 10, std::move(environment));
    }
    // The state as raw text, so an absent key compares as nullopt and an odd value shows as
    // stored.
    std::optional<std::string> state() const { return defaults->string(Manager::stateKey); }
};

} // namespace

TEST(ReviewPromptTests, AskedAtTheFirstLaunchAndAfterNotNowAgainAtTheEleventhThenNeverAgain) {
    AppHarness app;
    // Starts from no stored state, whatever the harness seeds, so the first launch counts as never
    // asked.
    app.defaults->remove(Manager::stateKey);
    // The recording prompts answer the next alert with "Not Now".
    app.prompts->alertAnswers = {Manager::notNow};
    app.launch();
    ASSERT_EQ(app.prompts->alerts.size(), 1u);
    const auto& alert = app.prompts->alerts[0];
    EXPECT_EQ(alert.messageText, QStringLiteral("Enjoying XML Vimbo?"));
    EXPECT_EQ(alert.informativeText,
              QStringLiteral("If you're happy with XML Vimbo, would you mind taking a moment to rate it on the App "
                             "Store? It really helps!\n\nIf something isn't working right, let us know \u2014 we'd "
                             "love to fix it."));
    EXPECT_EQ(alert.buttons, (QStringList{"Rate on App Store", "I Have a Problem", "Not Now"}));
    EXPECT_EQ(alert.style, App::UserPrompts::Alert::Style::informational);
    EXPECT_FALSE(alert.icon.isNull());
    // Asked once the launch had shown its window.
    ASSERT_NE(app.welcomeWindow(), nullptr);
    EXPECT_TRUE(app.welcomeWindow()->isVisible());
    // The first "Not Now" defers, remembering the launch it was given at.
    EXPECT_EQ(app.defaults->string(Manager::stateKey), "deferred");
    EXPECT_EQ(app.defaults->integer(Manager::deferredAtSessionKey), 1);
    EXPECT_EQ(app.defaults->integer(Manager::sessionCountKey), 1);
    // value_or(0) turns a missing date into a failure of the next check.
    double firstLaunch = app.defaults->number(Manager::firstSessionDateKey).value_or(0);
    EXPECT_GT(firstLaunch, 0);

    // Launches 2 to 10: the count minus the deferral launch stays below ten, so the alert count
    // stays at one.
    for (int launch = 2; launch <= 10; ++launch) {
        ASSERT_TRUE(app.quit());
        app.launch();
        EXPECT_TRUE(app.prompts->alerts.size() == 1) << "asked at launch " << launch;
    }
    ASSERT_TRUE(app.quit());
    // The answer for the alert of the eleventh launch.
    app.prompts->alertAnswers = {Manager::notNow};
    app.launch();
    // At launch 11 the count is 11 and the deferral launch 1, ten apart, which is enough to ask
    // again.
    ASSERT_EQ(app.prompts->alerts.size(), 2u);
    EXPECT_EQ(app.prompts->alerts[1].messageText, QStringLiteral("Enjoying XML Vimbo?"));
    // A second "Not Now" after a deferral dismisses for good instead of deferring again.
    EXPECT_EQ(app.defaults->string(Manager::stateKey), "dismissed");
    EXPECT_EQ(app.defaults->integer(Manager::sessionCountKey), 11);
    // Later launches never move the first launch's date.
    EXPECT_EQ(app.defaults->number(Manager::firstSessionDateKey), firstLaunch);

    ASSERT_TRUE(app.quit());
    app.launch();
    // Once dismissed, launch 12 is still counted but asks nothing.
    EXPECT_EQ(app.prompts->alerts.size(), 2u);
    EXPECT_EQ(app.defaults->integer(Manager::sessionCountKey), 12);
}

// "Pending" is no state of the five, so the question counts as never answered.
TEST(ReviewPromptTests, AStateInCapitalsIsPendingAndTheLaunchAsks) {
    AppHarness app;
    app.defaults->set(Manager::stateKey, "Pending");
    app.defaults->set(Manager::sessionCountKey, 4);
    // A first launch one day before the current time, so it lies in the past.
    app.defaults->set(Manager::firstSessionDateKey, Platform::Date::now().secondsSinceReferenceDate - day);
    app.prompts->alertAnswers = {Manager::rate};
    // Launched with a file, so the tab check below shows that answering "rate" opens nothing more.
    app.launch({app.write("a.xml", "<a/>")});
    ASSERT_EQ(app.prompts->alerts.size(), 1u);
    EXPECT_EQ(app.prompts->alerts[0].messageText, QStringLiteral("Enjoying XML Vimbo?"));
    EXPECT_EQ(app.defaults->string(Manager::stateKey), "reviewed");
    // The stored 4 plus this launch.
    EXPECT_EQ(app.defaults->integer(Manager::sessionCountKey), 5);
    // No store takes a rating here: the answer is kept and nothing else happens.
    EXPECT_EQ(app.tabTitles(), QStringList{"a.xml"});
    ASSERT_TRUE(app.quit());
    // Once reviewed, the next launch asks nothing: the alert count stays at one.
    app.launch();
    EXPECT_EQ(app.prompts->alerts.size(), 1u);
}

TEST(ReviewPromptTests, TheStoredStateAndCountsDecideWhetherToAsk) {
    using Value = std::optional<Platform::DefaultsValue>;
    struct Case {
        const char* what;
        Value state;
        Value firstLaunch; // seconds since the reference date
        Value count;
        Value deferredAt;
        // Passed to make as the minimum age of the first launch in days.
        std::int64_t minDays;
        bool asks;
    };
    const double today = now.secondsSinceReferenceDate;
    // Worked rules: a state that is not one of the exact lowercase words, or not text at all,
    // reads as pending and asks, so "DEFERRED" with count 2 and deferral launch 1 still asks; a
    // first launch that is missing, zero, text or later than now blocks; a count that is missing
    // or text blocks, but 1.5 is accepted; deferred asks at count 11 from launch 1, not at 10, and
    // asks when its launch is missing; reviewed, contacted and dismissed never ask.
    const Case cases[] = {
        {"pending, first launch now", "pending", today, 1, {}, 0, true},
        {"no state yet", {}, today, 1, {}, 0, true},
        {"in capitals", "Pending", today, 1, {}, 0, true},
        {"deferred in capitals", "DEFERRED", today, 2, 1, 0, true},
        {"with a space", "reviewed ", today, 1, {}, 0, true},
        {"not a text", 3, today, 1, {}, 0, true},
        {"no first launch", "pending", {}, 1, {}, 0, false},
        {"first launch zero", "pending", 0.0, 1, {}, 0, false},
        {"first launch as text", "pending", "yesterday", 1, {}, 0, false},
        {"first launch an hour ahead", "pending", today + 3600, 1, {}, 0, false},
        {"first launch three days ahead", "pending", today + 3 * day, 1, {}, 0, false},
        {"no launch counted", "pending", today, {}, {}, 0, false},
        {"count as text", "pending", today, "5", {}, 0, false},
        {"deferred, nine launches later", "deferred", today, 10, 1, 0, false},
        {"deferred, ten launches later", "deferred", today, 11, 1, 0, true},
        {"deferred without its launch", "deferred", today, 10, {}, 0, true},
        {"reviewed", "reviewed", today, 100, {}, 0, false},
        {"contacted", "contacted", today, 100, {}, 0, false},
        {"dismissed", "dismissed", today, 100, 1, 0, false},
        {"a day short of the minimum", "pending", today - day + 60, 1, {}, 1, false},
        {"the minimum reached", "pending", today - day, 1, {}, 1, true},
        {"a count with a fraction", "pending", today, 1.5, {}, 0, true},
    };
    for (const Case& entry : cases) {
        // Names the case in any failure inside this pass.
        SCOPED_TRACE(entry.what);
        Fixture fixture;
        // Writes the key only when the case gives a value, so absent entries stay absent.
        auto store = [&](const char* key, const Value& value) {
            if (value) fixture.defaults->set(key, *value);
        };
        store(Manager::stateKey, entry.state);
        store(Manager::firstSessionDateKey, entry.firstLaunch);
        store(Manager::sessionCountKey, entry.count);
        store(Manager::deferredAtSessionKey, entry.deferredAt);
        // An answer ready in case the alert is shown, so asking completes.
        fixture.prompts.alertAnswers = {Manager::rate};
        // promptIfEligible is called once; the alert count shows whether it asked.
        fixture.make(entry.minDays).promptIfEligible();
        EXPECT_EQ(fixture.prompts.alerts.size(), entry.asks ? 1u : 0u);
    }
}

// showPrompt asks without checking eligibility, so only the answer and the state before it decide
// what is stored.
TEST(ReviewPromptTests, EachAnswerIsStoredAndOnlyAWebContactPageOpens) {
    struct Case {
        const char* what;
        const char* state; // before
        // -1 stands for an alert closed without pressing any button.
        int answer;
        QString contactPage;
        const char* stored;
        // The deferral launch expected afterwards; nullopt means none is stored.
        std::optional<std::int64_t> deferredAt;
        bool opens;
    };
    // Worked rules, with count 7 and deferred cases starting at launch 3: "Not Now" from pending
    // stores deferred at 7, as does closing the alert; "Not Now" from deferred dismisses and keeps
    // 3; "rate" keeps any earlier 3. A problem report always stores contacted, but only the https
    // address is opened; an empty page, text that is no address, a script and a file address open
    // nothing.
    const Case cases[] = {
        {"rate", "pending", Manager::rate, QStringLiteral("https://example.org/contact"), "reviewed", {}, false},
        {"rate after not now", "deferred", Manager::rate, {}, "reviewed", 3, false},
        {"problem", "pending", Manager::reportProblem, QStringLiteral("https://example.org/contact"), "contacted", {},
         true},
        {"problem without a page", "pending", Manager::reportProblem, {}, "contacted", {}, false},
        {"problem, no address", "pending", Manager::reportProblem, QStringLiteral("not a web page"), "contacted", {},
         false},
        {"problem, a script", "pending", Manager::reportProblem, QStringLiteral("javascript:alert(1)"), "contacted", {},
         false},
        {"problem, a file", "pending", Manager::reportProblem, QStringLiteral("file:///etc/passwd"), "contacted", {},
         false},
        {"not now", "pending", Manager::notNow, {}, "deferred", 7, false},
        {"closed without an answer", "pending", -1, {}, "deferred", 7, false},
        {"not now a second time", "deferred", Manager::notNow, {}, "dismissed", 3, false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        Fixture fixture;
        fixture.defaults->set(Manager::stateKey, entry.state);
        fixture.defaults->set(Manager::sessionCountKey, 7);
        // Only deferred cases carry a deferral launch, so for pending ones a stored launch can
        // only come from the answer.
        if (std::string_view(entry.state) == "deferred") fixture.defaults->set(Manager::deferredAtSessionKey, 3);
        fixture.prompts.alertAnswers = {entry.answer};
        Manager manager = fixture.make(0, entry.contactPage);
        manager.showPrompt();
        EXPECT_EQ(fixture.state(), entry.stored);
        EXPECT_EQ(fixture.defaults->integer(Manager::deferredAtSessionKey), entry.deferredAt);
        // ASSERT stops the case before opened[0] is read from an empty list.
        ASSERT_EQ(fixture.opened.size(), entry.opens ? 1u : 0u);
        if (entry.opens) {
            EXPECT_EQ(fixture.opened[0], QUrl(entry.contactPage));
        }
    }
}

TEST(ReviewPromptTests, ALaunchIsCountedAndTheFirstKeepsItsDate) {
    Fixture fixture;
    Manager manager = fixture.make();
    // With empty defaults the state reads as pending.
    EXPECT_EQ(manager.state(), ReviewPromptState::pending);
    // The first call stores the clock's time as the first launch and a count of 1.
    manager.recordSession();
    EXPECT_EQ(fixture.defaults->number(Manager::firstSessionDateKey), now.secondsSinceReferenceDate);
    EXPECT_EQ(fixture.defaults->integer(Manager::sessionCountKey), 1);

    // A valid stored date is kept: the next call only counts.
    fixture.defaults->set(Manager::firstSessionDateKey, 12345.0);
    manager.recordSession();
    EXPECT_EQ(fixture.defaults->number(Manager::firstSessionDateKey), 12345.0);
    EXPECT_EQ(fixture.defaults->integer(Manager::sessionCountKey), 2);

    // Values that make no sense start again: a date before the reference date, a
    // count that is no number.
    fixture.defaults->set(Manager::firstSessionDateKey, -5.0);
    fixture.defaults->set(Manager::sessionCountKey, "many");
    // Both bad values start over rather than being built on: the date becomes now and the count 1,
    // not an increment of text.
    manager.recordSession();
    EXPECT_EQ(fixture.defaults->number(Manager::firstSessionDateKey), now.secondsSinceReferenceDate);
    EXPECT_EQ(fixture.defaults->integer(Manager::sessionCountKey), 1);
}
