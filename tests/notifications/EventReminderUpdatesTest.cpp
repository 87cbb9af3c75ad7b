// The insights of the reminded meeting and the reply to its invitation, against the local
// back-end serving the meeting-reminder fixture.

#include "calendar/EventsAggregating.h"
#include "calendar/fakes/CalendarBackendFixture.h"
#include "core/Localization.h"
#include "core/contracts/MenuStateObservable.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/ScrollBarStyle.h"
#include "notifications/EventReminderUpdatesView.h"
#include "notifications/EventReminderUpdatesViewModel.h"
#include "notifications/EventUpdatesView.h"
#include "notifications/ToastDispatcher.h"
#include "support/CoreDoubles.h"
#include "support/RecordingSoundPlayer.h"

#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace kavri::test {
namespace {

using Kind = EventChangeType::Kind;

// Lets a test push snapshots through a subject and collects the events passed to updateEvent. The
// remaining calls do nothing or give fixed answers, so any change seen in a test comes from the
// model.
class RecordingEventsRepository final : public EventsAggregating {
public:
    Publisher<std::vector<AnyEventPtr>> events() const override { return just(std::vector<AnyEventPtr>{}); }
    const CurrentValueSubject<std::vector<EventSnapshot>>& inMemoryEventSnapshots() const override {
        return snapshots;
    }
    bool eventSnapshotRequestInProgress() const override { return false; }
    Publisher<bool> eventSnapshotRequestInProgressPublisher() const override { return just(false); }
    bool eventsFetchedOnce() const override { return true; }
    void refreshEvents(bool, bool) override {}
    void reevaluateEvents() override {}
    void fetchEventSnapshot(const AnyEventPtr&) override {}
    void pruneEventSnapshots() override {}
    void updateEvent(const AnyEventPtr& event) override { updated.push_back(event); }

    CurrentValueSubject<std::vector<EventSnapshot>> snapshots{{}};
    std::vector<AnyEventPtr> updated;
};

// Holds the identifier the view asks the menu to open, where a test can read it back.
class RecordingMenuState final : public MenuStateObservable {
public:
    const CurrentValueSubject<std::optional<QString>>& eventDetailIDPipeline() const override {
        return detail;
    }
    void refresh() override {}
    CurrentValueSubject<std::optional<QString>> detail{std::nullopt};
};

// Reduces insights to their kinds, in the same order, so that a test can look for one without
// spelling out its details.
std::vector<Kind> kinds(const std::vector<EventUpdate>& updates) {
    std::vector<Kind> out;
    for (const auto& u : updates)
        out.push_back(u.type.kind);
    return out;
}

class EventReminderUpdatesTest : public CalendarBackendTest {
protected:
    void SetUp() override {
        // The base class has to go first, since the back-end and calendar service used below come
        // from it.
        CalendarBackendTest::SetUp();
        QFile fixture(QStringLiteral(KAVRI_SOURCE_DIR "/tools/local-backend/fixtures/meeting-reminder.json"));
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        const QByteArray json = fixture.readAll();
        serve(json.constData());
        signIn();
        const auto day = await(calendarService->events(false, true));
        ASSERT_FALSE(day.values.empty());
        ASSERT_TRUE(day.values[0].isSuccess());
        // The day may contain other meetings; the one whose identifier is "reminded" is kept both
        // as a plain record, for variants, and as an event. If the fixture has none, event stays
        // null and the assertion after the loop ends the setup.
        for (const auto& record : day.values[0].value())
            if (record.eventIdentifier == QLatin1String("reminded")) {
                remindedRecord = record;
                event = world.make(record);
            }
        ASSERT_TRUE(event);
        // Fetched through the real service but not yet put into the repository, so each test
        // decides when the model gets to see it.
        const auto snapshot =
            await(calendarService->eventSnaphot(event->kavriCalendarSubscriptionId(), "reminded"));
        ASSERT_EQ(snapshot.values.size(), 1u);
        fetchedSnapshot = snapshot.values[0];
    }

    void TearDown() override {
        // The model is dropped first because it uses the calendar service that the base class is
        // about to take down.
        model.reset();
        // A finished reply lets go of its model on the next turn; the clients go before the server.
        QCoreApplication::sendPostedEvents();
        CalendarBackendTest::TearDown();
    }

    // Uses whatever event holds at the time of the call, so a test can replace the event first.
    // The toast dispatcher is passed as a function, and each logged entry joins the event's name
    // and its page, as in "acceptEventClicked:meetingReminder".
    std::shared_ptr<EventReminderUpdatesViewModel> makeModel() {
        return EventReminderUpdatesViewModel::make(
            event, {calendarService, repository, [this] { return toasts; }, notices,
                    [this](const QString& name, const QMap<QString, QString>& p) {
                        logged.push_back(name + ":" + p.value("page"));
                    }});
    }

    // The participation requests that really reached the back-end, which is how a test sees
    // duplicates.
    std::vector<backend::RecordedRequest> replies() {
        return backend.requests().forPath("/calendars/update-participation");
    }

    CalendarEvent remindedRecord;
    AnyEventPtr event;
    EventSnapshot fetchedSnapshot;
    std::shared_ptr<RecordingEventsRepository> repository = std::make_shared<RecordingEventsRepository>();
    std::shared_ptr<ToastDispatcher> toasts = std::make_shared<ToastDispatcher>(
        ToastDispatcher::Dependencies{std::make_shared<RecordingSoundPlayer>(), nullptr, nullptr, nullptr});
    std::shared_ptr<RecordingUserNotifications> notices = std::make_shared<RecordingUserNotifications>();
    std::shared_ptr<EventReminderUpdatesViewModel> model;
    std::vector<QString> logged;
};

TEST_F(EventReminderUpdatesTest, InsightsFollowTheFirstMatchingSnapshot) {
    model = makeModel();
    EXPECT_EQ(model->allUpdates(), event->updates()) << "no snapshot yet: the event's own";
    const auto own = kinds(model->allUpdates());
    // Makes sure the invitation is still open; the snapshot checks and the replies in the other
    // tests build on this state of the fixture.
    ASSERT_NE(std::find(own.begin(), own.end(), Kind::eventNotRespondedYet), own.end());

    // The list holds a snapshot of another event, then two for this one. The second match differs
    // in its attendees and time.
    EventSnapshot other = fetchedSnapshot;
    other.snapshot.eventIdentifier = QStringLiteral("someone-else");
    EventSnapshot second = fetchedSnapshot;
    second.snapshot.attendees = std::vector<Participant>{};
    second.snapshottedAt = QStringLiteral("later");
    // Without this difference the check below could not tell which of the two matching snapshots
    // was used.
    ASSERT_NE(event->allUpdates(second.snapshot), event->allUpdates(fetchedSnapshot.snapshot));
    repository->snapshots.send({other, fetchedSnapshot, second});
    const auto withSnapshot = model->allUpdates();
    EXPECT_EQ(withSnapshot, event->allUpdates(fetchedSnapshot.snapshot)) << "the first match counts";
    const auto k = kinds(withSnapshot);
    EXPECT_NE(std::find(k.begin(), k.end(), Kind::newAttendeeAdded), k.end());
    EXPECT_NE(std::find(k.begin(), k.end(), Kind::notesChanged), k.end());
}

TEST_F(EventReminderUpdatesTest, AcceptSendsOnePutUpdatesTheDayAndKeepsTheToast) {
    model = makeModel();
    toasts->showContent([] { return new QWidget; });
    model->acceptEvent();
    // A second click while the first reply is on its way. It must neither send another request nor
    // be logged again, as the counts below show.
    model->acceptEvent();
    EXPECT_TRUE(model->requestInProgress());
    ASSERT_TRUE(waitUntil([&] { return !model->requestInProgress(); }));

    ASSERT_EQ(replies().size(), 1u);
    EXPECT_EQ(logged, std::vector<QString>{"acceptEventClicked:meetingReminder"});
    // After success the repository receives an event that carries the new status, and the model
    // goes on with that same object.
    ASSERT_EQ(repository->updated.size(), 1u);
    EXPECT_EQ(repository->updated[0]->currentUserParticipant()->participantStatus,
              ParticipantStatus::accepted);
    EXPECT_EQ(model->event(), repository->updated[0]);
    // Accepting leaves the toast open, unlike declining, which closes it before the answer
    // arrives.
    EXPECT_TRUE(toasts->shown());
    EXPECT_TRUE(notices->notices.empty());
}

TEST_F(EventReminderUpdatesTest, DeclineClosesTheToastAtOnceAndTheLateAnswerStillLands) {
    model = makeModel();
    toasts->showContent([] { return new QWidget; });
    // Holds the answer back for 300 ms, so the checks on the toast and on the model's lifetime run
    // while the request is still open.
    backend.delayNext(1, std::chrono::milliseconds(300), "/calendars/update-participation");
    model->declineEvent();
    EXPECT_FALSE(toasts->shown());
    // A weak pointer watches the model without keeping it alive. After the reset below, the
    // request in flight is what still holds it.
    std::weak_ptr<EventReminderUpdatesViewModel> weak = model;
    model.reset();
    ASSERT_FALSE(weak.expired()) << "the reply in flight holds the model";
    // The test has given up its own reference, so this update can only come from the model that
    // the request kept alive.
    ASSERT_TRUE(waitUntil([&] { return !repository->updated.empty(); }));
    EXPECT_EQ(repository->updated[0]->currentUserParticipant()->participantStatus,
              ParticipantStatus::declined);
    EXPECT_EQ(logged, std::vector<QString>{"declineEventClicked:meetingReminder"});
    EXPECT_TRUE(waitUntil([&] { return weak.expired(); })) << "and lets go after it";
}

TEST_F(EventReminderUpdatesTest, FailedReplyChangesNothingAndTellsTheUser) {
    model = makeModel();
    // The next participation request gets a server error instead of an answer.
    backend.respondNext(1, 500, R"({"statusCode": 500, "message": "boom"})",
                        "/calendars/update-participation");
    model->declineEvent();
    ASSERT_TRUE(waitUntil([&] { return !model->requestInProgress(); }));
    EXPECT_TRUE(repository->updated.empty());
    // Compares pointers: after a failure the model still has the very event it was made with, and
    // the repository was told nothing.
    EXPECT_EQ(model->event(), event);
    ASSERT_EQ(notices->notices.size(), 1u);
    EXPECT_EQ(notices->notices[0].title, "Your reply was not sent");
    // The notice carries no metadata, so it belongs to no category.
    EXPECT_FALSE(notices->notices[0].metadata.has_value());
}

// Buttons of the view that the user can see, by their text.
std::vector<StyledButton*> shownButtons(const QWidget& view, const QString& text) {
    // Visibility is judged relative to the view, so a button inside a hidden part is left out even
    // though it still exists among the children.
    std::vector<StyledButton*> found;
    for (auto* button : view.findChildren<StyledButton*>())
        if (button->text() == text && button->isVisibleTo(&view))
            found.push_back(button);
    return found;
}

TEST_F(EventReminderUpdatesTest, ViewShowsTheInsightsBlockInItsReminderForm) {
    // Without an agenda the meeting has one insight more, enough for "view more" once the
    // snapshot adds its own.
    CalendarEvent withoutAgenda = remindedRecord;
    withoutAgenda.notes = QString();
    withoutAgenda.hasNotes = false;
    // Has to happen before makeModel, which picks up the event at that moment.
    event = world.make(withoutAgenda);
    model = makeModel();
    auto menu = std::make_shared<RecordingMenuState>();
    int menus = 0;
    std::vector<QString> viewEvents;
    // The view gets its model, a callback that opens the menu, the menu state for the chosen event
    // and a callback for its log. All of them are recorded so that the click on the details button
    // can be checked.
    EventReminderUpdatesView view(
        {model, [&] { ++menus; }, menu, [&](const QString& e) { viewEvents.push_back(e); }});
    view.show();
    const auto count = model->allUpdates().size();
    EXPECT_EQ(view.countLabel()->text(),
              count == 1 ? QString("1 insight") : QString("%1 insights").arg(count));
    ASSERT_NE(view.list(), nullptr);
    EXPECT_EQ(view.list()->title(), nullptr) << "the reminder form has no title";
    ASSERT_NE(view.list()->acceptButton(), nullptr);
    EXPECT_EQ(view.list()->acceptButton()->text(), localized("event_reminder_accept_invite_cta"));
    EXPECT_EQ(view.list()->declineButton()->text(), localized("event_reminder_decline_invite_cta"));
    // Before the snapshot arrives there are too few insights to hide any, so the button stays out
    // of sight.
    EXPECT_FALSE(view.list()->viewMore()->isVisibleTo(&view));
    EXPECT_LE(view.listArea()->height(), EventReminderUpdatesView::maximumListHeight);

    // The view is already shown; the header, the rows and the "view more" button have to follow
    // the new snapshot by themselves.
    repository->snapshots.send({fetchedSnapshot});
    const auto all = model->allUpdates().size();
    EXPECT_EQ(view.countLabel()->text(), QString("%1 insights").arg(all));
    // If the count did not exceed the shown rows there would be nothing to expand, and the checks
    // below would mean nothing.
    ASSERT_GT(all, std::size_t(EventUpdatesView::shownRows)) << "the fixture's snapshot adds insights";
    EXPECT_EQ(view.list()->shownTexts().size(), EventUpdatesView::shownRows);
    ASSERT_TRUE(view.list()->viewMore()->isVisibleTo(&view));
    EXPECT_EQ(view.list()->viewMore()->text(),
              localizedWithCount("menu_daily_view_event_updates_view_more", qint64(all)));
    // Kept for comparison: the expanded area may not be smaller than this, yet has to stay within
    // the maximum height, beyond which the list scrolls.
    const int collapsed = view.listArea()->height();
    view.list()->viewMore()->click();
    EXPECT_EQ(view.list()->shownTexts().size(), qsizetype(all));
    for (auto* emoji : view.list()->findChildren<QLabel*>("insightEmoji")) {
        EXPECT_FALSE(emoji->text().isEmpty());
        // A variation selector has no glyph in our fonts: Qt would load every fallback face for it.
        EXPECT_FALSE(emoji->text().contains(QChar(0xFE0F))) << emoji->text().toStdString();
    }
    EXPECT_GE(view.listArea()->height(), collapsed) << "the area follows the expanded list";
    EXPECT_LE(view.listArea()->height(), EventReminderUpdatesView::maximumListHeight);
    // A plain scroll area given the shared style serves as reference. Comparing the style pointers
    // shows that both scroll bars use the same style object.
    QScrollArea styled;
    styleScrollBars(&styled);
    EXPECT_EQ(view.listArea()->verticalScrollBar()->style(), styled.verticalScrollBar()->style())
        << "the shared scroll bar, in the scheme's colours";
    EXPECT_TRUE(view.listArea()->styleSheet().isEmpty());

    // One click has three effects: the menu is opened once, its detail identifier is set to this
    // event, and the click is logged.
    QTest::mouseClick(view.seeDetailsButton(), Qt::LeftButton);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(menu->detail.value(), event->calendarItemIdentifier());
    EXPECT_EQ(viewEvents, std::vector<QString>{"seeUpdatesClickedCustomNotification"});

    const QString accept = localized("event_reminder_accept_invite_cta");
    const QString decline = localized("event_reminder_decline_invite_cta");
    // Confirms that the search finds the button while it is shown, so the empty results after the
    // reply mean something.
    ASSERT_EQ(shownButtons(view, accept).size(), 1u);
    view.list()->acceptButton()->click();
    EXPECT_TRUE(model->requestInProgress());
    ASSERT_TRUE(waitUntil([&] { return !model->requestInProgress(); }));
    EXPECT_TRUE(shownButtons(view, accept).empty()) << "a reply that succeeded removes its buttons";
    EXPECT_TRUE(shownButtons(view, decline).empty());
    // The same snapshot once more makes the view build its insights again; the buttons must not
    // come back with them.
    repository->snapshots.send({fetchedSnapshot});
    EXPECT_TRUE(shownButtons(view, accept).empty()) << "also when the insights are worked out again";
    const auto left = qint64(model->allUpdates().size());
    // The reply settles the insight about the unanswered invitation, so exactly one fewer remains.
    EXPECT_EQ(left, qint64(all) - 1);
    EXPECT_EQ(view.countLabel()->text(), QString("%1 insight%2").arg(left).arg(left == 1 ? "" : "s"));
    EXPECT_EQ(view.list()->shownTexts().size(), left) << "the header and the block list the same";
}

TEST_F(EventReminderUpdatesTest, NoInsightsNoBox) {
    // An event with an agenda and nothing else to report has no insights, which the next line
    // confirms.
    auto plain = world.make(withNotes(eventRecord("plain"), "Agenda: the plan"));
    ASSERT_TRUE(plain->updates().empty());
    // With no snapshots in the repository and nothing to reply to, the model gets by without the
    // other services.
    auto bare = EventReminderUpdatesViewModel::make(plain, {nullptr, repository, nullptr, nullptr, nullptr});
    QWidget toast;
    auto* view = new EventReminderUpdatesView({bare, nullptr, nullptr, nullptr}, &toast);
    // Showing a parent also shows its children unless they were hidden explicitly. The view
    // therefore has to have hidden itself for the check below to hold.
    toast.show();
    EXPECT_FALSE(view->isVisible());
}

} // namespace
} // namespace kavri::test
