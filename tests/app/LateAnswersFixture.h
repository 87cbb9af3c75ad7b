/*
 * SetUp starts the back-end, builds the services through startApp, signs in and fetches the
 * profile once, so a test body begins with a signed-in application. Tests then act through users
 * and focus and compare the session as the application shows it, as the preference store keeps it
 * and as the back-end holds it. The clock, keychain, switch and back-end belong to the fixture and
 * not to the container, so calling startApp again in mid-test acts as a process restart. Starting
 * or ending a session waits for its callback, while fetchProfile returns at once so that a write
 * can overtake it.
 */
#pragma once

// The application's services against the local back-end, with a stand-in for the desktop's
// do-not-disturb switch, for tests of answers that come late or from another device.

#include "account/FocusSessionRegistering.h"
#include "account/UserProfileManagement.h"
#include "account/UserProfilePreference.h"
#include "core/PreferenceKeys.h"
#include "local-backend/LocalBackend.h"
#include "platform/PreferenceStore.h"
#include "platform/dnd/DoNotDisturbSwitching.h"
#include "support/AppOnLocalBackend.h"
#include "support/Await.h"
#include "support/FocusStartOutcomes.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace kavri::test {

using namespace std::chrono_literals;

// The desktop's switch, as the focus session last left it.
class RecordingSwitch final : public DoNotDisturbSwitching {
public:
    void detect(std::function<void(bool)> done) override { done(true); }
    void redetect(std::function<void(bool)> done) override { done(true); }
    QString desktop() const override { return QStringLiteral("xfce"); }
    bool showsCriticalWhileSilenced() const override { return false; }
    void setSilenced(bool value) override {
        silenced = value;
        // Counts each call, also one that sets the value already held.
        ++writes;
    }
    void keepAsItIs() override {}
    bool isBusy() const override { return false; }
    void whenIdle(std::function<void()> done) override { done(); }
    bool silenced = false;
    int writes = 0;
};

// A request on its way whose answer the test waits for.
struct Pending {
    AnyCancellable subscription;
    // Shared with the subscriber's lambda, so the flag stays valid when the Pending is moved or
    // copied.
    std::shared_ptr<bool> answered = std::make_shared<bool>(false);
};

// Long enough for a write on loopback to be answered first, also on a busy machine.
constexpr auto held = 2s;

class LateAnswersEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty store comes before startApp, so the services don't begin with another test's
        // preferences.
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        ASSERT_GT(backend.start(), 0);
        startApp();
        // A fatal assertion inside a helper only leaves that helper; the macro makes it end SetUp
        // too.
        ASSERT_NO_FATAL_FAILURE(signInOnLocalBackend(*container, backend));
        const auto fetched = await(users->fetchProfile(QStringLiteral("a test")));
        ASSERT_EQ(fetched.values.size(), 1u);
        ASSERT_TRUE(fetched.values[0].isSuccess());
    }
    void TearDown() override {
        focus.reset();
        users.reset();
        container.reset();
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    }

    // The application's services, as a process starting now makes them (the stored preferences
    // and the keyring stay).
    void startApp() {
        // Let go first, or these pointers would keep services of the former process alive beside
        // the new ones.
        focus.reset();
        users.reset();
        container = std::make_unique<Container>();
        registerAppOnLocalBackend(*container, backend, clock, keychain, QStringLiteral("late-answers-key"));
        // Hands out the fixture's own switch each time, so its silence outlasts a restart.
        container->add<RecordingSwitch>([this](Container&) { return desktopSwitch; })
            .as<DoNotDisturbSwitching>()
            .lifetime(Lifetime::process);
        users = container->resolve<UserProfileManagement>();
        focus = container->resolve<FocusSessionRegistering>();
    }

    Pending fetchProfile() {
        Pending pending;
        pending.subscription =
            users->fetchProfile(QStringLiteral("a test"))
                .sink([answered = pending.answered](const RequestResult<UserProfile>&) { *answered = true; });
        return pending;
    }
    bool start(const QString& goal = QStringLiteral("Report")) {
        bool started = false;
        focus->startFocusSession(goal, 25, {}, kavri::test::whenStarted([&] { started = true; }));
        return waitUntil([&] { return started; });
    }
    bool endSession(bool completed) {
        bool ended = false;
        focus->endFocusSession(
            completed, [&] { ended = true; }, nullptr);
        return waitUntil([&] { return ended; });
    }
    // Empty both when no profile is stored and when the stored one carries no session.
    std::optional<ProfileActiveFocusSession> storedSession() const {
        const auto profile = Preferences::get(PreferenceKeys::userProfile);
        return profile ? profile->focusMode : std::nullopt;
    }
    // Without a session this is an empty string, as in shownSessionId, so the two also match when
    // neither side has one.
    QString backEndSessionId() {
        return backend.state().focusSession().value_or(QJsonObject{}).value("id").toString();
    }
    QString shownSessionId() const {
        const auto& session = focus->currentFocusSessionSubject().value();
        return session ? session->id : QString();
    }
    // Counts from the start of the test, so a test with earlier requests takes the count first and
    // compares the difference.
    std::size_t sent(const std::string& method, const std::string& path) {
        std::size_t count = 0;
        for (const auto& request : backend.requests().forPath(path))
            count += request.method == method;
        return count;
    }
    int blockers(const QString& goal) {
        int count = 0;
        for (const auto& event : backend.calendar().events())
            count += event.toObject().value("title").toString() == QStringLiteral("Focus: ") + goal;
        return count;
    }

    // The back-end stamps sessions with the real time: the clock starts there.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(QDateTime::currentDateTimeUtc());
    std::shared_ptr<MemoryKeychain> keychain = std::make_shared<MemoryKeychain>();
    std::shared_ptr<RecordingSwitch> desktopSwitch = std::make_shared<RecordingSwitch>();
    // Declared before the container, hence destroyed after it.
    backend::LocalBackend backend;
    std::unique_ptr<Container> container;
    std::shared_ptr<UserProfileManagement> users;
    std::shared_ptr<FocusSessionRegistering> focus;
};

} // namespace kavri::test
