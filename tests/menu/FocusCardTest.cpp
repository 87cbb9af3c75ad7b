// The running-session card over the real running-session model and a scripted session owner:
// which controls show, what P and E do, goal editing, the badge, and the tour's third step.

#include "FocusPanelDoubles.h"
#include "core/Localization.h"
#include "design/buttons/StyledButton.h"
#include "design/tokens/ColorScheme.h"
#include "design/tokens/NamedColor.h"
#include "menu/focus/FocusActionView.h"
#include "menu/focus/FocusTourSessionRule.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/ColorContrast.h"
#include "support/CoreDoubles.h"
#include "support/ManualClock.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavri;

namespace {

// The menu's width less its column's margins.
constexpr int menuCardWidth = 392 - 2 * 24;

// Integration states that a test sets directly. Nothing is signalled when a field changes, so the
// card sees a new value only when it asks again.
class SettableIntegrations final : public IntegrationStatusReading {
public:
    std::optional<FocusIntegrationToolStatus> slack, google;
    bool subscribeAgain = false;
    std::optional<FocusIntegrationToolStatus> slackIntegrationToolStatus() const override { return slack; }
    std::optional<FocusIntegrationToolStatus> googleIntegrationToolStatus() const override { return google; }
    bool showErrorToolTip() const override {
        // A tool without a status is no error; only a present status with success false counts.
        // With slack empty and google failed the answer is true, with both empty it is false.
        return (slack && !slack->success) || (google && !google->success);
    }
    bool shouldSubscribeAgain() const override { return subscribeAgain; }
};

// The length covers the whole session, breaks included. A goal of nullopt and an empty goal stay
// distinct, which the goal-committing test relies on. Id and start time are the same for every
// session made here.
ProfileActiveFocusSession sessionOf(qint64 seconds, std::optional<QString> goal) {
    ProfileActiveFocusSession s;
    s.id = QStringLiteral("fs_1");
    s.startTime = QStringLiteral("2026-03-10T09:00:00.000Z");
    s.durationInSeconds = seconds;
    s.goal = std::move(goal);
    return s;
}

// Puts the real view model and view on a scripted repository and a manual clock, so a test decides
// when time passes and when an answer comes. The doubles are initialised before the constructor
// body uses them, and the view, declared last, is destroyed before the model it shows.
class FocusCardTest : public ::testing::Test {
protected:
    FocusCardTest() {
        // Comes before the model and view are built, so that they find the in-memory store and not
        // the machine's own settings.
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        setAnalyticsClients({analytics, nullptr, nullptr, nullptr});
        model = std::make_shared<FocusActionViewModel>(
            FocusActionViewModel::Dependencies{repository, nullptr, nullptr, nullptr, nullptr, clock, [] {}});
        view = std::make_unique<FocusActionView>(
            FocusActionView::Dependencies{model, repository, integrations, nullptr}, QColor(Qt::red));
        view->resize(360, 56);
    }
    // The analytics clients are set for the whole process, so they are cleared here and later
    // tests do not log into this fixture's recorder.
    ~FocusCardTest() override { setAnalyticsClients({}); }

    // A session of `cycles` 25/5 cycles with `remaining` seconds left.
    void run(int cycles, qint64 remaining, std::optional<QString> goal = QStringLiteral("Report")) {
        // Frames and session are in place before the tick that positions the card in them. A cycle
        // is 25 + 5 minutes, 1800 s. Of two cycles, 3600 s, 3000 left is 600 s into the first
        // focus, and 2000 left is 1600 s in, 100 s into the first break. Of one cycle, 250 left is
        // 50 s into the last break.
        repository->setFrames(makeFocusTimeFrames(cycles, 25, 5, true));
        repository->setSession(sessionOf(cycles * 1800, std::move(goal)));
        repository->tick(remaining);
        clock->runPending();
    }
    // The visible label that reads `text`, if any.
    QLabel* shownLabel(const QString& text) const {
        // Qt calls a label visible only when its window is shown too, so a test must show the view
        // before this can find anything.
        for (QLabel* label : view->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == text)
                return label;
        return nullptr;
    }
    QStringList loggedNames() const {
        QStringList names;
        // Each entry is the event's name, a space and its userAction, so one comparison covers
        // what was logged, how it was triggered and in which order.
        for (const auto& e : analytics->events)
            names << e.name + QLatin1Char(' ') + e.properties.value(QStringLiteral("userAction"));
        return names;
    }

    std::shared_ptr<test::ScriptedFocusRepository> repository =
        std::make_shared<test::ScriptedFocusRepository>();
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    std::shared_ptr<SettableIntegrations> integrations = std::make_shared<SettableIntegrations>();
    std::shared_ptr<test::RecordingAnalyticsDestination> analytics =
        std::make_shared<test::RecordingAnalyticsDestination>();
    std::shared_ptr<FocusActionViewModel> model;
    std::unique_ptr<FocusActionView> view;
};

TEST_F(FocusCardTest, KeysActByTheFrameTheSessionIsIn) {
    struct Case {
        const char* name;
        int cycles;
        qint64 remaining;
        bool paused;
        FocusActionView::Controls controls;
        QStringList calls; // after P, then E
    };
    using C = FocusActionView::Controls;
    // A pause reaches the owner as an end as well, told apart by the digit: "end 0" comes from P
    // and "end 1" from E. In a break between focus frames neither key does anything; in the last
    // break only E does.
    const Case cases[] = {
        {"focus", 2, 3000, false, C::pauseAndStop, {"end 0", "end 1"}},
        {"paused", 2, 3000, true, C::pauseAndStop, {"resume", "end 1"}},
        {"a break before more focus", 2, 2000, false, C::skipBreak, {}},
        {"the last break ends focus", 1, 250, false, C::endFocus, {"end 1"}},
    };
    for (const Case& c : cases) {
        repository->calls.clear();
        // The repository is shared by all cases, so the pause state is set each time and does not
        // carry over from the case before.
        repository->setPaused(c.paused);
        run(c.cycles, c.remaining);
        EXPECT_EQ(view->controls(), c.controls) << c.name;
        view->pressPauseOrResume(QStringLiteral("keyPressed"));
        view->pressStopOrEndFocus(QStringLiteral("keyPressed"));
        EXPECT_EQ(repository->calls, c.calls) << c.name;
    }
    // The events are not cleared between cases, so this list spans all four: two from focus, two
    // from paused, none from the skippable break and one, under its own name, from the last break.
    EXPECT_EQ(loggedNames(),
              (QStringList{"FocusActionViewPauseClicked keyPressed", "FocusActionViewStopClicked keyPressed",
                           "FocusActionViewResumeClicked keyPressed", "FocusActionViewStopClicked keyPressed",
                           "FocusBreakTimerEndFocusClicked keyPressed"}));
}

TEST_F(FocusCardTest, RealKeyPressesReachTheCard) {
    run(2, 3000);
    view->show();
    QApplication::setActiveWindow(view.get());
    // Qt gives a field the keyboard focus only in an active window, which the goal field needs
    // further down.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get(), 2000));
    QTest::keyClick(view.get(), Qt::Key_P);
    QTest::keyClick(view.get(), Qt::Key_E);
    EXPECT_EQ(repository->calls, (QStringList{"end 0", "end 1"}));

    model->setEditMode(FocusActionViewModel::FocusGoalEditMode::editing);
    view->goalField()->setFocus();
    QTest::keyClick(view->goalField(), Qt::Key_P);
    // The two calls are the earlier P and E; the P typed into the field must not add a third.
    EXPECT_EQ(repository->calls.size(), 2) << "a letter typed in the goal field is text";
}

TEST_F(FocusCardTest, AStopOrPauseThatFailedIsToldWhileTheSessionRunsOn) {
    run(2, 3000);
    view->show();
    struct Case {
        const char* name;
        std::function<void()> press;
        QString told;
    };
    const Case cases[] = {
        {"stop", [&] { view->pressStopOrEndFocus(QStringLiteral("click")); },
         localized(QStringLiteral("focus_action_view_stop_failed"))},
        {"pause", [&] { view->pressPauseOrResume(QStringLiteral("click")); },
         localized(QStringLiteral("focus_action_view_pause_failed"))},
    };
    for (const Case& c : cases) {
        c.press();
        // Stop and pause both go out as an end, so the same failure answers either press.
        repository->failEnd();
        EXPECT_EQ(model->actionError(), c.told) << c.name;
        EXPECT_TRUE(shownLabel(c.told)) << c.name;
        EXPECT_EQ(view->controls(), FocusActionView::Controls::pauseAndStop) << c.name;
        EXPECT_TRUE(model->focusSession().has_value()) << c.name;
    }
    // The next attempt takes the notice away.
    view->pressStopOrEndFocus(QStringLiteral("click"));
    // No answer has been given to this press, so it is the press itself that removes the notice
    // and not its outcome.
    EXPECT_TRUE(model->actionError().isEmpty());
    for (const Case& c : cases)
        EXPECT_FALSE(shownLabel(c.told)) << c.name;
}

// Every notice the caption can tell takes its place beside the badge, left of the timer and its
// buttons: at the width the menu gives the card it is read whole, in both schemes, also beside an
// hour-long timer or "End focus", and leaves the goal its line.
TEST_F(FocusCardTest, EveryNoticeIsReadWholeAtTheMenusWidth) {
    // The menu's width comes to 344, narrower than the 360 the fixture sets, so the texts have
    // less room here than in the other tests.
    view->resize(menuCardWidth, 56);
    struct Notice {
        const char* key;
        bool paused;
        std::function<void()> tell;
    };
    // Each notice is brought about by its own course of events: a failed end for stop and pause, a
    // failed resume from a paused session, and for the unconfirmed start a state set on the owner
    // without any press.
    const Notice notices[] = {
        {"focus_action_view_stop_failed", false,
         [&] {
             view->pressStopOrEndFocus(QStringLiteral("click"));
             repository->failEnd();
         }},
        {"focus_action_view_pause_failed", false,
         [&] {
             view->pressPauseOrResume(QStringLiteral("click"));
             repository->failEnd();
         }},
        {"focus_action_view_resume_failed", true,
         [&] {
             view->pressPauseOrResume(QStringLiteral("click"));
             repository->resumeOutcome(FocusStartOutcome::failed);
         }},
        {"menu_focus_view_start_unconfirmed", true,
         [&] { repository->setStartState(FocusStartState::unanswered); }},
    };
    struct Layout {
        const char* name;
        int cycles;
        qint64 remaining;
        bool badge;
    };
    // Four cycles last 7200 s, so 7000 left is still focus, with 1 h 56 min 40 s to go. One cycle
    // with 250 left is in the last break, where the "End focus" button takes its room.
    const Layout layouts[] = {
        {"a 50-minute session", 2, 3000, false},
        {"two hours left, the badge", 4, 7000, true},
        {"End focus in the last break, the badge", 1, 250, true},
    };
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        setApplicationColorScheme(scheme);
        for (const Notice& notice : notices) {
            for (const Layout& layout : layouts) {
                if (notice.paused && layout.cycles == 1)
                    continue; // the last break has no pause
                SCOPED_TRACE(std::string(notice.key) + ", " + layout.name +
                             (scheme == ColorScheme::dark ? ", dark" : ", light"));
                // A status with success false brings up the badge; nullopt takes away the one a
                // previous layout left.
                integrations->slack =
                    layout.badge ? std::optional(FocusIntegrationToolStatus{false, {}, {}}) : std::nullopt;
                // The unconfirmed-start notice leaves its state on the shared repository, so it is
                // cleared before the next round is set up.
                repository->setStartState(FocusStartState::none);
                repository->setPaused(notice.paused);
                run(layout.cycles, layout.remaining);
                view->show();
                notice.tell();
                // The layouts take the new texts, the inner ones first.
                for (int pass = 0; pass < 3; ++pass)
                    QCoreApplication::processEvents();
                const QString told = localized(QString::fromLatin1(notice.key));
                // The model is checked before the label, so a notice that never arose is told
                // apart from one that was not drawn.
                ASSERT_EQ(model->actionError(), told);
                QLabel* shown = shownLabel(told);
                ASSERT_TRUE(shown);
                // A wrapping label is whole when its height holds all its lines at the present
                // width; a single-line label is whole when its width holds the text.
                const bool whole = shown->wordWrap()
                                       ? shown->heightForWidth(shown->width()) <= shown->height()
                                       : shown->sizeHint().width() <= shown->width();
                EXPECT_TRUE(whole) << "cut";
                // The label may sit inside nested widgets, so its place is mapped to the card's
                // coordinates before it is compared with the timer and the goal.
                const QRect place(shown->mapTo(view.get(), QPoint(0, 0)), shown->size());
                EXPECT_TRUE(view->rect().contains(place)) << "inside the card";
                // QRect's right edge is the last pixel inside, x + width - 1. A label at 10 with
                // width 100 ends at 109, so a timer starting at 110 passes and one at 109 does
                // not.
                EXPECT_LT(place.right(), view->timerLabel()->mapTo(view.get(), QPoint(0, 0)).x())
                    << "under the timer";
                QLabel* goal = view->titleLabel();
                EXPECT_TRUE(goal->isVisible());
                EXPECT_FALSE(place.intersects(QRect(goal->mapTo(view.get(), QPoint(0, 0)), goal->size())))
                    << "over the goal";
                // The picture's name carries the indexes of notice and layout, taken from their
                // addresses in the arrays; this works because both loops bind by reference.
                test::saveWindowPicture(view.get(), QStringLiteral("focus-card-notice-%1-%2-%3")
                                                        .arg(&notice - notices)
                                                        .arg(&layout - layouts)
                                                        .arg(scheme == ColorScheme::dark ? "dark" : "light"));
                // Hidden again so that the next round is set up off screen and then shown, as this
                // one was.
                view->hide();
            }
        }
    }
    // The scheme belongs to the application, not to the view, so it is put back for the tests that
    // follow.
    setApplicationColorScheme(ColorScheme::light);
}

TEST_F(FocusCardTest, TheTimerFollowsEachTickAndABreakChangesTheCard) {
    run(2, 3000);
    EXPECT_EQ(view->timerLabel()->text(), "50:00");
    repository->tick(2999);
    clock->runPending();
    EXPECT_EQ(view->timerLabel()->text(), "49:59");
    // The session's goal is plain "Report"; the umbrella in front is added by the model, which
    // keeps the variation selector that the view leaves out.
    EXPECT_EQ(model->focusGoal(), QString::fromUtf8("\u2602\uFE0F Report"));
    EXPECT_EQ(view->titleLabel()->text(), QString::fromUtf8("\u2602 Report"))
        << "drawn without the variation selector, which has no glyph in our faces";
    // 1950 left of 3600 is 1650 s in, 150 s past the start of the break at 1500. The break lasts
    // 300 s, so 150 s remain and the card reads 02:30, although the whole session still has 32:30.
    repository->tick(1950); // halfway through the first break
    clock->runPending();
    EXPECT_EQ(view->titleLabel()->text(), "Break time");
    EXPECT_EQ(view->timerLabel()->text(), "02:30") << "the break's own time";
}

// Each control takes clicks and keys exactly while the session's owner takes its act, and a
// control it would not take is disabled; the others stay as they are.
TEST_F(FocusCardTest, WhatTheOwnerWouldNotTakeIsDisabledAndDoesNothing) {
    struct Case {
        const char* name;
        // The first five flags stand in order for stop or end, pause, resume, goal editing and
        // skipping a break. In the last cases the sixth turns off a repeated pause, and the
        // seventh turns off both pause and stop while a stop is on its way.
        FocusSessionActs acts;
        int cycles;
        qint64 remaining;
        bool paused;
        std::function<void()> press;
        std::function<QWidget*(const FocusActionView&)> control;
    };
    // Returns a finder, not the widget, so that the search runs inside the loop. It keeps only the
    // pointer to the name, which holds because the names are string literals.
    const auto named = [](const char* name) -> std::function<QWidget*(const FocusActionView&)> {
        return [name](const FocusActionView& card) -> QWidget* {
            return card.findChild<QWidget*>(QString::fromLatin1(name));
        };
    };
    const Case cases[] = {
        {"pause",
         {true, false, true, true, true},
         2,
         3000,
         false,
         [&] { view->pressPauseOrResume(QStringLiteral("click")); },
         named("pauseFocusButton")},
        {"resume",
         {true, true, false, true, true},
         2,
         3000,
         true,
         [&] { view->pressPauseOrResume(QStringLiteral("keyPressed")); },
         named("startButton")},
        {"stop",
         {false, true, true, true, true},
         2,
         3000,
         false,
         [&] { view->pressStopOrEndFocus(QStringLiteral("keyPressed")); },
         named("stopFocusButton")},
        {"end focus in the last break",
         {false, true, true, true, true},
         1,
         250,
         false,
         [&] { view->pressStopOrEndFocus(QStringLiteral("click")); },
         [](const FocusActionView& card) -> QWidget* {
             // This button is found by its localized text, so the lookup follows the current
             // language's wording.
             for (auto* button : card.findChildren<StyledButton*>())
                 if (button->text() == localized(QStringLiteral("focus_action_view_end_focus")))
                     return button;
             return nullptr;
         }},
        {"skip a break",
         {true, true, true, true, false},
         2,
         2000,
         false,
         [&] { view->pressSkipBreak(); },
         [](const FocusActionView& card) -> QWidget* {
             for (auto* button : card.findChildren<StyledButton*>())
                 if (button->text() == localized(QStringLiteral("focus_action_view_skip_focus")))
                     return button;
             return nullptr;
         }},
        {"edit the goal",
         {true, true, true, false, true},
         2,
         3000,
         false,
         [&] { view->pressEdit(); },
         [](const FocusActionView& card) -> QWidget* { return card.goalField(); }},
        // Taken by the owner, as they would join the end on its way: the control shows that end
        // going instead.
        {"a second pause while the pause is on its way",
         {true, true, true, true, true, false, true},
         2,
         3000,
         false,
         [&] { view->pressPauseOrResume(QStringLiteral("keyPressed")); },
         named("pauseFocusButton")},
        {"a second stop while the stop is on its way",
         {true, true, true, true, true, true, false},
         2,
         3000,
         false,
         [&] { view->pressStopOrEndFocus(QStringLiteral("click")); },
         named("stopFocusButton")},
        {"a pause while the stop is on its way",
         {true, true, true, true, true, true, false},
         2,
         3000,
         false,
         [&] { view->pressPauseOrResume(QStringLiteral("click")); },
         named("pauseFocusButton")},
    };
    view->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records are emptied before the session is set up, so the checks for emptiness cover
        // the set-up as well as the press.
        repository->calls.clear();
        analytics->events.clear();
        repository->setPaused(c.paused);
        run(c.cycles, c.remaining);
        // The acts are given after run has put the session in place, so the card must take them up
        // while the session is already showing.
        repository->setActs(c.acts);
        QWidget* control = c.control(*view);
        ASSERT_TRUE(control);
        EXPECT_FALSE(control->isEnabled());
        c.press();
        EXPECT_TRUE(repository->calls.isEmpty());
        EXPECT_TRUE(analytics->events.empty());
        // This matters for the goal case, where an accepted press would leave no call behind but
        // would open the editor.
        EXPECT_EQ(model->editMode(), FocusActionViewModel::FocusGoalEditMode::idle);
        // No new run follows: the same control comes back as soon as the owner takes its act
        // again. The two flags left out fall back to their defaults.
        repository->setActs({true, true, true, true, true});
        EXPECT_TRUE(control->isEnabled());
    }
}

TEST_F(FocusCardTest, CommittingTheGoalSendsOnlyAChange) {
    struct Case {
        std::optional<QString> sessionGoal;
        QString typed;
        bool sends;
    };
    // The last case sets a missing goal apart from an empty one: committing empty text over no
    // goal is a change and is sent, while empty over empty is not.
    for (const Case& c : {Case{QStringLiteral("Report"), QStringLiteral("Report"), false},
                          Case{QStringLiteral(""), QStringLiteral(""), false},
                          Case{QStringLiteral("Report"), QStringLiteral("Slides"), true},
                          Case{std::nullopt, QStringLiteral(""), true}}) {
        repository->calls.clear();
        run(1, 1500, c.sessionGoal);
        view->pressEdit();
        // The text goes in through the model rather than by typing, after pressEdit has opened the
        // editor and before the commit reads it.
        model->setFocusGoalString(c.typed);
        view->commitGoal();
        // The whole entry must match, so for empty text the expected call is "goal " with its
        // trailing space.
        EXPECT_EQ(repository->calls.contains(QStringLiteral("goal ") + c.typed), c.sends)
            << c.sessionGoal.value_or("<none>").toStdString() << " / " << c.typed.toStdString();
    }
}

TEST_F(FocusCardTest, HoverAndBreakFillRules) {
    using H = FocusActionView::Hover;
    // The arguments are the hover states of pause, resume and end, in that order; the first true
    // one wins.
    EXPECT_EQ(FocusActionView::chosenHover(true, true, true), H::pause);
    EXPECT_EQ(FocusActionView::chosenHover(false, true, true), H::resume);
    EXPECT_EQ(FocusActionView::chosenHover(false, false, true), H::end);
    EXPECT_EQ(FocusActionView::chosenHover(false, false, false), H::none);

    run(2, 3000);
    view->show();
    auto* pause = view->findChild<StyledButton*>(QStringLiteral("pauseFocusButton"));
    auto* stop = view->findChild<StyledButton*>(QStringLiteral("stopFocusButton"));
    ASSERT_TRUE(pause && stop && pause->isVisible());
    // The controls are images: white on a purple circle, no text character.
    for (auto* control : {pause, stop}) {
        EXPECT_TRUE(control->text().isEmpty());
        const QImage image = control->grab().toImage();
        // Sampled 6 pixels left of the centre, the colour is that of the circle beside the symbol;
        // at 2 pixels left it falls on the symbol itself, where a lightness above 200 of 255
        // passes as white.
        EXPECT_EQ(image.pixelColor(image.width() / 2 - 6, image.height() / 2).rgb(),
                  namedColor(NamedColor::brandPrimaryPurple, view.get()).rgb())
            << "purple around the symbol";
        EXPECT_GT(image.pixelColor(image.width() / 2 - 2, image.height() / 2).lightness(), 200)
            << "a white symbol";
    }
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QEvent leave(QEvent::Leave);
    // Enter and leave are sent by hand, so the real pointer plays no part. The stop button gets no
    // leave before pause is entered, which leaves both hovered and makes the precedence decide.
    QApplication::sendEvent(stop, &enter);
    EXPECT_EQ(view->shownHover(), H::end);
    QApplication::sendEvent(pause, &enter);
    EXPECT_EQ(view->shownHover(), H::pause) << "pause wins over end";
    QApplication::sendEvent(pause, &leave);
    QApplication::sendEvent(stop, &leave);
    EXPECT_EQ(view->shownHover(), H::none);

    run(1, 150); // half the break spent
    // The break lasts 300 s and 150 are left, so half of the 360 is filled: 180.
    EXPECT_EQ(view->breakFillWidth(360), 180);
    repository->setPaused(true);
    view->hoverTitle(true);
    EXPECT_EQ(model->editMode(), FocusActionViewModel::FocusGoalEditMode::idle) << "paused: no edit button";
}

TEST_F(FocusCardTest, BadgeShowsForAConflictOrAFailedIntegration) {
    run(2, 3000);
    EXPECT_FALSE(view->showsBadge());
    // Neither a tick nor a signal follows this change, so showsBadge has to read the status at the
    // moment it is asked.
    integrations->google = FocusIntegrationToolStatus{false, std::nullopt, 132};
    EXPECT_TRUE(view->showsBadge());
    view->toggleBadge();
    EXPECT_TRUE(model->isErrorToolTipShown());
    view->toggleBadge();
    EXPECT_FALSE(model->isErrorToolTipShown());
}

// Switched while the card shows, its texts take the new scheme's colours and read on the card.
TEST_F(FocusCardTest, TextsFollowASchemeChangeWhileShown) {
    run(2, 3000);
    view->show();
    QLabel* caption = nullptr;
    // The caption is looked up by its text among all labels, and the check after the loop stops
    // the test if the wording no longer matches.
    for (auto* label : view->findChildren<QLabel*>())
        if (label->text() == "Focus Time")
            caption = label;
    ASSERT_TRUE(caption);
    // Going to dark and then back to light makes the texts follow a switch in both directions on
    // the same shown view.
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        setApplicationColorScheme(scheme);
        QCoreApplication::processEvents(); // the application palette's change is posted
        test::saveWindowPicture(
            view.get(),
            QStringLiteral("focus-card-switched-%1").arg(scheme == ColorScheme::dark ? "dark" : "light"));
        for (const QLabel* label : {caption, view->timerLabel(), view->titleLabel()})
            EXPECT_GE(test::drawnContrast(label, QPoint(0, 0)), 4.5)
                << label->text().toStdString()
                << (scheme == ColorScheme::dark ? " in the dark" : " in the light");
    }
}

// Hands out its own subject by reference, so a value the test sends to step reaches whoever
// observes showThirdStep.
class TourSteps final : public FocusTourStepObservable {
public:
    const CurrentValueSubject<bool>& showThirdStep() const override { return step; }
    CurrentValueSubject<bool> step{false};
};

TEST(FocusTourSessionRuleTest, EndsOnlyTheSessionTheTourStarted) {
    struct Case {
        const char* name;
        bool runningBeforeStep;
        bool startedDuringStep;
        QStringList calls;
    };
    // What counts is whether a session was already there when the step opened. One that appears
    // between true and false is the tour's and is ended with "end 1", the same call a stop makes;
    // one from before is left alone.
    const Case cases[] = {
        {"the tour's session ends as completed", false, true, {"end 1"}},
        {"the user's own session keeps running", true, false, {}},
        {"nothing started, nothing to end", false, false, {}},
    };
    for (const Case& c : cases) {
        auto repository = std::make_shared<test::ScriptedFocusRepository>();
        auto tour = std::make_shared<TourSteps>();
        // Made anew for each case and before the step opens, so the rule sees the whole step and
        // remembers nothing of the previous case.
        FocusTourSessionRule rule(tour, repository);
        if (c.runningBeforeStep)
            repository->setSession(sessionOf(1800, QStringLiteral("Mine")));
        tour->step.send(true);
        if (c.startedDuringStep)
            repository->setSession(sessionOf(1800, QStringLiteral("Tour")));
        tour->step.send(false);
        EXPECT_EQ(repository->calls, c.calls) << c.name;
    }
}

} // namespace
