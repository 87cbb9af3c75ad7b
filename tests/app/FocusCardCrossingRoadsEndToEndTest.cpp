// The running card's acts that cross on their way to the local back-end, by clicks on the card: a
// goal change and a pause in either order, and a break skipped twice before the first skip's answer.

#include "FocusCardOnLocalBackend.h"
#include "account/FocusPlan.h"
#include "core/Localization.h"
#include "focus/FocusActionViewModel.h"
#include "menu/focus/FocusActionView.h"
#include "support/ColorContrast.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

const QString typedGoal = QStringLiteral("Quarterly plan");

class FocusCardCrossingRoadsEndToEndTest : public FocusCardOnLocalBackend {
protected:
    void SetUp() override {
        FocusCardOnLocalBackend::SetUp();
        // The back-end stamps sessions and their lengths on the test's clock.
        backend.state().followClock([clock = clock] { return clock->unsteppedFromAnyThread(); });
    }
    QAbstractButton* skipButton() const {
        const QString text = localized(QStringLiteral("focus_action_view_skip_focus"));
        for (auto* candidate : card->findChildren<QAbstractButton*>())
            if (candidate->text() == text)
                return candidate;
        ADD_FAILURE() << "no skip button";
        return nullptr;
    }
    // The title: the umbrella, then the goal.
    bool titleShows(const QString& text) const {
        for (auto* label : card->findChildren<QLabel*>())
            if (label->isVisible() && label->text().endsWith(QLatin1Char(' ') + text))
                return true;
        return false;
    }
    // Hovers the title, clicks its edit button, types the goal and presses Return.
    void typeGoal(const QString& goal) {
        QAbstractButton* edit = button("editButton");
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(edit->parentWidget(), &enter);
        ASSERT_TRUE(edit->isVisible() && edit->isEnabled());
        QTest::mouseClick(edit, Qt::LeftButton);
        auto* field = card->findChild<QLineEdit*>();
        ASSERT_TRUE(field && field->isVisible() && field->isEnabled());
        field->selectAll();
        QTest::keyClicks(field, goal);
        QTest::keyClick(field, Qt::Key_Return);
    }
    std::size_t sentTo(const char* path) { return sent("POST", path); }
    QString startGoal(std::size_t index) {
        const auto starts = backend.requests().forPath("/focus/start");
        if (index >= starts.size())
            return {};
        const auto body = QJsonDocument::fromJson(QByteArray::fromStdString(starts[index].body)).object();
        return body.value("goal").toString();
    }
    QString backEndGoal() {
        return backend.state().focusSession().value_or(QJsonObject{}).value("goal").toString();
    }
    qint64 backEndLength() {
        return backend.state().focusSession().value_or(QJsonObject{}).value("durationInSeconds").toInteger();
    }
    // Paused while the goal's answer or the pause's is held: resumed, the goal typed goes along.
    void resumeAndCheckTheGoal() {
        ASSERT_TRUE(waitUntil(
            [&] { return button("startButton")->isVisible() && button("startButton")->isEnabled(); }));
        EXPECT_TRUE(titleShows(typedGoal));
        EXPECT_EQ(focus->currentFocusSessionSubject().value()->goal, typedGoal);
        QTest::mouseClick(button("startButton"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !focus->timerPausedSubject().value(); }));
        EXPECT_EQ(sentTo("/focus/start"), 2u);
        EXPECT_EQ(startGoal(1), typedGoal) << "the resume sends the goal saved";
        EXPECT_EQ(backEndGoal(), typedGoal);
        EXPECT_TRUE(titleShows(typedGoal));
    }
};

} // namespace

// The goal's answer held: Pause is clicked within its round trip. The change's copy lands on the
// paused session, and the card shows it as saved.
TEST_F(FocusCardCrossingRoadsEndToEndTest, AGoalChangedAndThenPausedIsWhatTheResumeSends) {
    ASSERT_TRUE(start(QStringLiteral("Report")));
    showCard();
    backend.holdAnswerNext(1, held, "/focus/update");
    ASSERT_NO_FATAL_FAILURE(typeGoal(typedGoal));
    ASSERT_TRUE(waitUntil([&] { return sentTo("/focus/update") == 1; }));
    ASSERT_TRUE(button("pauseFocusButton")->isEnabled());
    QTest::mouseClick(button("pauseFocusButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sentTo("/focus/end") == 1; }));
    const auto model = container->resolve<FocusActionViewModel>();
    ASSERT_TRUE(waitUntil([&] {
        return focus->timerPausedSubject().value() &&
               model->editMode() == FocusActionViewModel::FocusGoalEditMode::idle &&
               focus->currentFocusSessionSubject().value()->goal == typedGoal;
    })) << "the goal's answer, after the pause's";
    ASSERT_NO_FATAL_FAILURE(resumeAndCheckTheGoal());
    EXPECT_EQ(sentTo("/focus/update"), 1u);
}

// The pause's answer held: the goal typed meanwhile is kept on the session here, as the back-end
// will hold none, and the resume carries it.
TEST_F(FocusCardCrossingRoadsEndToEndTest, AGoalChangedWhileThePauseIsOnItsWayIsWhatTheResumeSends) {
    ASSERT_TRUE(start(QStringLiteral("Report")));
    showCard();
    backend.holdAnswerNext(1, held, "/focus/end");
    QTest::mouseClick(button("pauseFocusButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sentTo("/focus/end") == 1; }));
    ASSERT_NO_FATAL_FAILURE(typeGoal(typedGoal));
    EXPECT_TRUE(titleShows(typedGoal)) << "saved at once";
    waitUntil([] { return false; }, 50ms); // laid out anew for the new title
    saveWindowPicture(card.get(), QStringLiteral("focus-card-goal-kept-while-pause-on-its-way"));
    ASSERT_TRUE(waitUntil([&] { return focus->timerPausedSubject().value(); }));
    ASSERT_NO_FATAL_FAILURE(resumeAndCheckTheGoal());
    EXPECT_EQ(sentTo("/focus/update"), 0u) << "the resume carried it";
}

// A minute into the first break, "Skip break" clicked twice before the first skip's answer: one
// update, and the length here is the back-end's.
TEST_F(FocusCardCrossingRoadsEndToEndTest, ABreakSkippedTwiceIsSkippedOnce) {
    struct Case {
        const char* why;
        bool doubleClick;
    };
    for (const Case& c : {Case{"double-clicked", true}, Case{"clicked twice 150 ms apart", false}}) {
        SCOPED_TRACE(c.why);
        backend.requests().clear();
        // Ten minutes: three of focus, a two-minute break, three of focus and a last break.
        bool started = false;
        focus->startFocusSession(QStringLiteral("Report"), 10, makeFocusTimeFrames(2, 3, 2, true),
                                 whenStarted([&] { started = true; }));
        ASSERT_TRUE(waitUntil([&] { return started; }));
        showCard();
        const auto model = container->resolve<FocusActionViewModel>();
        clock->advance(std::chrono::seconds(model->timeFrames().front().duration + 60));
        ASSERT_TRUE(waitUntil([&] { return model->currentlyInBreakSession() && skipButton()->isVisible(); }));
        ASSERT_TRUE(skipButton()->isEnabled());

        backend.holdAnswerNext(1, held, "/focus/update");
        if (c.doubleClick) {
            // What a double click delivers: press, release, double-click, release.
            QTest::mousePress(skipButton(), Qt::LeftButton);
            QTest::mouseRelease(skipButton(), Qt::LeftButton);
            QTest::mouseDClick(skipButton(), Qt::LeftButton);
            QTest::mouseRelease(skipButton(), Qt::LeftButton);
        } else {
            QTest::mouseClick(skipButton(), Qt::LeftButton);
            waitUntil([] { return false; }, 150ms);
            QTest::mouseClick(skipButton(), Qt::LeftButton);
        }
        ASSERT_TRUE(waitUntil([&] { return sentTo("/focus/update") == 1; }));
        EXPECT_FALSE(skipButton()->isEnabled()) << "the skip on its way is not taken again";
        if (c.doubleClick)
            saveWindowPicture(card.get(), QStringLiteral("focus-card-skip-on-its-way"));
        // The answer re-bases the countdown; its next second lies beyond the break.
        ASSERT_TRUE(waitUntil([&] { return model->totalTime() < 10 * 60; }));
        clock->advance(1s);
        ASSERT_TRUE(waitUntil([&] { return !model->currentlyInBreakSession(); }));
        waitUntil([] { return false; }, 200ms);
        EXPECT_EQ(sentTo("/focus/update"), 1u);
        const auto& shown = focus->currentFocusSessionSubject().value();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->durationInSeconds, backEndLength());
        EXPECT_EQ(model->totalTime(), backEndLength()) << "the length shown is the back-end's";
        EXPECT_EQ(backEndLength(), 10 * 60 - 60) << "the break's minute left is skipped once";
        qint64 planned = 0;
        for (const auto& frame : model->timeFrames())
            planned += frame.duration;
        EXPECT_EQ(planned, backEndLength()) << "the frames add up to it";

        ASSERT_TRUE(endSession(true));
        card.reset();
    }
}
