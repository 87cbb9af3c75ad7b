// The goal entry and goal row as widgets (offscreen) on a manual clock: focus, Return and
// auto-save, the failure outline, editing in place, hover colours and the start-focus button.

#include "FileAccessWatch.h"
#include "GoalDoubles.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/KeyButton.h"
#include "menu/goals/GoalView.h"
#include "menu/goals/NewGoalView.h"
#include "menu/goals/NewGoalViewModel.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/ManualClock.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimeZone>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

class GoalViewsTest : public ::testing::Test {
protected:
    void SetUp() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }

    // The menu as the entry meets it: shown, active, the entry's focus request done.
    void showMenu(QWidget& menu) {
        menu.resize(360, 120);
        menu.show();
        QApplication::setActiveWindow(&menu);
        clock->advance(100ms);
        QApplication::processEvents();
    }

    void show(QWidget& view) {
        view.resize(360, GoalRowFrame::height);
        view.show();
        QApplication::setActiveWindow(&view);
        QApplication::processEvents();
    }

    std::shared_ptr<test::ManualClock> clock =
        std::make_shared<test::ManualClock>(QDateTime(QDate(2024, 3, 7), QTime(9, 15), QTimeZone::utc()));
    std::shared_ptr<test::ScriptedGoals> repository = std::make_shared<test::ScriptedGoals>();
};

TEST_F(GoalViewsTest, EntryTakesFocusAndSavesOnReturnOnce) {
    auto model = std::make_shared<NewGoalViewModel>(repository, clock);
    int hidden = 0;
    NewGoalView entry(model, clock, [&] { ++hidden; });
    show(entry);
    EXPECT_EQ(entry.viewState(), GoalViewState::editing);
    EXPECT_FALSE(entry.textField()->hasFocus());
    clock->advance(100ms);
    QApplication::processEvents();
    EXPECT_TRUE(entry.textField()->hasFocus());

    QTest::keyClick(entry.textField(), Qt::Key_Return);
    EXPECT_TRUE(repository->requests.empty()) << "an empty entry sends nothing";
    EXPECT_EQ(entry.viewState(), GoalViewState::editing);

    QTest::keyClicks(entry.textField(), "Plan");
    QTest::keyClick(entry.textField(), Qt::Key_Return);
    EXPECT_FALSE(entry.textField()->isEnabled()) << "disabled while saving";
    repository->answer(true);
    clock->advance(3s);
    EXPECT_EQ(repository->texts(), QStringList{"Plan"}) << "the auto-save was cancelled";
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(entry.textField()->text(), "");
    EXPECT_EQ(entry.viewState(), GoalViewState::idle);
}

TEST_F(GoalViewsTest, TheRunningCardsKeysPassTheEntryUntilTheUserTypes) {
    // The menu: the entry that took the focus beside the running card's pause and stop keys.
    QWidget menu;
    auto* layout = new QVBoxLayout(&menu);
    auto model = std::make_shared<NewGoalViewModel>(repository, clock);
    auto* entry = new NewGoalView(model, clock, [] {});
    layout->addWidget(entry);
    QStringList pressed;
    layout->addWidget(new KeyButton(KeyEquivalentChar::p, [&] { pressed << "pause"; }));
    layout->addWidget(new KeyButton(KeyEquivalentChar::e, [&] { pressed << "stop"; }));
    showMenu(menu);
    ASSERT_TRUE(entry->textField()->hasFocus());

    QTest::keyClick(entry->textField(), Qt::Key_P);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &menu, Qt::Key_P);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &menu, Qt::Key_E);
    EXPECT_EQ(pressed, (QStringList{"pause", "pause", "stop"}));
    EXPECT_EQ(entry->textField()->text(), "");
    clock->advance(5s);
    EXPECT_TRUE(repository->requests.empty()) << "no goal made of the card's keys";

    // Once the user types into the entry, every letter is text.
    entry->textField()->setFocus();
    QTest::keyClicks(entry->textField(), "wrap up");
    EXPECT_EQ(entry->textField()->text(), "wrap up");
    EXPECT_EQ(pressed.size(), 3);
}

// The entry the user asked for ("+ Add new goal") or clicked takes every letter, the menu's keys'
// included, from the first.
TEST_F(GoalViewsTest, TheEntryTheUserAskedForKeepsEveryLetter) {
    for (const bool clicked : {false, true}) {
        QWidget menu;
        auto* layout = new QVBoxLayout(&menu);
        auto* entry = new NewGoalView(std::make_shared<NewGoalViewModel>(repository, clock), clock, [] {});
        layout->addWidget(entry);
        QStringList pressed;
        layout->addWidget(new KeyButton(KeyEquivalentChar::s, [&] { pressed << "settings"; }));
        menu.show();
        QApplication::setActiveWindow(&menu);
        clock->advance(100ms);
        QApplication::processEvents();
        if (clicked)
            QTest::mouseClick(entry->textField(), Qt::LeftButton);
        else
            entry->askedForByUser();
        QTest::keyClicks(entry->textField(), "sign");
        EXPECT_EQ(entry->textField()->text(), "sign") << (clicked ? "clicked" : "asked for");
        EXPECT_TRUE(pressed.isEmpty());
    }
}

TEST_F(GoalViewsTest, EntryAutoSavesAndShowsAFailureForThreeSeconds) {
    auto model = std::make_shared<NewGoalViewModel>(repository, clock);
    int hidden = 0;
    NewGoalView entry(model, clock, [&] { ++hidden; });
    show(entry);
    QTest::keyClicks(entry.textField(), "Call Bo");
    clock->advance(3s);
    ASSERT_EQ(repository->texts(), QStringList{"Call Bo"});
    repository->answer(true);
    EXPECT_EQ(hidden, 1);
    clock->advance(10s);
    EXPECT_EQ(repository->requests.size(), 1u) << "saved exactly once";

    QTest::keyClicks(entry.textField(), "Write");
    QTest::keyClick(entry.textField(), Qt::Key_Return);
    repository->answer(false);
    EXPECT_EQ(entry.viewState(), GoalViewState::failure);
    EXPECT_TRUE(entry.outlined());
    EXPECT_TRUE(entry.errorIcon()->isVisible());
    EXPECT_EQ(entry.goalText()->text(), "Write") << "the text stays";
    clock->advance(3s);
    EXPECT_FALSE(entry.outlined());
    EXPECT_FALSE(entry.errorIcon()->isVisible());
    // Not added: it stays as text in the field, never shown as a row that looks saved.
    EXPECT_EQ(entry.viewState(), GoalViewState::editing);
    EXPECT_TRUE(entry.textField()->isVisible());
    EXPECT_EQ(entry.textField()->text(), "Write");
}

// In the menu, the save takes the keys from the field (disabled, then hidden behind the cross):
// when the cross goes, or the user clicks the text, the field has them again and Return saves.
TEST_F(GoalViewsTest, AGoalThatDidNotSaveTakesTheKeysAgainAndReturnSavesIt) {
    for (const bool clicked : {false, true}) {
        SCOPED_TRACE(clicked ? "the text clicked" : "the cross gone");
        QWidget menu;
        auto* layout = new QVBoxLayout(&menu);
        auto* entry = new NewGoalView(std::make_shared<NewGoalViewModel>(repository, clock), clock, [] {});
        layout->addWidget(entry);
        int added = 0;
        auto* addButton = new StyledButton(QStringLiteral("+ Add new goal"));
        QObject::connect(addButton, &StyledButton::clicked, [&] { ++added; });
        layout->addWidget(addButton);
        showMenu(menu);
        ASSERT_TRUE(entry->textField()->hasFocus());

        const size_t sent = repository->requests.size();
        QTest::keyClicks(entry->textField(), "Write");
        QTest::keyClick(entry->textField(), Qt::Key_Return);
        repository->answer(false);
        ASSERT_EQ(entry->viewState(), GoalViewState::failure);
        if (clicked)
            QTest::mouseClick(entry->goalText(), Qt::LeftButton);
        else
            clock->advance(3s);
        QApplication::processEvents();
        ASSERT_EQ(entry->viewState(), GoalViewState::editing);
        EXPECT_TRUE(entry->textField()->hasFocus());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &menu, Qt::Key_Return);
        EXPECT_EQ(repository->requests.size(), sent + 2) << "Return saves it again";
        EXPECT_EQ(added, 0);
        repository->answer(true);
        clock->advance(3s);
    }
}

TEST_F(GoalViewsTest, RowHoverEditingCheckOffAndStartFocus) {
    std::vector<QString> panels;
    std::vector<std::pair<QString, AnalyticsProperties>> logged;
    auto model = std::make_shared<GoalViewModel>(
        GoalViewModel::Dependencies{repository, clock, [&](const QString& goal) { panels.push_back(goal); }},
        GoalResponse{"g1", "2024-03-07", "Plan", false, std::nullopt});
    GoalView row({model, clock,
                  [&](const QString& e, const AnalyticsProperties& p) {
                      logged.push_back({e, p});
                  }},
                 true);
    show(row);
    QEvent away(QEvent::Leave); // the offscreen pointer may start over the window
    QApplication::sendEvent(&row, &away);
    EXPECT_EQ(row.background(), NamedColor::backgroundSecondary);
    EXPECT_FALSE(row.focusButton()->isVisible());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&row, &enter);
    EXPECT_EQ(row.background(), NamedColor::brandTertiaryPurple);
    EXPECT_TRUE(row.focusButton()->isVisible());

    // Editing in place: a click on the text opens the field; Return saves the new text.
    QTest::mouseClick(row.goalText(), Qt::LeftButton);
    EXPECT_EQ(model->viewState(), GoalViewState::editing);
    EXPECT_EQ(row.background(), NamedColor::backgroundSecondary) << "hover shows only when idle";
    EXPECT_FALSE(row.focusButton()->isVisible());
    EXPECT_FALSE(row.checkBox()->isEnabled());
    clock->advance(200ms);
    QApplication::processEvents();
    EXPECT_TRUE(row.textField()->hasFocus());
    row.textField()->selectAll();
    QTest::keyClicks(row.textField(), "Plan the week");
    QTest::keyClick(row.textField(), Qt::Key_Return);
    ASSERT_EQ(repository->texts(), QStringList{"Plan the week"});
    repository->answer(true);
    EXPECT_TRUE(row.successText()->isVisible());
    clock->advance(3s);
    EXPECT_EQ(model->viewState(), GoalViewState::idle);
    EXPECT_EQ(row.goalText()->text(), "Plan the week");

    QTest::mouseClick(row.checkBox(), Qt::LeftButton);
    ASSERT_EQ(repository->requests.back().kind, "check");
    EXPECT_EQ(repository->requests.back().id, "g1");
    repository->answer(false);
    EXPECT_EQ(model->viewState(), GoalViewState::failure);
    EXPECT_TRUE(row.outlined());
    clock->advance(3s);
    EXPECT_EQ(model->viewState(), GoalViewState::idle) << "the tick is told, then back as it was";
    EXPECT_FALSE(row.outlined());

    // A new text that did not save: told, then the row shows the text the back-end holds.
    QTest::mouseClick(row.goalText(), Qt::LeftButton);
    row.textField()->selectAll();
    QTest::keyClicks(row.textField(), "Plan the year");
    QTest::keyClick(row.textField(), Qt::Key_Return);
    ASSERT_EQ(repository->texts().last(), "Plan the year");
    repository->answer(false);
    EXPECT_TRUE(row.outlined());
    clock->advance(3s);
    EXPECT_EQ(model->viewState(), GoalViewState::idle);
    EXPECT_EQ(row.goalText()->text(), "Plan the week");

    QTest::mouseClick(row.checkBox(), Qt::LeftButton);
    repository->answer(false);
    ASSERT_EQ(model->viewState(), GoalViewState::failure);

    // The panel gets the goal the row was made with; the event carries the current text.
    model->updateSucceeded();
    QTest::mouseClick(row.focusButton(), Qt::LeftButton);
    EXPECT_EQ(panels, std::vector<QString>{"Plan"});
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].first, "focusForGoalClicked");
    EXPECT_EQ(logged[0].second.value("currentGoal"), "Plan the week");

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&row, &leave);
    EXPECT_EQ(row.background(), NamedColor::backgroundSecondary);
    EXPECT_FALSE(row.focusButton()->isVisible());
}

// A goal is the user's text: markup in it is shown as written, and an image in it opens nothing.
TEST_F(GoalViewsTest, GoalsShowTheirMarkupAsTextAndOpenNoFile) {
    test::FileAccessWatch watch;
    const QString goal = QStringLiteral("<b>Ship</b> <img src=\"%1\"><img src=\"%2\">")
                             .arg(watch.filePath(), watch.pipePath());
    auto model = std::make_shared<GoalViewModel>(GoalViewModel::Dependencies{repository, clock, nullptr},
                                                 GoalResponse{"g1", "2024-03-07", goal, false, std::nullopt});
    std::unique_ptr<GoalView> row;
    const QStringList opened = watch.openedWhile([&] {
        row = std::make_unique<GoalView>(GoalView::Dependencies{model, clock, nullptr}, false);
        show(*row);
        row->grab();
    });
    EXPECT_TRUE(opened.isEmpty()) << opened.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(row->goalText()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(row->goalText()->text().startsWith("<b>Ship</b>"));
}

TEST_F(GoalViewsTest, SummaryRowsFollowThePointerButNeverOfferFocus) {
    auto model =
        std::make_shared<GoalViewModel>(GoalViewModel::Dependencies{repository, clock, nullptr},
                                        GoalResponse{"g1", "2024-03-07", "Plan", true, std::nullopt});
    GoalView row({model, clock, nullptr}, false);
    show(row);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&row, &enter);
    EXPECT_EQ(row.background(), NamedColor::brandTertiaryPurple);
    EXPECT_FALSE(row.focusButton()->isVisible());
}

} // namespace

// A goal's field left open stayed one across the menu's openings. The menu's closing ends the
// editing as Return does: an edit is saved, an unchanged text closes without a request, and a
// text Return would keep open (an empty one) goes back to the saved goal. A row hidden itself (on
// its way out of a rebuilt list) sends nothing.
TEST_F(GoalViewsTest, TheMenusClosingEndsTheEditingAsReturnDoes) {
    const struct {
        const char* typed;
        QStringList sent;
        QString shown;
    } cases[] = {
        {"Plan the week", {"Plan the week"}, "Plan the week"},
        {"Plan", {}, "Plan"},
        {"", {}, "Plan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        repository = std::make_shared<test::ScriptedGoals>();
        auto model =
            std::make_shared<GoalViewModel>(GoalViewModel::Dependencies{repository, clock, {}},
                                            GoalResponse{"g1", "2024-03-07", "Plan", false, std::nullopt});
        QWidget menu;
        auto* row = new GoalView({model, clock, {}}, true);
        (new QVBoxLayout(&menu))->addWidget(row);
        show(menu);
        QTest::mouseClick(row->goalText(), Qt::LeftButton);
        clock->advance(200ms);
        ASSERT_TRUE(row->textField()->hasFocus());
        row->textField()->selectAll();
        QTest::keyClick(row->textField(), Qt::Key_Backspace);
        QTest::keyClicks(row->textField(), c.typed);

        menu.hide();
        EXPECT_EQ(repository->texts(), c.sent);
        if (!c.sent.isEmpty())
            repository->answer(true);
        clock->advance(3s);
        show(menu);
        EXPECT_EQ(model->viewState(), GoalViewState::idle);
        EXPECT_FALSE(row->textField()->isVisible()) << "still an edit field";
        EXPECT_EQ(row->goalText()->text(), c.shown);
        clock->advance(3s);
        EXPECT_EQ(repository->texts(), c.sent) << "nothing more after the auto-save's time";
    }

    auto model =
        std::make_shared<GoalViewModel>(GoalViewModel::Dependencies{repository, clock, {}},
                                        GoalResponse{"g2", "2024-03-07", "Call Bo", false, std::nullopt});
    GoalView row({model, clock, {}}, true);
    show(row);
    QTest::mouseClick(row.goalText(), Qt::LeftButton);
    QTest::keyClicks(row.textField(), " now");
    row.hide();
    EXPECT_EQ(model->viewState(), GoalViewState::editing);
    EXPECT_TRUE(repository->requests.empty());
}
