// The running card's buttons against the local back-end while a write is on its way: a click the
// session's owner takes goes through, one it would not take is disabled and drawn so.

#include "LateAnswersFixture.h"
#include "core/Localization.h"
#include "design/tokens/ColorScheme.h"
#include "design/tokens/NamedColor.h"
#include "focus/FocusActionViewModel.h"
#include "menu/focus/FocusActionView.h"
#include "menu/focus/MenuFocusViewModel.h"
#include "support/ColorContrast.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

class FocusCardRoadsEndToEndTest : public LateAnswersEndToEndTest {
protected:
    void TearDown() override {
        card.reset();
        setApplicationColorScheme(ColorScheme::light);
        LateAnswersEndToEndTest::TearDown();
    }
    // The card the menu shows for the running session, at the menu's width.
    void showCard() {
        card = std::make_unique<FocusActionView>(
            FocusActionView::Dependencies{container->resolve<FocusActionViewModel>(), focus, nullptr,
                                          nullptr},
            QColor(Qt::blue));
        card->resize(392 - 2 * 24, 56);
        card->show();
    }
    QAbstractButton* button(const char* name) const {
        auto* found = card->findChild<QAbstractButton*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    std::size_t ends() { return sent("POST", "/focus/end"); }
    std::size_t starts() { return sent("POST", "/focus/start"); }
    // How many of the button's pixels are drawn in the active controls' purple.
    int activePurplePixels(const char* name) const {
        QWidget* shown = button(name);
        const QImage image = drawnAsShown(shown);
        const QColor purple = namedColor(NamedColor::brandPrimaryPurple, shown);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == purple;
        return count;
    }
    std::unique_ptr<FocusActionView> card;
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
