// This machine's clock set anew, or asleep, during a focus session, and a first answer whose Date
// is far off: the whole application on the local back-end, whose clock runs on through this
// machine's steps and passes the sleeps with it.

#include "LateAnswersFixture.h"
#include "app/StatusBarViewModel.h"
#include "core/Iso8601.h"
#include "focus/FocusActionViewModel.h"
#include "menu/focus/FocusActionView.h"

#include <QLabel>

#include <atomic>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

class ClockStepEndToEndTest : public LateAnswersEndToEndTest {
protected:
    void SetUp() override {
        LateAnswersEndToEndTest::SetUp();
        backend.state().followClock([clock = clock] { return clock->unsteppedFromAnyThread(); });
    }

    std::size_t ends() { return sent("POST", "/focus/end"); }
    // The running card as the menu shows it.
    std::unique_ptr<FocusActionView> openCard() {
        auto card = std::make_unique<FocusActionView>(
            FocusActionView::Dependencies{container->resolve<FocusActionViewModel>(), focus, nullptr,
                                          nullptr},
            QColor(Qt::red));
        card->resize(360, 56);
        card->show();
        clock->runPending();
        return card;
    }
    // Whether the card shows these seconds left, give or take the one a Date's whole seconds blur.
    static bool cardShows(const FocusActionView& card, qint64 seconds) {
        for (const QLabel* label : card.findChildren<QLabel*>())
            for (const qint64 shown : {seconds - 1, seconds, seconds + 1})
                if (label->isVisible() && label->text() == FocusActionViewModel::timerText(double(shown)))
                    return true;
        return false;
    }
    // Second by second until `elapsed` has passed since `from`, the profile asked for at each minute
    // and its answer, the back-end's word, taken before the clock goes on.
    void runUntil(std::chrono::milliseconds from, std::chrono::milliseconds elapsed) {
        while (clock->elapsed() - from < elapsed) {
            clock->advance(1s);
            if ((clock->elapsed() - from) % 1min == 0ms) {
                ASSERT_TRUE(await(users->fetchProfile(QStringLiteral("a test"))).finished);
            }
        }
    }
    // The blocker's length at the back-end.
    qint64 blockerSeconds(const QString& goal) {
        for (const auto& value : backend.calendar().events()) {
            const auto event = value.toObject();
            if (event.value("title").toString() == QStringLiteral("Focus: ") + goal)
                return iso8601::parseWithOrWithoutFraction(event.value("startDate").toString())
                    .value_or(QDateTime())
                    .secsTo(iso8601::parseWithOrWithoutFraction(event.value("endDate").toString())
                                .value_or(QDateTime()));
        }
        return -1;
    }
};

} // namespace

// The wall clock set 30 minutes forward five minutes into a 25-minute session: the countdown goes on
// from where it was, on the card and off it, the back-end's word does not end it, and its one end is
// sent when 25 minutes have passed.
TEST_F(ClockStepEndToEndTest, AStepDuringASessionKeepsItsLengthHereAndAtTheBackEnd) {
    for (const bool cardOpen : {true, false}) {
        const QString goal = cardOpen ? QStringLiteral("Card open") : QStringLiteral("Card closed");
        SCOPED_TRACE(goal.toStdString());
        const std::size_t endsBefore = ends();
        ASSERT_TRUE(start(goal));
        const auto began = clock->elapsed();
        const auto card = cardOpen ? openCard() : nullptr;
        ASSERT_NO_FATAL_FAILURE(runUntil(began, 5min));

        clock->step(30min);
        waitUntil([] { return false; }, 200ms);
        EXPECT_EQ(ends(), endsBefore) << "no end at the step";
        EXPECT_EQ(shownSessionId(), backEndSessionId());
        EXPECT_NEAR(focus->timeRemaining(), 20 * 60, 1);
        ASSERT_TRUE(await(users->fetchProfile(QStringLiteral("a test"))).finished);
        clock->advance(1s);
        EXPECT_NEAR(focus->timeRemaining(), 20 * 60 - 1, 1) << "the back-end's word after the step";
        if (card) {
            EXPECT_TRUE(cardShows(*card, 20 * 60 - 1));
        }
        EXPECT_TRUE(desktopSwitch->silenced);

        ASSERT_NO_FATAL_FAILURE(runUntil(began, 25min - 2s));
        waitUntil([] { return false; }, 100ms);
        EXPECT_EQ(ends(), endsBefore) << "not before its length";
        EXPECT_FALSE(shownSessionId().isEmpty());
        ASSERT_NO_FATAL_FAILURE(runUntil(began, 25min + 2s));
        ASSERT_TRUE(waitUntil([&] { return ends() == endsBefore + 1; }));
        EXPECT_TRUE(shownSessionId().isEmpty());
        EXPECT_FALSE(desktopSwitch->silenced);
        ASSERT_TRUE(waitUntil([&] { return !backend.state().focusSession().has_value(); }));
        EXPECT_NEAR(blockerSeconds(goal), 25 * 60, 2);
        waitUntil([] { return false; }, 200ms);
        EXPECT_EQ(ends(), endsBefore + 1) << "once";
    }
}

// The wall clock set back five minutes into a 25-minute session: the status item's time left
// counts on as the session does, at most one of its looks behind, never the step's minutes.
TEST_F(ClockStepEndToEndTest, TheItemsTimeLeftCountsOnAfterAStepBack) {
    const auto statusBar = container->resolve<StatusBarViewModel>();
    ASSERT_TRUE(start(QStringLiteral("Tray")));
    const auto began = clock->elapsed();
    ASSERT_NO_FATAL_FAILURE(runUntil(began, 5min));
    const auto title = [&] { return statusBar->barItemElementsSubject().value().title.value_or(QString()); };
    // The session's time left now, or as it was at the item's last look.
    const auto current = [&] {
        const qint64 left = focus->timeRemaining();
        const auto shown = title();
        const qint64 since =
            std::chrono::duration_cast<std::chrono::seconds>(StatusBarViewModel::focusTitleInterval).count();
        for (qint64 behind = 0; behind <= since; ++behind)
            if (shown.endsWith(FocusActionViewModel::timeLeftText(double(left + behind))))
                return true;
        return false;
    };
    ASSERT_TRUE(current()) << title().toStdString();

    clock->step(-5min);
    for (int second = 0; second < 150; ++second) {
        clock->advance(1s);
        ASSERT_TRUE(current()) << title().toStdString() << ", " << second + 1 << " s after the step, "
                               << focus->timeRemaining() << " s left";
    }
}

// Asleep for 30 minutes ten minutes into a 25-minute session: it ends at the wake, here and at the
// back-end, at its planned end there.
TEST_F(ClockStepEndToEndTest, ASleepPastThePlannedEndEndsTheSessionAtTheWake) {
    ASSERT_TRUE(start(QStringLiteral("Asleep")));
    const auto began = clock->elapsed();
    ASSERT_NO_FATAL_FAILURE(runUntil(began, 10min));
    ASSERT_FALSE(shownSessionId().isEmpty());

    clock->sleep(30min);
    clock->advance(1s);
    ASSERT_TRUE(waitUntil([&] { return ends() == 1u; }));
    EXPECT_TRUE(shownSessionId().isEmpty());
    EXPECT_FALSE(desktopSwitch->silenced);
    ASSERT_TRUE(waitUntil([&] { return !backend.state().focusSession().has_value(); }));
    EXPECT_NEAR(blockerSeconds(QStringLiteral("Asleep")), 25 * 60, 2);
}

// A process whose first answer's Date is 80 years ahead: another device's session begun a minute ago
// shows with its time left, and no end is sent for it, then or once the next answer tells the
// back-end's true time.
TEST_F(ClockStepEndToEndTest, AFirstDateFarAheadSendsNoEndForARecentSession) {
    const QString other = backend.state()
                              .startFocusSession(iso8601::format(clock->now().addSecs(-60)), 25 * 60)
                              .value("id")
                              .toString();
    const auto first = std::make_shared<std::atomic<bool>>(true);
    backend.state().followClock([clock = clock, first] {
        const QDateTime now = clock->unsteppedFromAnyThread();
        return first->exchange(false) ? now.addYears(80) : now;
    });
    startApp();
    for (const char* answer : {"the first, 80 years ahead", "the second, on time"}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(await(users->fetchProfile(QStringLiteral("a test"))).finished);
        waitUntil([] { return false; }, 200ms);
        EXPECT_EQ(shownSessionId(), other);
        EXPECT_NEAR(focus->timeRemaining(), 24 * 60, 2);
        EXPECT_TRUE(desktopSwitch->silenced);
        EXPECT_EQ(ends(), 0u);
        EXPECT_EQ(backEndSessionId(), other);
    }
}
