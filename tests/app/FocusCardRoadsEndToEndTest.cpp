// The running card's buttons against the local back-end while a write is on its way: a click the
// session's owner takes goes through, one it would not take is disabled and drawn so.

#include "FocusCardOnLocalBackend.h"
#include "app/AppDelegate.h"
#include "core/Localization.h"
#include "core/ShortcutObservable.h"
#include "design/buttons/StyledButton.h"
#include "design/tokens/ColorScheme.h"
#include "design/tokens/NamedColor.h"
#include "focus/FocusActionViewModel.h"
#include "menu/day/action/ActionWrapperViewModel.h"
#include "menu/focus/FocusActionView.h"
#include "menu/focus/MenuFocusViewModel.h"
#include "menu/goals/FocusSuggestionCards.h"
#include "support/ColorContrast.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

// The desktop's hot keys, pressed by the test.
class PressedHotKeys final : public ShortcutObservable {
public:
    void startObserving() override {}
    void enableAllShortcuts() override {}
    void disableAllShortcuts() override {}
    Publisher<HotKeyName> keyUpStream() const override { return keyUps.publisher(); }
    void press(const char* name) { keyUps.send(HotKeyName{QString::fromLatin1(name), std::nullopt}); }
    PassthroughSubject<HotKeyName> keyUps;
};

const ColorScheme schemes[] = {ColorScheme::light, ColorScheme::dark};

QString schemeName(ColorScheme scheme) {
    return scheme == ColorScheme::light ? QStringLiteral("light") : QStringLiteral("dark");
}

class FocusCardRoadsEndToEndTest : public FocusCardOnLocalBackend {
protected:
    void TearDown() override {
        FocusCardOnLocalBackend::TearDown();
        setApplicationColorScheme(ColorScheme::light);
    }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    std::size_t ends() { return sent("POST", "/focus/end"); }
    std::size_t starts() { return sent("POST", "/focus/start"); }
    // How many of the button's pixels are drawn in the active controls' purple.
    int activePurplePixels(const char* name) const { return purplePixels(button(name)); }
    static int purplePixels(const QWidget* shown) {
        const QImage image = drawnAsShown(shown);
        const QColor purple = namedColor(NamedColor::brandPrimaryPurple, shown);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == purple;
        return count;
    }
};

} // namespace

// Stop pressed while the pause's answer is held is the user's last word: the pause's end is the
// stop, and nothing more goes to the back-end.
TEST_F(FocusCardRoadsEndToEndTest, AStopClickedWhileThePauseIsOnItsWayStopsTheSession) {
    ASSERT_TRUE(start());
    showCard();
    ASSERT_TRUE(desktopSwitch->silenced);
    backend.holdAnswerNext(1, held, "/focus/end");
    click("pauseFocusButton");
    ASSERT_TRUE(waitUntil([&] { return ends() == 1; }));
    clock->advance(1500ms);
    ASSERT_TRUE(button("stopFocusButton")->isEnabled()) << "the stop is taken while the pause is on its way";
    click("stopFocusButton");

    ASSERT_TRUE(waitUntil([&] { return shownSessionId().isEmpty(); }));
    EXPECT_EQ(ends(), 1u);
    EXPECT_FALSE(backend.state().focusSession().has_value());
    EXPECT_FALSE(focus->timerPausedSubject().value());
    EXPECT_FALSE(storedSession().has_value());
    EXPECT_FALSE(desktopSwitch->silenced);
}

// While the resume waits for its answer the card takes neither the resume nor the stop, and its
// buttons look it, in both schemes; once the resume is answered they are the session's again.
TEST_F(FocusCardRoadsEndToEndTest, WhileTheResumeIsOnItsWayItsButtonsAreDisabledAndLookIt) {
    ASSERT_TRUE(start());
    showCard();
    click("pauseFocusButton");
    ASSERT_TRUE(waitUntil([&] { return focus->timerPausedSubject().value(); }));
    ASSERT_TRUE(button("startButton")->isVisible());
    EXPECT_GT(activePurplePixels("startButton"), 0) << "the paused card's resume is active";

    backend.holdAnswerNext(1, held, "/focus/start");
    click("startButton");
    ASSERT_TRUE(waitUntil([&] { return starts() == 2; }));
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        setApplicationColorScheme(scheme);
        for (const char* name : {"startButton", "stopFocusButton"}) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(button(name)->isEnabled());
            EXPECT_EQ(activePurplePixels(name), 0) << "drawn as disabled";
        }
        saveWindowPicture(card.get(), QStringLiteral("focus-card-resume-on-its-way-%1")
                                          .arg(scheme == ColorScheme::light ? "light" : "dark"));
    }
    click("startButton");
    click("stopFocusButton");
    EXPECT_EQ(starts(), 2u);
    EXPECT_EQ(ends(), 1u) << "the pause's alone";

    ASSERT_TRUE(waitUntil([&] { return !focus->timerPausedSubject().value(); }));
    EXPECT_TRUE(button("pauseFocusButton")->isEnabled());
    EXPECT_TRUE(button("stopFocusButton")->isEnabled());
    EXPECT_GT(activePurplePixels("stopFocusButton"), 0);
    EXPECT_TRUE(desktopSwitch->silenced);
}

// A resume the back-end refuses is told on the card, and the paused session keeps its resume.
TEST_F(FocusCardRoadsEndToEndTest, ARefusedResumeIsToldOnTheCard) {
    ASSERT_TRUE(start());
    showCard();
    click("pauseFocusButton");
    ASSERT_TRUE(waitUntil([&] { return focus->timerPausedSubject().value(); }));
    backend.respondNext(1, 500, {}, "/focus/start");
    click("startButton");
    const QString told = localized(QStringLiteral("focus_action_view_resume_failed"));
    ASSERT_TRUE(waitUntil([&] { return container->resolve<FocusActionViewModel>()->actionError() == told; }));
    EXPECT_TRUE(focus->timerPausedSubject().value());
    EXPECT_TRUE(button("startButton")->isEnabled());
    EXPECT_FALSE(desktopSwitch->silenced);
}

// The panel's start while a session shows sends nothing and gives way to the running card, as a
// started one does; any other caller hears that a session shows.
TEST_F(FocusCardRoadsEndToEndTest, AStartWhileASessionShowsSendsNothing) {
    ASSERT_TRUE(start());
    const auto panel = container->resolve<MenuFocusViewModel>();
    panel->setFocusDurationInMin(30);
    int completions = 0;
    panel->startFocus([&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(panel->doingAPICall());
    EXPECT_TRUE(panel->startError().isEmpty());
    FocusStartOutcome outcome = FocusStartOutcome::started;
    focus->startFocusSession(QStringLiteral("Another"), 25, {}, [&](FocusStartOutcome o) { outcome = o; });
    EXPECT_EQ(outcome, FocusStartOutcome::sessionShows);
    waitUntil([] { return false; }, 100ms);
    EXPECT_EQ(starts(), 1u);
    EXPECT_TRUE(desktopSwitch->silenced);
}

namespace {

// An answer held long enough for the test to look at the card and click it meanwhile, also on a
// busy machine.
constexpr auto onItsWay = 5s;

} // namespace

// While the pause's answer is held the card shows it going, in both schemes: ⏸ is drawn disabled
// and a second click sends nothing, while ■ still takes a stop. Once answered the card is
// the paused session's, its ▶ and ■ active, and one end reached the back-end.
TEST_F(FocusCardRoadsEndToEndTest, APauseOnItsWayShowsItAndTakesNoSecondPause) {
    ASSERT_TRUE(start());
    showCard();
    ASSERT_GT(activePurplePixels("pauseFocusButton"), 0) << "the running card's pause is active";
    backend.holdAnswerNext(1, onItsWay, "/focus/end");
    click("pauseFocusButton");
    ASSERT_TRUE(waitUntil([&] { return ends() == 1; }));
    for (const auto scheme : schemes) {
        setApplicationColorScheme(scheme);
        EXPECT_FALSE(button("pauseFocusButton")->isEnabled());
        EXPECT_EQ(activePurplePixels("pauseFocusButton"), 0) << "drawn as on its way";
        EXPECT_TRUE(button("stopFocusButton")->isEnabled()) << "a stop joins the pause";
        EXPECT_GT(activePurplePixels("stopFocusButton"), 0);
        saveWindowPicture(card.get(), QStringLiteral("focus-card-pause-on-its-way-") + schemeName(scheme));
    }
    setApplicationColorScheme(ColorScheme::light);
    click("pauseFocusButton");
    ASSERT_TRUE(focus->requestInProgressSubject().value())
        << "the clicks came while the pause was on its way";

    ASSERT_TRUE(waitUntil([&] { return focus->timerPausedSubject().value(); }));
    ASSERT_TRUE(button("startButton")->isVisible());
    for (const char* name : {"startButton", "stopFocusButton"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(button(name)->isEnabled());
        EXPECT_GT(activePurplePixels(name), 0);
    }
    waitUntil([] { return false; }, 100ms);
    EXPECT_EQ(ends(), 1u);
    EXPECT_EQ(starts(), 1u) << "nothing resumed it";
    EXPECT_FALSE(desktopSwitch->silenced);
}

// While the stop's answer is held the card shows the stop going, in both schemes: ⏸ and ■ are
// drawn disabled and take no click, while the countdown counts on. A refused stop gives the
// card back and says so; one carried out ends the session. One end each.
TEST_F(FocusCardRoadsEndToEndTest, AStopOnItsWayShowsItWhileTheCountdownCountsOn) {
    ASSERT_TRUE(start());
    showCard();
    const auto model = container->resolve<FocusActionViewModel>();
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "carried out");
        const std::size_t endsBefore = ends();
        if (refused) {
            backend::Fault fault;
            fault.status = 500;
            fault.delay = onItsWay;
            fault.pathPrefix = "/focus/end";
            backend.addFault(fault);
        } else {
            backend.holdAnswerNext(1, onItsWay, "/focus/end");
        }
        click("stopFocusButton");
        ASSERT_TRUE(waitUntil([&] { return ends() == endsBefore + 1; }));
        const QString atTheClick = card->timerLabel()->text();
        clock->advance(2s);
        EXPECT_NE(card->timerLabel()->text(), atTheClick) << "the countdown counts on";
        for (const auto scheme : schemes) {
            setApplicationColorScheme(scheme);
            for (const char* name : {"pauseFocusButton", "stopFocusButton"}) {
                SCOPED_TRACE(name);
                EXPECT_FALSE(button(name)->isEnabled());
                EXPECT_EQ(activePurplePixels(name), 0) << "drawn as on its way";
            }
            if (!refused)
                saveWindowPicture(card.get(),
                                  QStringLiteral("focus-card-stop-on-its-way-") + schemeName(scheme));
        }
        setApplicationColorScheme(ColorScheme::light);
        click("stopFocusButton");
        click("pauseFocusButton");
        ASSERT_TRUE(focus->requestInProgressSubject().value())
            << "the clicks came while the stop was on its way";

        if (refused) {
            ASSERT_TRUE(waitUntil([&] { return !focus->requestInProgressSubject().value(); }));
            EXPECT_EQ(model->actionError(), localized(QStringLiteral("focus_action_view_stop_failed")));
            EXPECT_EQ(shownSessionId(), backEndSessionId()) << "runs on";
            for (const char* name : {"pauseFocusButton", "stopFocusButton"}) {
                SCOPED_TRACE(name);
                EXPECT_TRUE(button(name)->isEnabled());
                EXPECT_GT(activePurplePixels(name), 0);
            }
        } else {
            ASSERT_TRUE(waitUntil([&] { return shownSessionId().isEmpty(); }));
            EXPECT_FALSE(backend.state().focusSession().has_value());
            EXPECT_FALSE(desktopSwitch->silenced);
        }
        waitUntil([] { return false; }, 100ms);
        EXPECT_EQ(ends(), endsBefore + 1);
    }
    EXPECT_EQ(starts(), 1u);
}

// The hot key's start, its answer held: the menu's daily suggestion says a session is starting,
// its buttons faded and taking no click, in both schemes, and nothing more reaches the back-end.
// Once answered the running session's card takes the suggestion's place.
TEST_F(FocusCardRoadsEndToEndTest, AHotKeyStartOnItsWayShowsOnTheSuggestionCard) {
    const auto hotKeys = std::make_shared<PressedHotKeys>();
    const auto repository = focus;
    Container delegateContainer([&](Container& c) {
        c.add<ManualClock>([clock = clock](Container&) { return clock; })
            .as<Clock>()
            .lifetime(Lifetime::process);
        c.add<PressedHotKeys>([hotKeys](Container&) { return hotKeys; })
            .as<ShortcutObservable>()
            .lifetime(Lifetime::process);
        c.add<FocusSessionRegistering>([repository](Container&) {
             return repository;
         }).lifetime(Lifetime::process);
    });
    AppDelegateEnvironment environment;
    environment.isRunningUnitTests = [] { return false; };
    environment.terminate = [] {};
    environment.logEvent = [](const QString&, const AnalyticsProperties&) {};
    environment.print = [](const QString&) {};
    AppDelegate delegate(delegateContainer, environment);
    delegate.applicationDidFinishLaunching();

    const auto menuCard = container->resolve<ActionWrapperViewModel>();
    FocusDailySuggestionView daily(container->resolve<FocusDailySuggestionViewModel>());
    daily.resize(392 - 2 * 24, FocusSuggestionCard::height);
    daily.show();
    const QString offer = localized(QStringLiteral("focus_daily_suggestion_title"));
    ASSERT_EQ(daily.title()->text(), offer);
    ASSERT_TRUE(daily.focusButton()->isEnabled());
    ASSERT_GT(purplePixels(daily.focusButton()), 0) << "the offer's focus button is active";
    const auto schedule = Preferences::get(PreferenceKeys::dailyFocusSuggestion);

    backend.holdAnswerNext(1, onItsWay, "/focus/start");
    hotKeys->press("launchFocusMode");
    ASSERT_TRUE(waitUntil([&] { return starts() == 1; }));
    for (const auto scheme : schemes) {
        setApplicationColorScheme(scheme);
        EXPECT_EQ(daily.title()->text(), localized(QStringLiteral("focus_suggestion_start_pending")));
        EXPECT_FALSE(daily.focusButton()->isEnabled());
        EXPECT_FALSE(daily.dismissButton()->isEnabled());
        EXPECT_EQ(purplePixels(daily.focusButton()), 0) << "drawn faded";
        saveWindowPicture(&daily, QStringLiteral("focus-daily-card-start-on-its-way-") + schemeName(scheme));
    }
    setApplicationColorScheme(ColorScheme::light);
    QTest::mouseClick(daily.focusButton(), Qt::LeftButton);
    QTest::mouseClick(daily.dismissButton(), Qt::LeftButton);
    ASSERT_EQ(focus->startStateSubject().value(), FocusStartState::onItsWay)
        << "the clicks came while the start was on its way";

    ASSERT_TRUE(waitUntil([&] { return !shownSessionId().isEmpty(); }));
    EXPECT_EQ(shownSessionId(), backEndSessionId());
    ASSERT_TRUE(waitUntil([&] {
        const auto& shown = menuCard->actionViewType();
        return shown.kind() == ActionViewType::Case::focus && shown.focusViewType() &&
               shown.focusViewType()->kind() == FocusActionViewType::Kind::focusEvent;
    })) << "the running session's card";
    EXPECT_EQ(daily.title()->text(), offer) << "nothing starting any more";
    waitUntil([] { return false; }, 100ms);
    EXPECT_EQ(starts(), 1u);
    EXPECT_EQ(Preferences::get(PreferenceKeys::dailyFocusSuggestion), schedule) << "not dismissed";
    EXPECT_TRUE(desktopSwitch->silenced);
}
