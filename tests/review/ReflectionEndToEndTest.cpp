// From the end of the working day to the stored reflection, against the local back-end: the
// toast at the moment, Reflect opening the card with the back-end's totals, the mood and text
// sent with the day in the user's zone, and the card offering to edit afterwards.

#include "ReviewBackendKit.h"
#include "ReviewDoubles.h"
#include "core/DateConverter.h"
#include "core/Localization.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/MultilineTextView.h"
#include "review/DailySummaryOperator.h"
#include "review/MoodChecker.h"
#include "review/ReflectionReminder.h"
#include "review/ReflectionReminderView.h"
#include "review/ReflectionSection.h"
#include "review/ReviewCards.h"
#include "review/SummaryView.h"
#include "review/SummaryViewModel.h"
#include "support/RecordingMailComposer.h"
#include "support/RecordingUrlOpener.h"

#include <QLabel>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

// Takes one reflection through the real reminder, summary operator, view model and card against
// the local back-end, with doubles only at the edges: toasts, working day, links, mail and URL
// opening. The reminder is the state they share: Reflect on the toast sets it reflecting, the card
// opens its text box because of that, and sending clears it and marks the day reflected. The steps
// depend on their order, since the wall clock must be set before the fixture is loaded for its
// day, and the toast answered before the card is built.
class NoLinks final : public MetaServicing {
public:
    Publisher<EmptyResponse, NetworkingError> versioning() override { return {}; }
    Publisher<WebAppLinkResponse, NetworkingError> webAppLink(WebAppPages) override { return {}; }
    Publisher<EmptyResponse, NetworkingError> registerPushToken(const QString&) override { return {}; }
};

class CountingJustSent final : public ReflectionJustSentHandling {
public:
    // Counts the calls, so that a reflection announced twice would show as well as one never
    // announced.
    int count = 0;
    void reflectionJustSent() override { ++count; }
};

TEST_F(ReviewBackendTest, FromTheEndOfTheDayToTheStoredReflection) {
    // Today, so the back-end's day and ours agree; mid-afternoon, so the end of the working day
    // two minutes later falls before the evening cut-off whatever time the test runs.
    clock->setWallClock(QDateTime(QDate::currentDate(), QTime(15, 0)));
    auto i18n = std::make_shared<ZoneInternationalizing>();
    // A false result means the fixture was accepted. Its day is relative to the time passed along
    // with it, which is why the clock is set first.
    ASSERT_FALSE(backend.review().loadFixture(
        QJsonDocument::fromJson(
            R"({"review": {"figures": [{"day": "+0d", "meetingMinutes": 45, "focusMinutes": 50}]}})")
            .object(),
        clock->now()));
    // With no events, the end of the working day alone decides the reminder's moment.
    backend.calendar().setEvents({});
    auto toasts = std::make_shared<RecordingToasts>(clock);
    auto workDay = std::make_shared<SettableWorkDay>();
    // The moment is 15:02; below, 119 seconds stop one second short of it and the last second
    // reaches it.
    workDay->end = clock->now().addSecs(120);
    int menuOpened = 0;
    auto reminder = ReflectionReminder::create(
        {toasts, workDay, i18n, std::make_shared<FetchedFlag>(), clock, [&] { ++menuOpened; }, nullptr});
    reminder->scheduleReminder(std::vector<EventEnd>{});
    // Runs what scheduling queued before time moves, so the reminder is armed when the clock
    // advances.
    clock->runPending();
    clock->advance(119s);
    EXPECT_EQ(toasts->shows, 0);
    clock->advance(1s);
    ASSERT_EQ(toasts->shows, 1);
    auto* toast = dynamic_cast<ReflectionReminderView*>(toasts->content.get());
    ASSERT_TRUE(toast);
    // Pressed through the toast's own button, so the link from the view to the reminder is covered
    // too: it starts reflecting, opens the menu once and closes the toast.
    toast->reflectButton()->click();
    EXPECT_TRUE(reminder->reflecting());
    EXPECT_EQ(menuOpened, 1);
    EXPECT_FALSE(toasts->shown());

    auto justSent = std::make_shared<CountingJustSent>();
    // The view model gets the same reminder that showed the toast; with another one the card would
    // not know that the user chose to reflect. The operator made here sends its fetch at once.
    auto viewModel = std::make_shared<SummaryViewModel>(
        SummaryVariation::daily,
        SummaryViewModel::Dependencies{DailySummaryOperator::create(i18n, summaries, clock), summaries,
                                       std::make_shared<DateConverter>(i18n), std::make_shared<NoLinks>(),
                                       std::make_shared<RecordingMailComposer>(), moods, reminder, justSent,
                                       std::make_shared<RecordingUrlOpener>(), i18n, nullptr, clock,
                                       "help@example.com", nullptr});
    SummaryView card(SummaryVariation::daily,
                     {viewModel, reminder, nullptr, clock, "help@example.com", nullptr});
    // The card has to be on show for its text field to take the focus checked below.
    card.show();
    ASSERT_TRUE(waitUntil([&] { return card.meetingValue()->text() == "45m"; }))
        << card.meetingValue()->text().toStdString();
    EXPECT_EQ(card.focusValue()->text(), "50m");
    // Fetched, the box opens for writing: the user chose to reflect.
    ASSERT_TRUE(waitUntil([&] { return viewModel->reflectionInputState() == ReflectionInputState::editing; }))
        << "today's entry fetched";
    EXPECT_TRUE(card.reflectionSection()->textField() && card.reflectionSection()->textField()->hasFocus());

    card.reflectionSection()->moodChecker()->button(Mood::good)->click();
    // Put back to editing explicitly, so the text is entered in that state whatever the mood
    // button left behind.
    viewModel->setReflectionInputState(ReflectionInputState::editing);
    viewModel->setReflectionInput("Shipped it.");
    card.reflectionSection()->sendButton()->click();
    ASSERT_TRUE(waitUntil([&] { return viewModel->reflectionInputState() == ReflectionInputState::sent; }));
    // The day is taken from the test's clock in the user's zone, as the stored entry must be.
    const QString today = clock->now().toTimeZone(i18n->zone).date().toString("yyyy-MM-dd");
    // The last request to this path is the one that sent the reflection. Its whole body is
    // compared, so an extra or absent field fails as well as a wrong value.
    EXPECT_EQ(object(backend.requests().forPath("/me/daily-mood").back().body),
              (QJsonObject{{"day", today}, {"mood", 1}, {"selectedMood", 3}, {"reflection", "Shipped it."}}));
    EXPECT_EQ(justSent->count, 1);
    EXPECT_FALSE(reminder->reflecting());
    EXPECT_TRUE(reminder->reflectedToday());
    // Built only after sending, from the same reminder, so its text shows what that reminder now
    // knows of the day.
    ReflectYourDayView reflectCard(reminder, workDay, nullptr);
    EXPECT_EQ(reflectCard.texts().last(), localized("menu_daily_view_reflect_on_your_day_edit_cta"));
}

} // namespace
