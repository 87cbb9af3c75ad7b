// Accepting and declining an invitation from the event detail, against the local back-end.

#include "MenuBackendFixture.h"
#include "menu/day/detail/EventDetailViewModel.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

// An invitation under way, and another occurrence of it tomorrow.
const char* const day = R"({"timeZone": "UTC", "events": [
  {"id": "review", "title": "Design review", "startDate": "-10m", "endDate": "+50m", "response": "pending",
   "calendarItemIdentifier": "ci-review"},
  {"id": "review-next", "title": "Design review", "startDate": "+23h50m", "endDate": "+1d50m",
   "response": "pending", "calendarItemIdentifier": "ci-review"}
]})";

// One row of the parameter table. The status string serves twice: as the value expected in the
// request body and, through answered(), as the participation expected on the event afterwards. The
// action is a pointer to member, so one test body can drive both replies.
struct Reply {
    const char* status;
    const char* analyticsEvent;
    void (EventDetailViewModel::*action)(const AnyEventPtr&);
};

// Each TEST_P below runs once per Reply row, with a fresh fixture and model each time.
class InvitationRepliesTest : public MenuBackendTest, public ::testing::WithParamInterface<Reply> {
protected:
    // The order matters: startDay() creates the repository and returns after today's events have
    // arrived. A model built before it would be handed a null repository.
    void SetUp() override {
        MenuBackendTest::SetUp();
        startDay(day);
        model = std::make_shared<EventDetailViewModel>(
            EventDetailViewModel::Dependencies{{calendarService, repository, notices}, menuState});
    }
    // The model holds shares of the repository and the menu state, so it goes before the base
    // class takes its services down. A test may already have reset it; resetting an empty pointer
    // does nothing.
    void TearDown() override {
        model.reset();
        MenuBackendTest::TearDown();
    }

    // Looks the event up anew on every call, so a repeated reply passes the event as the
    // representation holds it at that moment, not a copy kept from an earlier click.
    void reply() { ((*model).*GetParam().action)(today("review")); }
    std::vector<backend::RecordedRequest> replies() {
        return backend.requests().forPath("/calendars/update-participation");
    }
    // Gives an empty optional for a null event as well as for one without the current user among
    // its participants, so a failed lookup in today() shows up as a mismatch and not as a crash.
    std::optional<ParticipantStatus> myReply(const AnyEventPtr& event) {
        const auto me = event ? event->currentUserParticipant() : std::nullopt;
        return me ? me->participantStatus : std::nullopt;
    }
    std::optional<ParticipantStatus> answered() const {
        return fromRaw<ParticipantStatus>(QString::fromUtf8(GetParam().status));
    }

    std::shared_ptr<EventDetailViewModel> model;
    std::shared_ptr<RecordingUserNotifications> notices = std::make_shared<RecordingUserNotifications>();
};

} // namespace

TEST_P(InvitationRepliesTest, TheAnsweredEventReplacesTodaysOccurrenceAndTheDetailReopens) {
    // Sent before the sink is attached, yet it is the first entry expected in detail below: a new
    // subscriber is handed the current value at once.
    menuState->eventDetailIDPipeline().send(QStringLiteral("ci-review"));
    std::vector<std::optional<QString>> detail;
    auto watching = menuState->eventDetailIDPipeline().sink([&](const auto& id) { detail.push_back(id); });

    // The three checks after this call run before any waiting, so the click must be recorded and
    // the request marked as running by the time the action returns. Otherwise the wait below would
    // end at once.
    reply();
    ASSERT_EQ(reports.analytics->events.size(), 1u);
    EXPECT_EQ(reports.analytics->events[0].name, GetParam().analyticsEvent);
    EXPECT_EQ(reports.analytics->events[0].properties.value("page"), "eventDetailView");
    EXPECT_TRUE(model->requestInProgress());

    ASSERT_TRUE(waitUntil([&] { return !model->requestInProgress(); }));
    const auto sent = replies();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "PUT");
    EXPECT_EQ(QString::fromStdString(sent[0].header("authorization")),
              "Bearer " + tokens->accessToken().value_or("?"));
    // Comparing whole objects makes an extra or a missing key fail too, while the order of the
    // keys does not matter.
    const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(sent[0].body)).object();
    EXPECT_EQ(body, (QJsonObject{{"participantStatus", GetParam().status},
                                 {"providerEventId", "review"},
                                 {"kavriCalendarSubscriptionId", "cs-7c2e41"}}));

    EXPECT_EQ(myReply(today("review")), answered());
    // Both occurrences carry the calendar item "ci-review" and differ only in id and time. An
    // answer matched by calendar item would turn tomorrow's event too, so this one has to stay
    // pending.
    const auto tomorrow = representation->tomorrowEventsSubject().value();
    ASSERT_EQ(tomorrow.size(), 1u);
    EXPECT_EQ(myReply(tomorrow[0]), ParticipantStatus::pending) << "only the answered occurrence changes";

    // Two entries so far: the id replayed on subscription, then an empty string that closes the
    // detail. The second is an optional holding an empty QString, not an empty optional.
    EXPECT_EQ(detail, (std::vector<std::optional<QString>>{"ci-review", QString()}));
    // Brackets the reopening at one second on the manual clock: nothing new at 999 ms, the id
    // again at 1000 ms.
    world.clock->advance(999ms);
    EXPECT_EQ(detail.size(), 2u);
    world.clock->advance(1ms);
    EXPECT_EQ(detail.back(), "ci-review");
}

TEST_P(InvitationRepliesTest, ASecondClickWhileTheFirstIsOnItsWaySendsNothing) {
    // The delay keeps the first request open while the next two clicks come in. The last one calls
    // decline directly, so in the accepted run a different answer is dropped as well.
    backend.delayNext(1, 300ms, "/calendars/update-participation");
    reply();
    reply();
    (*model).decline(today("review"));
    ASSERT_TRUE(waitUntil([&] { return !model->requestInProgress(); }));
    EXPECT_EQ(replies().size(), 1u);
    EXPECT_EQ(reports.analytics->events.size(), 1u);
}

TEST_P(InvitationRepliesTest, AFailedAnswerChangesNothingIsToldAndTheNextClickSendsAgain) {
    // Both failures run against one model, which shows that the first leaves it able to send
    // again. The count before each pass is 0, then 1.
    for (const bool malformed : {false, true}) {
        SCOPED_TRACE(malformed ? "malformed body" : "500");
        const auto before = replies().size();
        if (malformed)
            backend.malformNext(1, "/calendars/update-participation");
        else
            backend.respondNext(1, 500, "", "/calendars/update-participation");
        // Opens the detail again for each pass, so the check that it stays open does not depend on
        // the pass before.
        menuState->eventDetailIDPipeline().send(QStringLiteral("ci-review"));
        reply();
        ASSERT_TRUE(waitUntil([&] { return !model->requestInProgress(); }));
        EXPECT_EQ(replies().size(), before + 1);
        EXPECT_EQ(myReply(today("review")), ParticipantStatus::pending);
        EXPECT_EQ(menuState->eventDetailIDPipeline().value(), "ci-review") << "the detail stays open";
        // Every request up to here has failed, so notices and requests must keep step: 1 and 1,
        // then 2 and 2.
        ASSERT_EQ(notices->notices.size(), replies().size()) << "and the user is told";
        EXPECT_EQ(notices->notices.back().title, "Your reply was not sent");
    }
    // No failure is queued any more, so this third request goes through: three requests in all,
    // but still two notices.
    reply();
    ASSERT_TRUE(waitUntil([&] { return !model->requestInProgress(); }));
    EXPECT_EQ(replies().size(), 3u);
    EXPECT_EQ(myReply(today("review")), answered());
    EXPECT_EQ(notices->notices.size(), 2u) << "a reply that went through tells nothing";
}

TEST_P(InvitationRepliesTest, TheAnswerIsTakenAfterTheDetailClosed) {
    backend.delayNext(1, 200ms, "/calendars/update-participation");
    reply();
    const std::weak_ptr<EventDetailViewModel> weak = model;
    // Drops the fixture's share, so from here only the work in flight can keep the model alive.
    // The waits below watch the representation and the weak pointer, since model is now null.
    model.reset();
    ASSERT_FALSE(weak.expired()) << "the reply in flight keeps its model";
    ASSERT_TRUE(waitUntil([&] { return myReply(today("review")) == answered(); }));
    // Once the answer is in, the last share must go as well; a reference cycle would keep the
    // model alive and fail here.
    EXPECT_TRUE(waitUntil([&] { return weak.expired(); }));
}

// The status doubles as the test name's suffix, so a new row needs a unique one made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Replies, InvitationRepliesTest,
    ::testing::Values(Reply{"accepted", "acceptEventClicked", &EventDetailViewModel::accept},
                      Reply{"declined", "declineEventClicked", &EventDetailViewModel::decline}),
    [](const auto& info) { return std::string(info.param.status); });
