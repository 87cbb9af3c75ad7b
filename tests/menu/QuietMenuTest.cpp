// What the menu does while nobody looks, and what it keeps: a running card in a closed menu is
// not updated and catches up when shown; an open goal's row starts no strike animation; a menu
// image is one icon object however often a view asks for it.

#include "FocusPanelDoubles.h"
#include "GoalDoubles.h"
#include "design/ManualAnimationDriver.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/drawing/StrikeThroughBar.h"
#include "menu/focus/FocusActionView.h"
#include "menu/goals/GoalView.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/ManualClock.h"

#include <QLabel>
#include <QTimeZone>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace kavri;

namespace {

TEST(QuietMenu, AClosedMenusRunningCardWaitsAndCatchesUpWhenShown) {
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    auto repository = std::make_shared<test::ScriptedFocusRepository>();
    auto clock = std::make_shared<test::ManualClock>();
    auto model = std::make_shared<FocusActionViewModel>(
        FocusActionViewModel::Dependencies{repository, nullptr, nullptr, nullptr, nullptr, clock, [] {}});
    QWidget menu;
    // The menu is the card's parent and owns it. Its visibility decides whether the card is
    // updated.
    auto* card = new FocusActionView({model, repository, nullptr, nullptr}, QColor(Qt::red), &menu);
    menu.resize(360, 56);
    ProfileActiveFocusSession session;
    session.id = QStringLiteral("fs_1");
    session.durationInSeconds = 3600;
    session.goal = QStringLiteral("Report");
    repository->setFrames(makeFocusTimeFrames(2, 25, 5, true));
    repository->setSession(session);
    // The argument is the number of seconds left: 3000 / 60 gives 50:00, and 2999 gives 49:59.
    repository->tick(3000);
    // Runs what the tick scheduled on the manual clock; the label is read only after that.
    clock->runPending();
    EXPECT_EQ(card->timerLabel()->text(), "50:00") << "never shown: kept up to date";

    // Showing the menu once matters: a card that was never shown goes on updating, so the pause
    // can be observed only after a show and a hide.
    menu.show();
    menu.hide();
    repository->tick(2999);
    clock->runPending();
    EXPECT_EQ(card->timerLabel()->text(), "50:00") << "the menu is closed";

    menu.show();
    // There is no runPending before this check, so the label has to catch up during show itself
    // rather than with the next tick.
    EXPECT_EQ(card->timerLabel()->text(), "49:59") << "caught up when shown";
    repository->tick(2998);
    clock->runPending();
    EXPECT_EQ(card->timerLabel()->text(), "49:58") << "shown: every tick";
}

TEST(QuietMenu, OnlyADoneGoalsRowAnimatesItsStrike) {
    for (const bool completed : {false, true}) {
        // Created before the row so that the strike's animation runs on time the test controls. It
        // is new for each pass of the loop.
        test::ManualAnimationDriver animationTime;
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        auto clock =
            std::make_shared<test::ManualClock>(QDateTime(QDate(2024, 3, 7), QTime(9, 15), QTimeZone::utc()));
        auto model = std::make_shared<GoalViewModel>(
            GoalViewModel::Dependencies{std::make_shared<test::ScriptedGoals>(), clock, nullptr},
            GoalResponse{"g1", "2024-03-07", "Answer the hiring e-mails", completed, std::nullopt});
        GoalView row(GoalView::Dependencies{model, clock, nullptr}, true);
        row.resize(360, GoalRowFrame::height);
        row.show();
        // The animation is a child object of the strike, so counting children tells whether one
        // was created at all, not just whether it is running.
        EXPECT_EQ(row.strike()->findChildren<QVariantAnimation*>().size(), completed ? 1u : 0u)
            << (completed ? "done" : "open");
        // Takes the done row past the end of its animation. The open row reports a fraction of 1
        // as well, without having animated.
        animationTime.advanceBy(1500);
        EXPECT_EQ(row.strike()->fraction(), 1) << "both end in the same state";
    }
}

TEST(QuietMenu, AMenuImageIsOneIconPerNameAndSize) {
    // Copies of a QIcon share one cache key, while an icon built anew gets another. Equal keys
    // therefore prove that the same icon was returned, and the size has to be part of the lookup
    // because 12 x 12 gives a different key.
    const QIcon first = menuIcon(QStringLiteral("close"), QSize(16, 16));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(menuIcon(QStringLiteral("close"), QSize(16, 16)).cacheKey(), first.cacheKey());
    EXPECT_NE(menuIcon(QStringLiteral("close"), QSize(12, 12)).cacheKey(), first.cacheKey());
    // An unknown name gives a null icon instead of an error.
    EXPECT_TRUE(menuIcon(QStringLiteral("noSuchImage"), QSize(16, 16)).isNull());
    EXPECT_EQ(first.pixmap(QSize(16, 16), 1.0).size(), QSize(16, 16)) << "drawn at 1x without scaling";
    EXPECT_EQ(first.availableSizes(), QList<QSize>{QSize(16, 16)}) << "drawn only at the screen's density";
}

} // namespace
