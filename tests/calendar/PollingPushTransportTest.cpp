/*
 * Checks when a polling transport puts calendar and profile refreshes into the observer that also
 * takes push messages. The tests drive it with a manual clock, wake and network doubles, the
 * signed-in preference and two subjects: one carries the outcomes of day fetches, the other tells
 * whether a request found the back-end working. What the observer passes on is recorded with the
 * seconds since the start, so an expectation is a list of names and times. A second fixture
 * answers every calendar refresh with an outcome, which closes the loop that keeps a series of
 * retries going.
 */
#include "calendar/push/PollingPushTransport.h"
#include "core/PreferenceKeys.h"
#include "core/RemoteNotificationObserver.h"
#include "core/RemoteNotificationParser.h"
#include "platform/PreferenceStore.h"
#include "support/FakeNetworkReachability.h"
#include "support/FakeSystemWakeMonitor.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

class PushTransport : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        // Subscribed before the transport exists, so a refresh sent while it is being made would
        // be recorded too.
        received = observer->payloadPipeline().sink([this](const RemoteNotificationPayload& p) {
            // Any context other than the calendar one is recorded as "profile". The integration is
            // checked for calendar messages only, because the events repository fetches nothing
            // for a calendar message without one.
            const bool calendar = p.context == QLatin1String(RemoteNotificationContext::refreshCalendar);
            EXPECT_TRUE(!calendar || p.integration == RemoteNotificationIntegration::google);
            deliveries.push_back({calendar ? "calendar" : "profile", start.secsTo(clock->now())});
        });
        // 300 s is the poll interval the times below are built on. The members after the two
        // publishers keep their defaults here; the last test sets them.
        transport = std::make_unique<PollingPushTransport>(PollingPushTransport::Dependencies{
            observer, clock, wakes, network, 300s, outcomes.publisher(), backend.publisher()});
    }
    // The transport follows this preference as it changes: signing in starts the interval and
    // signing out stops it.
    void signIn(bool signedIn = true) { Preferences::set(PreferenceKeys::loggedIn, signedIn); }

    using Delivery = std::pair<std::string, qint64>; // what, seconds after the start
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    // Initialised from clock, so it has to stay declared after it. It holds the start while the
    // clock moves on.
    const QDateTime start = clock->now();
    std::shared_ptr<RemoteNotificationObserver> observer =
        std::make_shared<RemoteNotificationObserver>(std::make_shared<RemoteNotificationParser>());
    std::shared_ptr<FakeSystemWakeMonitor> wakes = std::make_shared<FakeSystemWakeMonitor>();
    std::shared_ptr<FakeNetworkReachability> network = std::make_shared<FakeNetworkReachability>();
    PassthroughSubject<bool> outcomes;
    PassthroughSubject<bool> backend; // whether a request found the back-end working
    // Declared after the subjects it listens to, so that it is destroyed before them.
    std::unique_ptr<PollingPushTransport> transport;
    AnyCancellable received;
    std::vector<Delivery> deliveries;
};

} // namespace

TEST_F(PushTransport, PollsTheCalendarOnlyWhileSignedIn) {
    clock->advance(600s);
    wakes->wake();
    EXPECT_TRUE(deliveries.empty());

    // Signed in at 600 s, and the interval counts from here: nothing at 899, then polls at 900 and
    // 1200. Intervals that passed while signed out are not made up for.
    signIn();
    clock->advance(299s);
    EXPECT_TRUE(deliveries.empty());
    clock->advance(1s);
    clock->advance(300s);
    EXPECT_EQ(deliveries, (std::vector<Delivery>{{"calendar", 900}, {"calendar", 1200}}));

    signIn(false);
    // Three whole intervals pass after signing out without a poll.
    clock->advance(900s);
    EXPECT_EQ(deliveries.size(), 2u);
}

TEST_F(PushTransport, ResumeRefreshesTheProfileAndTheCalendar) {
    signIn();
    clock->advance(10s);
    wakes->wake();
    // The order matters in this comparison: the profile is asked for before the calendar, both in
    // the same second as the wake.
    EXPECT_EQ(deliveries, (std::vector<Delivery>{{"profile", 10}, {"calendar", 10}}));
}

TEST_F(PushTransport, ResumeOfflineWaitsForTheNetwork) {
    signIn();
    network->report(ReachabilityStatus::notReachable);
    // The wake is remembered while offline. When the network returns at 20 s both refreshes go
    // out; a return without a wake brings only the calendar, as the next test shows.
    wakes->wake();
    EXPECT_TRUE(deliveries.empty());
    clock->advance(20s);
    network->report(ReachabilityStatus::reachable);
    EXPECT_EQ(deliveries, (std::vector<Delivery>{{"profile", 20}, {"calendar", 20}}));
}

TEST_F(PushTransport, NetworkComingBackRefreshesTheCalendarAtMostEveryFiveSeconds) {
    signIn();
    network->report(ReachabilityStatus::reachable); // another network, never lost
    EXPECT_TRUE(deliveries.empty());

    // The first return after a loss refreshes at once, at 0 s. The two returns at 2 s fall within
    // five seconds of it and are merged into one refresh, which goes at 5 s.
    network->report(ReachabilityStatus::notReachable);
    network->report(ReachabilityStatus::reachable);
    clock->advance(2s);
    network->report(ReachabilityStatus::notReachable);
    network->report(ReachabilityStatus::reachable);
    network->report(ReachabilityStatus::notReachable);
    network->report(ReachabilityStatus::reachable);
    EXPECT_EQ(deliveries, (std::vector<Delivery>{{"calendar", 0}}));
    clock->advance(3s);
    EXPECT_EQ(deliveries, (std::vector<Delivery>{{"calendar", 0}, {"calendar", 5}})) << "delayed, once";
}

// Every fetch the transport asks for fails until `failing` is cleared.
class RetryingTransport : public PushTransport {
protected:
    void SetUp() override {
        // The base must run first: it makes the transport and the recording that this fixture adds
        // its answers to.
        PushTransport::SetUp();
        // The outcome is sent from within the delivery, so the next retry is already set when the
        // clock goes on, and a single advance runs through the whole series. Profile refreshes get
        // no outcome.
        answers = observer->payloadPipeline().sink([this](const RemoteNotificationPayload& p) {
            if (p.context == QLatin1String(RemoteNotificationContext::refreshCalendar))
                outcomes.send(!failing);
        });
    }
    std::vector<qint64> calendarTimes() const {
        std::vector<qint64> out;
        for (const auto& [what, at] : deliveries)
            if (what == "calendar")
                out.push_back(at);
        return out;
    }
    // Read at every answer, so a test can let the back-end recover in the middle of a series.
    bool failing = true;
    AnyCancellable answers;
};

TEST_F(RetryingTransport, FailedFetchesAreRetriedEveryHalfMinuteSoABackendThatReturnsIsAskedSoon) {
    signIn();
    outcomes.send(false); // a fetch of someone else's failed
    clock->advance(600s); // ten minutes away
    // 15 s, then 30 s apart (the polls among them); never a longer wait while it fails.
    const auto times = calendarTimes();
    ASSERT_GE(times.size(), 3u);
    EXPECT_EQ(std::vector<qint64>(times.begin(), times.begin() + 3), (std::vector<qint64>{15, 45, 75}));
    // Only the longest gap is checked, because the polls at 300 and 600 s fall among the retries
    // and shift them.
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_LE(times[i] - times[i - 1], 30) << "after " << times[i - 1] << " s";
    EXPECT_GE(600 - times.back(), 0);

    // From 600 s on the next retry succeeds and ends the series, so the 300 s after that hold one
    // poll. The new failure at 930 s is retried at 945: the wait is 15 s again, not the 30 s the
    // old series had reached.
    failing = false;
    deliveries.clear();
    clock->advance(30s);
    ASSERT_EQ(calendarTimes().size(), 1u) << "the returning back-end is asked within half a minute";
    clock->advance(300s);
    EXPECT_EQ(calendarTimes().size(), 2u) << "the day came: only the poll is left";
    deliveries.clear();
    outcomes.send(false);
    clock->advance(15s);
    EXPECT_EQ(calendarTimes(), (std::vector<qint64>{945})) << "a success starts the series again";
}

TEST_F(PushTransport, AWaitingRetryGoesAtOnceWhenTheBackendOrTheNetworkComesBack) {
    signIn();
    backend.send(false);
    backend.send(true);
    EXPECT_TRUE(deliveries.empty()) << "nothing failed";

    // With a failed fetch waiting, the change to working sends the retry at 0 s; the second true
    // finds nothing waiting. No refresh follows when the original 15 s have passed, so the early
    // one took the place of the timed one.
    backend.send(false);
    outcomes.send(false);
    backend.send(true);
    backend.send(true);
    EXPECT_EQ(deliveries, (std::vector<Delivery>{{"calendar", 0}}));
    clock->advance(20s);
    EXPECT_EQ(deliveries.size(), 1u) << "the waiting retry was the one sent";

    // Once per series: the day's request keeps failing while the others work.
    outcomes.send(false); // next wait 30 s
    // The series has used its early retry, so this recovery sends nothing and the retry stays due
    // at 50 s, 30 s after the failure at 20.
    backend.send(false);
    backend.send(true);
    EXPECT_EQ(deliveries.size(), 1u);
    // At 30 s the returning network refreshes the calendar by its own rule. That also uses up the
    // retry due at 50 s: nothing more comes up to 130 s, and the first poll is at 300.
    clock->advance(10s);
    network->report(ReachabilityStatus::notReachable);
    network->report(ReachabilityStatus::reachable);
    EXPECT_EQ(deliveries, (std::vector<Delivery>{{"calendar", 0}, {"calendar", 30}}));
    clock->advance(100s);
    EXPECT_EQ(deliveries.size(), 2u);

    // A fetched day ends the series: the next one may go early again.
    outcomes.send(true);
    outcomes.send(false);
    backend.send(false);
    backend.send(true);
    EXPECT_EQ(deliveries.size(), 3u);
}

TEST_F(RetryingTransport, SigningOutDropsTheRetry) {
    signIn();
    outcomes.send(false);
    signIn(false);
    // A failure heard after signing out, say from a request still under way, must not begin a
    // series either. The 600 s below cover two poll times as well as any retry.
    outcomes.send(false);
    backend.send(false);
    backend.send(true);
    clock->advance(600s);
    EXPECT_TRUE(deliveries.empty());
}

// A start without network fails its first fetch before the transport is made: that failure starts
// the retries as one heard would, and the back-end working again sends the retry at once.
TEST_F(RetryingTransport, AFetchThatFailedBeforeTheTransportWasMadeIsRetried) {
    // The times are counted from the moment the transport was made, not from the start of the
    // test.
    struct Case {
        bool failedBefore;
        bool backendWorksAgain;
        std::vector<qint64> calendarTimes;
        const char* why;
    };
    const Case cases[] = {
        {true, false, {15}, "after the first wait"},
        {true, true, {0}, "at once when a request finds the back-end working"},
        {false, true, {}, "nothing failed: the poll is enough"},
    };
    signIn();
    // The retry succeeds, so a series ends after one request and each row expects one time at
    // most.
    failing = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Assigning the new transport alone would make it while the old one still listens and
        // delivers; the old one has to be gone first.
        transport.reset();
        deliveries.clear();
        const QDateTime made = clock->now();
        transport =
            std::make_unique<PollingPushTransport>(PollingPushTransport::Dependencies{observer,
                                                                                      clock,
                                                                                      wakes,
                                                                                      network,
                                                                                      300s,
                                                                                      outcomes.publisher(),
                                                                                      backend.publisher(),
                                                                                      {},
                                                                                      c.failedBefore});
        // Sent after construction, because a passthrough subject reaches only those subscribed at
        // that moment.
        if (c.backendWorksAgain)
            backend.send(true);
        // Well below the 300 s interval, so no poll mixes with the retries. The rows start at 0,
        // 60 and 120 s; the retry of the second is recorded at 60 and becomes 0 when its own start
        // is taken off.
        clock->advance(60s);
        std::vector<qint64> times;
        for (const qint64 at : calendarTimes())
            times.push_back(at - start.secsTo(made));
        EXPECT_EQ(times, c.calendarTimes);
    }
}
