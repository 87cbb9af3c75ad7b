// The end of the working day in the application, against the local back-end: a fixture whose
// working day ends two minutes after the start, the reflection toast at that moment, the summary
// card over the menu with the back-end's totals and today's goals, the reflection sent as the
// back-end stores it, the confirmation for 7 s and the day list's reflect card afterwards.

#include "PopoverWorld.h"
#include "support/FocusStartOutcomes.h"

#include "account/FocusPlan.h"
#include "account/FocusSessionRegistering.h"
#include "calendar/EventsAggregating.h"
#include "calendar/contracts/ReflectionReminding.h"
#include "core/Localization.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/MultilineTextView.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/drawing/StrikeThroughBar.h"
#include "design/tokens/ColorScheme.h"
#include "local-backend/WorkingHoursFixture.h"
#include "menu/day/action/ActionWrapperView.h"
#include "menu/day/action/ActionWrapperViewModel.h"
#include "menu/focus/FocusActionView.h"
#include "menu/goals/GoalView.h"
#include "review/MoodChecker.h"
#include "review/ReflectionReminderView.h"
#include "review/ReflectionSection.h"
#include "review/ReviewCards.h"
#include "review/SummaryView.h"
#include "review/SummaryViewModel.h"
#include "support/PaintCounter.h"

#include <QApplication>
#include <QJsonArray>
#include <QScrollArea>
#include <QScrollBar>

#include <QLabel>
#include <QPointer>
#include <algorithm>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

class PopoverReflection : public PopoverWorld {
protected:
    void SetUp() override {
        PopoverWorld::SetUp();
        // The back-end counts the day by its own clock: the test's day is today, mid-afternoon,
        // so the working day's end stays before the evening cut-off.
        clock->setWallClock(
            QDateTime(QDateTime::currentDateTimeUtc().date(), QTime(15, 0), QTimeZone::utc()));
        QFile file(QStringLiteral(KAVRI_FIXTURES_DIR "/end-of-day.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
        ASSERT_FALSE(backend.calendar().loadFixture(fixture, clock->now()));
        ASSERT_FALSE(backend.goals().loadFixture(fixture, clock->now()));
        ASSERT_FALSE(backend.review().loadFixture(fixture, clock->now()));
        ASSERT_FALSE(backend::loadWorkingHoursFixture(backend.state(), fixture, clock->now()));
    }

    static ReflectionReminderView* reflectionToast() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                if (auto* view = window->findChild<ReflectionReminderView*>())
                    return view;
        return nullptr;
    }
    static SummaryView* card(const MenuWrapperView* root) {
        return qobject_cast<SummaryView*>(root->summaryView());
    }
    // The card's variation: weekly once the last working day of the week is over.
    SummaryVariation variation() {
        return container.resolve<ActionWrapperViewModel>()->showSummaryView().variation;
    }
    // The back-end's totals in minutes for the variation: today's figures, or the week's from Monday.
    std::pair<qint64, qint64> expectedMinutes(SummaryVariation variation) {
        const QDate today = clock->now().toUTC().date();
        const QDate first =
            variation == SummaryVariation::daily ? today : today.addDays(1 - today.dayOfWeek());
        std::pair<qint64, qint64> total{0, 0};
        for (QDate day = first; day <= today; day = day.addDays(1))
            if (const auto figures = backend.review().figures(day.toString("yyyy-MM-dd"))) {
                total.first += figures->meetingMinutes;
                total.second += figures->focusMinutes;
            }
        return total;
    }
    // Signed in, the working day over: the menu opened with the day's card.
    MenuWrapperView* openTheEveningCard() {
        signIn();
        letTheMenuPrepare();
        clock->advance(std::chrono::minutes(3));
        return open();
    }
    // No working hours after today: the card is the week's on any day the test runs.
    void makeTodayTheWeeksLastWorkingDay() {
        static const char* const dayKeys[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
        QJsonObject hours =
            backend.state().profile().value("settings").toObject().value("workingHours").toObject();
        for (int day = clock->now().toUTC().date().dayOfWeek() + 1; day <= 7; ++day)
            hours.insert(QString::fromLatin1(dayKeys[day - 1]), QJsonObject{{"intervals", QJsonArray()}});
        backend.state().overrideSetting("workingHours", hours);
    }
    // An evening with a focus session ended while the menu was closed; the card as the day has it.
    void endAFocusSessionInTheEvening();
    // Requests for the day's figures so far.
    std::size_t asked() { return backend.requests().forPath("/me/stats/daily-summary").size(); }
    // The same once no more than `count` came within a moment.
    std::size_t settled(std::size_t count) {
        waitUntil([&] { return asked() > count; }, std::chrono::milliseconds(300));
        return asked();
    }
    bool confirmationShown(const MenuWrapperView* root) const {
        return qobject_cast<ReflectionJustSentView*>(root->actionCard()->card()) != nullptr;
    }
};

TEST_F(PopoverReflection, FromTheToastAtTheEndOfTheDayToTheStoredReflection) {
    signIn();
    const auto reminder = container.resolve<ReflectionReminding>();
    clock->runPending();
    waitUntil([] { return false; }, 50ms);
    letTheMenuPrepare();
    clock->advance(119s - StatusBarController::menuPreparationDelay);
    EXPECT_FALSE(reflectionToast()) << "not before the working day ends";
    clock->advance(1s);
    ASSERT_TRUE(waitUntil([] { return reflectionToast() != nullptr; })) << "the toast at 15:02";

    // Opened before answering: the day is over, so the daily card shows.
    MenuWrapperView* root = open();
    ASSERT_TRUE(card(root));
    EXPECT_EQ(card(root)->title()->text(), SummaryViewModel::summaryTitle(false, variation()));
    const QRect over(card(root)->mapTo(root, QPoint(0, 0)), card(root)->size());
    EXPECT_TRUE(over.contains(QRect(root->actionCard()->mapTo(root, QPoint(0, 0)), QSize(1, 1))))
        << "laid over the column from its top";
    EXPECT_LE(over.bottom(), root->footer()->mapTo(root, QPoint(0, 0)).y()) << "the footer stays free";
    EXPECT_FALSE(root->dayView()) << "the day the card covers is not built";
    QPointer<QWidget> shownCard = card(root);
    close();
    ASSERT_TRUE(shownCard) << "the closed menu keeps its card for the next opening";
    EXPECT_EQ(root->summaryView(), shownCard.data());

    reflectionToast()->reflectButton()->click();
    EXPECT_TRUE(reminder->reflecting());
    ASSERT_TRUE(waitUntil([&] { return isOpen(); })) << "Reflect opens the menu";
    root = qobject_cast<MenuWrapperView*>(statusBar->menuWrapperViewPopover()->content());
    ASSERT_TRUE(waitUntil([&] { return card(root) && card(root)->isVisible(); }));
    SummaryView* summary = card(root);
    EXPECT_EQ(summary->title()->text(), localized("summary_view_reflect_on_your_day"));
    const auto viewModel = container.resolve<SummaryViewModel>(variation());
    const auto expected = expectedMinutes(variation());
    const qint64 meetings = expected.first, focus = expected.second;
    EXPECT_GE(meetings, 45);
    ASSERT_TRUE(waitUntil([&] { return viewModel->totalMeetingDuration() == meetings * 60; }))
        << viewModel->totalMeetingDuration() << " s, not " << meetings << " min";
    EXPECT_EQ(viewModel->totalFocusDuration(), focus * 60);
    EXPECT_EQ(summary->meetingValue()->text(), viewModel->meetingDurationText());
    EXPECT_EQ(summary->focusValue()->text(), viewModel->focusDurationText());
    if (variation() == SummaryVariation::daily) {
        EXPECT_EQ(summary->meetingValue()->text(), "45m");
        EXPECT_EQ(summary->focusValue()->text(), "50m");
    }
    auto* goals = summary->findChild<GoalListSummaryView*>();
    ASSERT_TRUE(goals);
    ASSERT_TRUE(waitUntil([&] { return goals->rows().size() == 2; })) << goals->rows().size() << " goal rows";
    auto* firstGoal = qobject_cast<GoalView*>(goals->rows().at(0));
    ASSERT_TRUE(firstGoal) << "the goals panel's row";
    EXPECT_EQ(firstGoal->goal(), "Plan the quarterly report") << "open goals first";
    EXPECT_FALSE(firstGoal->focusButton() && firstGoal->focusButton()->isVisible());
    const auto goalWrites = [&] {
        const auto all = backend.requests().all();
        return std::count_if(all.begin(), all.end(), [](const auto& r) {
            return r.path.rfind("/me/goals/", 0) == 0 && r.method != "GET";
        });
    };
    const auto before = goalWrites();
    firstGoal->checkBox()->click();
    EXPECT_TRUE(waitUntil([&] { return goalWrites() > before; })) << "checked off from the review card";

    // Fetched, the box opens for writing and holds the keyboard: Reflect asked for it.
    ASSERT_TRUE(waitUntil([&] { return viewModel->reflectionInputState() == ReflectionInputState::editing; }))
        << "today's entry fetched";
    ReflectionSection* section = summary->reflectionSection();
    section->moodChecker()->button(Mood::neutral)->click();
    QTest::mouseClick(section->inputField(), Qt::LeftButton);
    ASSERT_TRUE(section->textField());
    EXPECT_TRUE(section->textField()->hasFocus());
    ASSERT_TRUE(waitUntil([&] { return section->inputBox()->height() == 104; })) << "the box grows first";
    QTest::keyClicks(section->textField(), "Wrote the plan; reviews tomorrow.");
    ASSERT_EQ(viewModel->reflectionInputState(), ReflectionInputState::editing);
    backend.requests().clear();
    section->sendButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !backend.requests().forPath("/me/daily-mood").empty(); }));
    ASSERT_TRUE(waitUntil([&] { return confirmationShown(root); })) << "the confirmation in the action card";
    const QString today = clock->now().date().toString("yyyy-MM-dd");
    const auto posted = backend.requests().forPath("/me/daily-mood").back();
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(posted.body)).object(),
              (QJsonObject{{"day", today},
                           {"mood", 0},
                           {"selectedMood", 2},
                           {"reflection", "Wrote the plan; reviews tomorrow."}}))
        << posted.body;
    EXPECT_FALSE(reminder->reflecting());
    EXPECT_TRUE(waitUntil([&] { return !root->summaryView(); })) << "the card leaves with the send";

    clock->advance(6s);
    EXPECT_TRUE(confirmationShown(root));
    clock->advance(1s);
    EXPECT_TRUE(waitUntil([&] { return !confirmationShown(root); })) << "gone after 7 s";

    // The day list now offers to edit, below today's rows; the popover shows no card any more.
    close();
    root = open();
    EXPECT_FALSE(root->summaryView());
    EXPECT_FALSE(root->dayView()->reflectCardAboveToday());
    EXPECT_EQ(root->dayView()->reflectCard()->texts(),
              (QStringList{localized("menu_daily_view_reflect_on_your_day_edit_desc"),
                           localized("menu_daily_view_reflect_on_your_day_edit_cta")}));
    root->dayView()->reflectCard()->button()->click();
    EXPECT_TRUE(logged("editReflectionClicked"));
    ASSERT_TRUE(waitUntil([&] { return card(root) != nullptr; })) << "editing brings the card back";
    ASSERT_TRUE(waitUntil([&] {
        return viewModel->reflectionInput() == "Wrote the plan; reviews tomorrow.";
    })) << "with today's stored reflection: "
        << viewModel->reflectionInput().toStdString();
}

// Each evening opening on the same day paints the card it kept (the week's card asks for its figures
// again); the next day's opening does not show yesterday's card, and a menu closed for a while
// holds none.
TEST_F(PopoverReflection, TheSameDaysOpeningsKeepTheCardAndRenewItsFigures) {
    signIn();
    clock->advance(3min);
    MenuWrapperView* root = open();
    ASSERT_TRUE(card(root));
    QPointer<QWidget> first = root->summaryView();
    // The variation is read at each count: the new day below may be the week's last working day.
    const auto figureRequests = [&] {
        return backend.requests()
            .forPath(variation() == SummaryVariation::daily ? "/me/stats/daily-summary"
                                                            : "/me/stats/weekly-summary")
            .size();
    };
    for (int opening = 0; opening < 3; ++opening) {
        const auto asked = figureRequests();
        close();
        root = open();
        EXPECT_EQ(root->summaryView(), first.data()) << "opening " << opening << " builds no new card";
        if (variation() == SummaryVariation::weekly) {
            EXPECT_TRUE(waitUntil([&] { return figureRequests() > asked; })) << "its figures asked for again";
        }
    }
    EXPECT_EQ(card(root)->title()->text(), SummaryViewModel::summaryTitle(false, variation()));
    for (const QPoint& at :
         {card(root)->geometry().center(), card(root)->geometry().bottomLeft() + QPoint(8, -8)}) {
        QWidget* hit = card(root)->parentWidget()->childAt(at);
        EXPECT_TRUE(hit == card(root) || card(root)->isAncestorOf(hit))
            << "the kept card lies over the column";
    }
    {
        // What the card covers is not painted at an opening, only the card.
        PaintCounter beneath(root->actionCard());
        PaintCounter over(card(root));
        menuWindow()->grab();
        EXPECT_GT(over.paints, 0);
        EXPECT_EQ(beneath.paints, 0) << "the action card under the card";
    }
    EXPECT_FALSE(root->dayView());
    const auto dayRequests = [&] { return backend.requests().forPath("/calendars/events").size(); };
    const auto fetched = dayRequests();
    pressKey("r");
    EXPECT_TRUE(waitUntil([&] { return dayRequests() > fetched; }))
        << "the day's refresh key works under the card";

    // Reflecting changes what the card is: a new one comes.
    close();
    container.resolve<ReflectionReminding>()->setReflecting(true);
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); })) << "built again while the menu is closed";
    QPointer<QWidget> reflecting = root->summaryView();
    ASSERT_TRUE(reflecting);
    root = open();
    EXPECT_EQ(root->summaryView(), reflecting.data());
    EXPECT_EQ(card(root)->title()->text(), localized("summary_view_reflect_on_your_day"));

    // A new day: the kept card is not the day's.
    close();
    clock->setWallClock(clock->now().addDays(1));
    root = open();
    EXPECT_NE(root->summaryView(), reflecting.data());
    EXPECT_TRUE(waitUntil([&] { return reflecting.isNull(); })) << "yesterday's card goes";

    // Most of the evening the menu is closed: the card is let go after a while, and the next
    // opening builds it again with its figures.
    QPointer<QWidget> kept = root->summaryView();
    ASSERT_TRUE(kept);
    close();
    clock->advance(MenuWrapperView::summaryKeptClosed - 1s);
    QApplication::processEvents();
    EXPECT_TRUE(kept) << "not within the minute";
    clock->advance(1s);
    EXPECT_TRUE(waitUntil([&] { return kept.isNull(); })) << "let go once the menu stayed closed";
    EXPECT_FALSE(root->summaryView());
    const auto asked = figureRequests();
    root = open();
    ASSERT_TRUE(card(root));
    EXPECT_TRUE(card(root)->isVisible());
    if (variation() == SummaryVariation::weekly) {
        EXPECT_TRUE(waitUntil([&] { return figureRequests() > asked; }));
    }
}

// The day's figures are held while the application holds the menu: an evening of openings, with
// the card kept or let go and built again, asks for them once; a new day once more. The footer's
// score and the daily card both show them.
TEST_F(PopoverReflection, EveningOpeningsAskForTheDaysFiguresOncePerDay) {
    MenuWrapperView* root = openTheEveningCard();
    ASSERT_TRUE(card(root)) << "the working day is over";
    ASSERT_TRUE(waitUntil([&] { return asked() >= 1; }));
    EXPECT_EQ(settled(1), 1u);
    for (int opening = 0; opening < 4; ++opening) {
        close();
        if (opening == 2) {
            QPointer<QWidget> kept = root->summaryView();
            clock->advance(MenuWrapperView::summaryKeptClosed);
            ASSERT_TRUE(waitUntil([&] { return kept.isNull(); })) << "the card let go";
        }
        root = open();
        ASSERT_TRUE(card(root));
    }
    EXPECT_EQ(settled(1), 1u) << "openings on the same day";

    close();
    clock->setWallClock(clock->now().addDays(1));
    root = open();
    ASSERT_TRUE(waitUntil([&] { return asked() >= 2; })) << "a new day";
    EXPECT_EQ(settled(2), 2u);
    close();
    open();
    EXPECT_EQ(settled(2), 2u);
}

// The day's figures stay as fetched until something the application saw moved them: openings while
// a focus session runs ask for nothing; the first opening after it ended asks once, and the card
// and the footer show what the back-end answers.
void PopoverReflection::endAFocusSessionInTheEvening() {
    MenuWrapperView* root = openTheEveningCard();
    ASSERT_TRUE(card(root)) << "the working day is over";
    ASSERT_TRUE(waitUntil([&] { return asked() >= 1; }));
    EXPECT_EQ(settled(1), 1u);
    close();

    const auto focus = container.resolve<FocusSessionRegistering>();
    bool started = false;
    focus->startFocusSession(QStringLiteral("Wrap up"), 25, makeFocusTimeFrames(1, 25, 0, false),
                             kavri::test::whenStarted([&] { started = true; }));
    ASSERT_TRUE(waitUntil([&] { return started; }));
    clock->advance(1min);
    root = open();
    EXPECT_EQ(settled(1), 1u) << "a running session moved nothing yet";
    close();

    // The back-end counts the session once it has ended.
    const QString day = clock->now().toUTC().date().toString(QStringLiteral("yyyy-MM-dd"));
    backend::DayFigures figures = backend.review().figures(day).value_or(backend::DayFigures{});
    figures.focusMinutes += 25;
    backend.review().setFigures(day, figures);
    bool ended = false;
    focus->endFocusSession(true, [&] { ended = true; }, {});
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_EQ(settled(1), 1u) << "nothing asked before the next opening";
    clock->advance(1min);

    root = open();
    ASSERT_TRUE(waitUntil([&] { return asked() >= 2; })) << "the session ended since the figures came";
    EXPECT_EQ(settled(2), 2u) << "asked once, by the card and the footer together";
    if (variation() == SummaryVariation::daily) {
        const auto viewModel = container.resolve<SummaryViewModel>(variation());
        EXPECT_TRUE(waitUntil([&] { return viewModel->totalFocusDuration() == figures.focusMinutes * 60.0; }))
            << viewModel->totalFocusDuration() << " s";
        ASSERT_TRUE(card(root));
        EXPECT_EQ(card(root)->focusValue()->text(), viewModel->focusDurationText());
    }
    close();
    open();
    EXPECT_EQ(settled(2), 2u) << "and then not again";
}

TEST_F(PopoverReflection, AnEndedFocusSessionHasTheEveningsFiguresAskedForOnceMore) {
    endAFocusSessionInTheEvening();
}

// The week's card shows the week's figures, but the footer still holds the day's: a session's end
// asks for them no sooner than the next opening, and once.
TEST_F(PopoverReflection, AnEndedFocusSessionOnTheWeeksLastDayKeepsTheWeeksCard) {
    makeTodayTheWeeksLastWorkingDay();
    endAFocusSessionInTheEvening();
    EXPECT_FALSE(backend.requests().forPath("/me/stats/weekly-summary").empty()) << "the week's card showed";
}

// A break on a desktop whose do-not-disturb hides our notice opens the menu instead: in the
// evening the summary card must not cover the running card that shows the break.
TEST_F(PopoverReflection, ABreakInTheEveningShowsTheRunningCardNotTheSummary) {
    signIn();
    clock->advance(3min);
    MenuWrapperView* root = open();
    ASSERT_TRUE(card(root)) << "the working day is over";
    close();

    // One minute of focus, then a minute's break.
    const auto focus = container.resolve<FocusSessionRegistering>();
    bool started = false;
    focus->startFocusSession(QStringLiteral("Wrap up"), 2, makeFocusTimeFrames(1, 1, 1, true),
                             kavri::test::whenStarted([&] { started = true; }));
    ASSERT_TRUE(waitUntil([&] { return started; }));
    for (int i = 0; i < 61; ++i)
        clock->advance(1s);
    clock->runPending();
    ASSERT_TRUE(waitUntil([&] { return focus->isBreakActive().value(); }));
    root = open();
    EXPECT_FALSE(root->summaryView()) << "the break, not the day's summary";
    EXPECT_TRUE(waitUntil([&] { return root->actionCard()->findChild<FocusActionView*>() != nullptr; }))
        << "the running card, with the break's time and its skip";

    // The break over, the summary is back.
    for (int i = 0; i < 60; ++i)
        clock->advance(1s);
    ASSERT_TRUE(waitUntil([&] { return !focus->isBreakActive().value(); }));
    EXPECT_TRUE(waitUntil([&] { return card(root) != nullptr; }));
}

TEST_F(PopoverReflection, ClosingTheCardFadesItAndItStaysAwayForTheDay) {
    signIn();
    clock->advance(3min);
    MenuWrapperView* root = open();
    ASSERT_TRUE(card(root));
    QPointer<QWidget> first = root->summaryView();
    card(root)->closeButton()->click();
    EXPECT_FALSE(root->summaryView()) << "the rule fails at once";
    ASSERT_TRUE(first) << "the old card fades before it goes";
    EXPECT_TRUE(first->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The day is built beneath it as it fades, the reflect card above today's rows.
    ASSERT_TRUE(root->dayView());
    const QObjectList siblings = first->parentWidget()->children();
    EXPECT_GT(siblings.indexOf(first), siblings.indexOf(root->dayView())) << "the card fades over the day";
    EXPECT_TRUE(root->dayView()->reflectCardAboveToday());
    EXPECT_EQ(root->dayView()->reflectCard()->texts().last(),
              localized("menu_daily_view_reflect_on_your_day_end_of_day_cta"));
    EXPECT_TRUE(waitUntil([&] { return !first; }));

    close();
    root = open();
    EXPECT_FALSE(root->summaryView()) << "closed today";
    root->dayView()->reflectCard()->button()->click();
    EXPECT_TRUE(logged("reflectOnYourDayClicked"));
    ASSERT_TRUE(card(root)) << "choosing to reflect brings it back";
    EXPECT_EQ(card(root)->title()->text(), localized("summary_view_reflect_on_your_day"));
}

// The evening menu that opens by itself (as after a sign-in) strikes the done goal through, and
// so does every later opening of the menu that keeps the card.
TEST_F(PopoverReflection, TheDoneGoalIsStruckInEveryOpening) {
    signIn();
    clock->advance(3min);
    const auto doneRow = [&](MenuWrapperView* root) -> GoalView* {
        if (SummaryView* summary = card(root))
            for (auto* row : summary->goalList()->findChildren<GoalView*>())
                if (row->isVisible() && row->viewModel().goalData().isCompleted.value_or(false))
                    return row;
        return nullptr;
    };
    // The bar crosses the text in an animation once the row shows, and stays; a busy machine
    // lags the animation, so the wait is for the bar, bounded.
    const auto struck = [&](MenuWrapperView* root) {
        return waitUntil(
            [&] {
                GoalView* row = doneRow(root);
                return row && row->strike()->fraction() == 1;
            },
            10s);
    };
    statusBar->showMenu();
    auto* root = qobject_cast<MenuWrapperView*>(statusBar->menuWrapperViewPopover()->content());
    ASSERT_TRUE(root);
    ASSERT_TRUE(waitUntil([&] { return card(root) && card(root)->isVisible(); }));
    EXPECT_TRUE(struck(root)) << "the menu that opened by itself";
    for (int opening = 2; opening <= 3; ++opening) {
        close();
        root = open();
        EXPECT_TRUE(struck(root)) << "opening " << opening;
    }
}

// Goals longer than the card is wide are cut with an ellipsis in their row; the list never
// scrolls sideways.
TEST_F(PopoverReflection, LongGoalsAreElidedAndTheGoalListNeverScrollsSideways) {
    const QString today = clock->now().toUTC().date().toString(Qt::ISODate);
    const QString medium = "Prepare the onboarding deck for Q3";
    const QString longer = "Write down every open question of the importer review for the whole team";
    backend.goals().setGoals(QJsonArray{QJsonObject{{"id", "g1"}, {"day", today}, {"goal", medium}},
                                        QJsonObject{{"id", "g2"}, {"day", today}, {"goal", longer}},
                                        QJsonObject{{"id", "g3"}, {"day", today}, {"goal", "Ship it"}}});
    signIn();
    clock->advance(3min);
    MenuWrapperView* root = open();
    ASSERT_TRUE(card(root));
    GoalListSummaryView* goals = card(root)->goalList();
    ASSERT_TRUE(waitUntil([&] { return goals->rows().size() == 3; }));
    QApplication::processEvents();
    auto* scroll = goals->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    for (QWidget* row : goals->rows()) {
        auto* goal = qobject_cast<GoalView*>(row);
        ASSERT_TRUE(goal);
        const QRect shown(goal->goalText()->mapTo(scroll->viewport(), QPoint(0, 0)),
                          goal->goalText()->size());
        EXPECT_LE(shown.right(), scroll->viewport()->width()) << goal->goal().toStdString();
        const QString text = goal->goalText()->text();
        EXPECT_TRUE(text == goal->goal() || text.endsWith(QChar(0x2026))) << text.toStdString();
        EXPECT_LE(goal->goalText()->fontMetrics().horizontalAdvance(text), goal->goalText()->width())
            << text.toStdString();
    }
    EXPECT_EQ(qobject_cast<GoalView*>(goals->rows().at(0))->goalText()->text(), medium)
        << "the card has room for a goal of this length";
    EXPECT_EQ(qobject_cast<GoalView*>(goals->rows().at(2))->goalText()->text(), "Ship it");
}

// In the evening the card lies over the day list and its note: a failed refresh is said on the
// card while the day shown (and the status item's meeting) is the one kept from before it.
TEST_F(PopoverReflection, AFailedRefreshIsSaidOnTheEveningCard) {
    signIn();
    clock->advance(3min);
    MenuWrapperView* root = open();
    ASSERT_TRUE(card(root));
    QWidget* note = card(root)->refreshFailedNote();
    EXPECT_FALSE(note->isVisible());
    const auto events = container.resolve<EventsAggregating>();
    const auto failedFetches = [&] { return backend.requests().forPath("/calendars/events").size(); };
    const auto before = failedFetches();
    backend.respondNext(1, 503, {}, "/calendars/events");
    events->refreshEvents(true, false);
    ASSERT_TRUE(waitUntil([&] { return note->isVisible(); })) << "the refresh failed";
    EXPECT_EQ(failedFetches(), before + 1);
    EXPECT_EQ(qobject_cast<TextLine*>(note)->text(), localized("menu_daily_view_refresh_failed"));
    const QRect shown(note->mapTo(root, QPoint(0, 0)), note->size());
    EXPECT_TRUE(QRect(QPoint(0, 0), root->size()).contains(shown)) << "on the menu, not under the card";

    // The next refresh that comes through takes it away.
    events->refreshEvents(true, false);
    EXPECT_TRUE(waitUntil([&] { return !note->isVisible(); }));
}

// The menu at the end of the day with the summary card over it, in both schemes: run with
// KAVRI_SCREENSHOT_DIR set (skipped otherwise), on the test X display when there is one.
TEST_F(PopoverReflection, PicturesOfTheCardOverTheMenu) {
    const QString directory = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR");
    if (directory.isEmpty())
        GTEST_SKIP() << "set KAVRI_SCREENSHOT_DIR to take the pictures";
    signIn();
    clock->advance(3min);
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        setApplicationColorScheme(scheme);
        MenuWrapperView* root = open();
        ASSERT_TRUE(card(root));
        const auto viewModel = container.resolve<SummaryViewModel>(variation());
        waitUntil([&] { return viewModel->totalMeetingDuration() > 0; });
        waitUntil([] { return false; }, 300ms);
        const QString name = scheme == ColorScheme::light ? "light" : "dark";
        EXPECT_TRUE(menuWindow()->grab().save(directory + "/popover-summary-" + name + ".png"));
        close();
    }
    setApplicationColorScheme(ColorScheme::light);
}

} // namespace
