// A focus session that outlives the process: started by one run of the application, picked up
// by the next run from the profile, and stopped there, against the local back-end.

#include "account/FocusSessionRegistering.h"
#include "account/UserProfileManagement.h"
#include "api/TokenStoring.h"
#include "app/StatusBarViewModel.h"
#include "calendar/EventsAggregating.h"
#include "calendar/events/AnyEvent.h"
#include "core/PreferenceKeys.h"
#include "local-backend/LocalBackend.h"
#include "menu/day/action/ActionWrapperViewModel.h"
#include "platform/BuildConfig.h"
#include "platform/PreferenceStore.h"
#include "support/AppOnLocalBackend.h"
#include "support/Await.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

// One run of the application: its own container over the shared back-end, stored preferences
// and keychain, as after a restart.
struct AppRun {
    AppRun(const backend::LocalBackend& backend, std::shared_ptr<ManualClock> clock,
           std::shared_ptr<MemoryKeychain> keychain) {
        registerAppOnLocalBackend(container, backend, std::move(clock), std::move(keychain),
                                  QStringLiteral("focus-restart-key"));
    }
    // What the launch does with a stored session: fetch the profile, build the tray and the menu.
    void launch(const std::optional<backend::TokenPair>& signIn = std::nullopt) {
        const auto tokens = container.resolve<TokenStoring>();
        ASSERT_TRUE(waitUntil([&] { return tokens->isLoaded(); }));
        if (signIn) {
            ASSERT_TRUE(await(tokens->saveTokens(QString::fromStdString(signIn->accessToken),
                                                 QString::fromStdString(signIn->refreshToken)))
                            .finished);
            Preferences::set(PreferenceKeys::loggedIn, true);
        }
        // The tray and the menu exist before the profile arrives, and hold what they use.
        statusBar = container.resolve<StatusBarViewModel>();
        card = container.resolve<ActionWrapperViewModel>();
        focus = container.resolve<FocusSessionRegistering>();
        const auto fetched = await(container.resolve<UserProfileManagement>()->fetchProfile("a test"));
        ASSERT_EQ(fetched.values.size(), 1u);
        ASSERT_TRUE(fetched.values[0].isSuccess());
    }
    void refreshEventsUntilTheBlockerIsIn() {
        const auto events = container.resolve<EventsAggregating>();
        auto seen = std::make_shared<bool>(false);
        const auto watch = events->events().sink([seen](const std::vector<AnyEventPtr>& list) {
            for (const auto& event : list)
                *seen = *seen || event->title().startsWith(QStringLiteral("Focus"));
        });
        events->refreshEvents(true, false);
        ASSERT_TRUE(waitUntil([&] { return *seen; }));
    }
    QString title() const { return statusBar->barItemElementsSubject().value().title.value_or(QString()); }
    bool cardShowsARunningSession() const {
        const auto& type = card->actionViewType();
        return type.kind() == ActionViewType::Case::focus && type.focusViewType() &&
               type.focusViewType()->kind() == FocusActionViewType::Kind::focusEvent;
    }

    Container container;
    std::shared_ptr<StatusBarViewModel> statusBar;
    std::shared_ptr<ActionWrapperViewModel> card;
    std::shared_ptr<FocusSessionRegistering> focus;
};

class FocusRestartEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        Preferences::set(PreferenceKeys::featureSetup, 4102444800.0);
        Preferences::set(PreferenceKeys::askInviteFriend, 4102444800.0);
        // A day without meetings: only the sessions' blockers come and go.
        const auto error = backend.calendar().loadFixture(
            QJsonDocument::fromJson(R"({"events": []})").object(), clock->now());
        ASSERT_FALSE(error.has_value()) << *error;
        ASSERT_GT(backend.start(), 0);
    }
    void TearDown() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }

    bool sessionAtBackEnd() { return backend.state().focusSession().has_value(); }

    // Its blockers carry the signature this build recognises, as a real back-end's do.
    backend::LocalBackend backend{{{}, build::webBaseUrl}};
    // The back-end stamps sessions with the real time: the clock starts there.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(QDateTime::currentDateTimeUtc());
    std::shared_ptr<MemoryKeychain> keychain = std::make_shared<MemoryKeychain>();
};

} // namespace

TEST_F(FocusRestartEndToEndTest, ARestoredSessionStoppedAfterARestartLeavesNoTrace) {
    {
        AppRun first(backend, clock, keychain);
        ASSERT_NO_FATAL_FAILURE(first.launch(backend.state().signIn()));
        bool started = false;
        first.focus->startFocusSession(QStringLiteral("Report"), 25, {}, [&] { started = true; });
        ASSERT_TRUE(waitUntil([&] { return started; }));
        ASSERT_TRUE(waitUntil([&] { return first.title().startsWith(QStringLiteral("☂️ Report")); }))
            << first.title().toStdString();
        // The session's blocker starts now, as a meeting about to start would: it is the
        // session's own, and the title keeps the session's one format.
        ASSERT_NO_FATAL_FAILURE(first.refreshEventsUntilTheBlockerIsIn());
        clock->advance(21s);
        EXPECT_EQ(first.title(), QStringLiteral("☂️ Report (24m left)"));
        // The process ends without a word to the back-end.
    }
    clock->advance(30s);

    AppRun second(backend, clock, keychain);
    ASSERT_NO_FATAL_FAILURE(second.launch());
    ASSERT_TRUE(waitUntil([&] { return second.title().startsWith(QStringLiteral("☂️ Report")); }))
        << "the restored session holds the title: " << second.title().toStdString();
    ASSERT_TRUE(waitUntil([&] { return second.cardShowsARunningSession(); }));

    bool stopped = false;
    second.focus->endFocusSession(
        true, [&] { stopped = true; }, [] {});
    ASSERT_TRUE(waitUntil([&] { return stopped; }));
    EXPECT_FALSE(sessionAtBackEnd());
    // Past the completed title's few seconds and a refresh or two.
    for (int i = 0; i < 4; ++i) {
        clock->advance(10s);
        waitUntil([] { return false; }, 50ms);
    }
    EXPECT_FALSE(second.focus->currentFocusSessionSubject().value().has_value());
    EXPECT_FALSE(second.title().contains(QStringLiteral("left)"))) << second.title().toStdString();
    EXPECT_FALSE(second.cardShowsARunningSession());

    bool restarted = false;
    second.focus->startFocusSession(QStringLiteral("Slides"), 25, {}, [&] { restarted = true; });
    ASSERT_TRUE(waitUntil([&] { return restarted; }));
    EXPECT_TRUE(waitUntil([&] { return second.title().startsWith(QStringLiteral("☂️ Slides")); }))
        << "the new session takes the title: " << second.title().toStdString();

    bool paused = false;
    second.focus->endFocusSession(
        false, [&] { paused = true; }, [] {});
    ASSERT_TRUE(waitUntil([&] { return paused; }));
    EXPECT_TRUE(second.title().startsWith(QStringLiteral("☂️ Paused"))) << second.title().toStdString();
}
