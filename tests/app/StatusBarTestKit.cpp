/*
 * Sets up the world a status-bar test runs in: fakes around one manual clock, a signed-in user, a
 * focus session and events decoded from JSON. The constructor creates the fakes, dependencies()
 * hands them to a view model, and signIn(), event() and FakeFocus::start() then feed values
 * through those same objects. Event times are computed from the manual clock, so they do not
 * depend on the real time.
 */
#include "StatusBarTestKit.h"

#include "core/Iso8601.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace kavri::test {

namespace {

// One event as the back-end sends it; the placeholders are filled per event.
constexpr const char* eventJson = R"({
  "calendarInformation": {
    "source": {"provider": "GOOGLE", "providerAccountId": "ada@example.com", "kavriCalendarAccountId": "acc-1"},
    "providerCalendarId": "primary",
    "kavriCalendarSubscriptionId": "sub-1",
    "cgColor": "#4285F4"
  },
  "calendarItemExternalIdentifier": "ext-%1",
  "calendarItemIdentifier": "item-%1",
  "eventStatus": "confirmed",
  "title": "%2",
  "hasNotes": false,
  "hasAttendees": false,
  "eventIdentifier": "%1",
  "isAllDay": false,
  "startDate": "%3",
  "endDate": "%4"
})";

} // namespace

void FakeFocus::start(const QString& goal) {
    ProfileActiveFocusSession session;
    session.id = QStringLiteral("focus-1");
    session.startTime = QStringLiteral("2026-03-10T08:30:00.000Z");
    session.durationInSeconds = 3600;
    session.goal = goal;
    session.userId = QStringLiteral("user-1");
    // Copying the current status first keeps its other fields, such as focusRecentlyFinished. The
    // session starts at 08:30 and lasts 3600 seconds, so it is half way through at the world's
    // 09:00.
    FocusSessionStatus next = status.value();
    next.focusSession = session;
    status.send(next);
}

// Members are initialised in the order the header declares them. The clock has to come first,
// because i18n takes it, and dateConverter in turn takes i18n.
StatusBarWorld::StatusBarWorld()
    : clock(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 0), QTimeZone::utc())))
    , i18n(std::make_shared<FixedInternationalizing>(clock))
    , dateConverter(std::make_shared<DateConverter>(i18n))
    , utility(std::make_shared<EventUtility>(clock))
    , events(std::make_shared<FakeEventsRepository>())
    , preferences(std::make_shared<FakePreferenceObserver>())
    , user(std::make_shared<FakeProfileManagement>())
    , focus(std::make_shared<FakeFocus>())
    , reminder(std::make_shared<RecordingMeetingReminder>())
    , links(std::make_shared<RecordingLinkRouter>())
    , onboarding(std::make_shared<FakeOnboardingRouter>())
    , shortcuts(std::make_shared<FakeShortcuts>())
    , notifications(std::make_shared<RecordingNotificationClearing>()) {}

StatusBarViewModel::Dependencies StatusBarWorld::dependencies() {
    StatusBarViewModel::Dependencies d;
    // The function captures a copy of the shared pointer, which keeps the fake alive for as long
    // as the function exists.
    d.eventsRepository = [events = events] { return events; };
    d.focusRepository = [focus = focus] { return focus; };
    d.focusActionViewModel = [focus = focus] { return focus; };
    d.meetingReminder = [reminder = reminder] { return reminder; };
    d.shortcutsObserver = shortcuts;
    d.userPreferencesObserver = preferences;
    d.i18n = i18n;
    d.userNotificationsHandler = notifications;
    d.meetingLinkRouter = links;
    d.onboardingRouter = onboarding;
    d.eventUtilities = utility;
    d.userService = user;
    d.clock = clock;
    d.wakeMonitor = wakes;
    // Writes through `this`, so the world must stay at its address and outlive whatever can still
    // log.
    d.logEvent = [this](const QString& name, const AnalyticsProperties&) { loggedEvents.push_back(name); };
    return d;
}

void StatusBarWorld::signIn(bool subscribed) {
    UserProfile profile;
    profile.id = QStringLiteral("user-1");
    profile.email = QStringLiteral("ada@example.com");
    profile.createdAt = QStringLiteral("2025-01-01T00:00:00.000Z");
    profile.hasSubscribedCalendar = subscribed;
    user->profile.send(profile);
}

// A negative `startsIn` gives a meeting under way: at 09:00, -300 with 30 minutes runs from 08:55
// to 09:25.
AnyEventPtr StatusBarWorld::event(const QString& id, const QString& title, qint64 startsIn,
                                  qint64 lastsMinutes, const QString& location) const {
    const QDateTime start = clock->now().addSecs(startsIn);
    // The four-argument arg() fills the placeholders in one pass, so a %1 inside a title stays as
    // it is. Nothing is escaped, so id and title must hold no quote or backslash.
    const QString text = QString::fromUtf8(eventJson).arg(id, title, iso8601::format(start),
                                                          iso8601::format(start.addSecs(lastsMinutes * 60)));
    QJsonObject json = QJsonDocument::fromJson(text.toUtf8()).object();
    if (!location.isEmpty())
        json.insert(QStringLiteral("location"), location);
    CalendarEvent record;
    // A failed decode marks the test as failed and carries on; ASSERT_TRUE does not compile in a
    // function that returns a value.
    EXPECT_TRUE(fromJson(json, record)) << text.toStdString();
    return AnyEvent::make(record, {dateConverter, std::make_shared<IgnoredErrors>(), utility, i18n, clock});
}

} // namespace kavri::test
