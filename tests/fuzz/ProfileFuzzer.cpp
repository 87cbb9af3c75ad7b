// Feeds arbitrary bytes to the profile and settings decoders. Besides crashes and hangs it stops on
// a record that decodes although the input breaks a decoding rule, and on one that does not come
// back equal, with the same derived values, after encoding and decoding again (also through the
// cached preference text).

#include "FuzzRules.h"
#include "account/UserProfile.h"
#include "platform/Preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace kavri;

namespace {

// A missing key reads as undefined and an explicit null as null; both count as no value, so
// callers need no separate test for the key.
bool absent(const QJsonValue& v) {
    return v.isUndefined() || v.isNull();
}

// A whole number within 64 bits, read without the decoders' helpers.
std::optional<qint64> wholeNumber(const QJsonValue& v) {
    if (!v.isDouble())
        return std::nullopt;
    // toInteger returns its argument when the number has no exact 64-bit whole value, so two
    // different fallbacks tell a real number from a fallback. 1.5 gives 0 and 1, which differ, and
    // is refused; a real 0 gives 0 both times and is kept.
    const qint64 a = v.toInteger(0), b = v.toInteger(1);
    return a == b ? std::optional<qint64>(a) : std::nullopt;
}

// A required text: a missing key, a null or a number fails here, because the decoder should then
// have refused the whole record.
void requireText(const QJsonValue& input, const QString& decoded) {
    REQUIRE(input.isString() && input.toString() == decoded);
}

// Either both sides hold the same text or the input held nothing. An input of 5 that decodes to an
// empty optional stops the run: a wrong type must refuse the record, not quietly drop the field.
void requireOptionalText(const QJsonValue& input, const std::optional<QString>& decoded) {
    REQUIRE(decoded ? input.isString() && input.toString() == *decoded : absent(input));
}

// The same rule as for optional texts; isBool keeps a 0 or 1 from passing as a flag.
void requireOptionalFlag(const QJsonValue& input, const std::optional<bool>& decoded) {
    REQUIRE(decoded ? input.isBool() && input.toBool() == *decoded : absent(input));
}

// "GOOGLE" is the one text accepted here, so any other provider has to fail the decoding instead
// of turning into an empty value.
void requireProvider(const QJsonValue& input, const std::optional<Provider>& decoded) {
    REQUIRE(decoded ? input == QJsonValue("GOOGLE") : absent(input));
}

// A day the working hours must keep: an "intervals" list of objects with "start" and "end" texts.
bool isWellFormedDay(const QJsonValue& day) {
    // toObject on anything but an object gives an empty object, so a day that is missing, null or
    // a number ends up without a list and counts as malformed.
    const QJsonValue intervals = day.toObject().value("intervals");
    if (!intervals.isArray())
        return false;
    const QJsonArray list = intervals.toArray();
    // all_of holds for an empty list, so a day with no intervals is still well formed and must
    // decode as a day that is present but empty.
    return std::all_of(list.begin(), list.end(), [](const QJsonValue& interval) {
        return interval.toObject().value("start").isString() && interval.toObject().value("end").isString();
    });
}

// Days follow a looser rule than the other fields: a malformed day decodes as empty while the rest
// of the record stays, where a wrong type elsewhere refuses the record.
void checkWorkingHours(const QJsonValue& input, const WorkingHours& hours) {
    REQUIRE(input.isObject());
    const QJsonObject o = input.toObject();
    // The Monday-first order matters, because the index of a day is turned into its weekday number
    // below.
    const std::pair<const char*, const std::optional<WorkingHours::DayInterval>*> days[] = {
        {"mon", &hours.mon}, {"tue", &hours.tue}, {"wed", &hours.wed}, {"thu", &hours.thu},
        {"fri", &hours.fri}, {"sat", &hours.sat}, {"sun", &hours.sun}};
    // Stays empty when no day has an interval, and the decoded value must then be empty too.
    std::optional<qint64> lastDay;
    for (int index = 0; index < 7; ++index) {
        const auto& [key, day] = days[index];
        // Checked in both directions: a well-formed day may not be lost, and a malformed one may
        // not appear.
        REQUIRE(day->has_value() == isWellFormedDay(o.value(key)));
        if (!*day)
            continue;
        const QJsonArray intervals = o.value(key).toObject().value("intervals").toArray();
        REQUIRE((*day)->intervals.size() == size_t(intervals.size()));
        // The equal sizes are also needed by the is_permutation call below, which takes no end for
        // its second range and would read past a shorter list.
        REQUIRE((*day)->sortedIntervals && (*day)->sortedIntervals->size() == (*day)->intervals.size());
        for (int i = 0; i < intervals.size(); ++i) {
            const Interval& interval = (*day)->intervals[size_t(i)];
            requireText(intervals[i].toObject().value("start"), interval.start);
            requireText(intervals[i].toObject().value("end"), interval.end);
            // Both ends of the interval go through the same checks, each as its parsed time paired
            // with its total in minutes.
            for (const auto& [time, inMins] : {std::pair(interval.startHourMin, interval.startInMins),
                                               std::pair(interval.endHourMin, interval.endInMins)}) {
                // A total without a parsed time is impossible, but a time without a total is
                // allowed.
                REQUIRE(time || !inMins);
                if (time) {
                    // Minutes may run to 99, not 59: 9 hours and 75 minutes is accepted, and its
                    // total, if there is one, must be 9 * 60 + 75 = 615.
                    REQUIRE(time->hour >= 0 && time->minutes >= 0 && time->minutes <= 99);
                    // The hour is multiplied only when the decoder gave a total, so a time left
                    // without one is not worked out here either.
                    if (inMins)
                        REQUIRE(*inMins - time->minutes == time->hour * 60);
                }
            }
        }
        const auto& sorted = *(*day)->sortedIntervals;
        // Sorting may reorder the intervals but not lose, add or alter one; duplicates must appear
        // as often as in the original list.
        REQUIRE(std::is_permutation(sorted.begin(), sorted.end(), (*day)->intervals.begin()));
        // Starts rise, equal starts are allowed, and intervals without a start in minutes come
        // last: 540, 780, none passes, while none, 540 fails.
        for (size_t i = 1; i < sorted.size(); ++i)
            REQUIRE(!sorted[i].startInMins ||
                    (sorted[i - 1].startInMins && *sorted[i - 1].startInMins <= *sorted[i].startInMins));
        // Numbers run from Sunday as 1 to Saturday as 7, but the latest day is picked in
        // Monday-first order. Monday and Friday give 2 and then 6, so 6 stays; intervals on Sunday
        // replace any earlier day with 1. A day with an empty list does not count.
        if (!intervals.isEmpty())
            lastDay = index == 6 ? 1 : index + 2;
    }
    REQUIRE(hours.lastDayOfTheWeek == lastDay);
}

// Serves both a settings record decoded by itself and the one nested in a profile. Apart from the
// id, each field may be absent, and an empty decoded field is accepted only for an absent input.
void checkSettings(const QJsonValue& input, const SettingsResponse& settings) {
    REQUIRE(input.isObject());
    const QJsonObject o = input.toObject();
    requireText(o.value("id"), settings.id);
    requireOptionalText(o.value("createdAt"), settings.createdAt);
    requireOptionalText(o.value("updatedAt"), settings.updatedAt);
    requireOptionalText(o.value("userId"), settings.userId);
    requireOptionalFlag(o.value("focus_includeBreaks"), settings.focus_includeBreaks);
    requireOptionalFlag(o.value("slack_pauseNotificationsInFocus"), settings.slack_pauseNotificationsInFocus);
    requireOptionalFlag(o.value("slack_shareFocusGoalInStatus"), settings.slack_shareFocusGoalInStatus);
    requireOptionalFlag(o.value("slack_meetingStatus_enabled"), settings.slack_meetingStatus_enabled);
    requireOptionalFlag(o.value("slack_meetingStatus_overrideUserStatus"),
                        settings.slack_meetingStatus_overrideUserStatus);
    // Both sides are optionals, so a fractional input such as 25.5, which is no whole number,
    // cannot match a decoded value.
    for (const auto& [key, value] :
         {std::pair("focus_focusDurationInMinutes", settings.focus_focusDurationInMinutes),
          std::pair("focus_breakDurationInMinutes", settings.focus_breakDurationInMinutes),
          std::pair("focus_cycles", settings.focus_cycles)})
        REQUIRE(value ? wholeNumber(o.value(key)) == value : absent(o.value(key)));

    const QJsonValue showEvents = o.value("meetings_showEvents");
    if (settings.meetings_showEvents) {
        static const QStringList kinds{"PAST", "TOMORROW", "DECLINED", "PENDING", "NO_ATTENDEES", "ALL_DAY"};
        // Equal sizes mean that an unknown kind cannot be skipped and a repeated one is not
        // merged.
        REQUIRE(showEvents.isArray() &&
                size_t(showEvents.toArray().size()) == settings.meetings_showEvents->size());
        // The match is case-sensitive: "DECLINED" is a kind, "declined" is not and must refuse the
        // record.
        for (const auto& kind : showEvents.toArray())
            REQUIRE(kind.isString() && kinds.contains(kind.toString()));
    } else {
        REQUIRE(absent(showEvents));
    }
    const QJsonValue lead = o.value("meetings_sendNotificationBeforeMeetingInSec");
    if (settings.meetings_sendNotificationBeforeMeetingInSec) {
        const auto seconds = wholeNumber(lead);
        // Four lead times exist. An input of 120 must fail the decoding; leaving the field empty
        // would break the rule in the other branch.
        REQUIRE(seconds && (*seconds == 5 || *seconds == 60 || *seconds == 180 || *seconds == 300));
        REQUIRE(*seconds == toRaw(*settings.meetings_sendNotificationBeforeMeetingInSec));
    } else {
        REQUIRE(absent(lead));
    }
    if (settings.focusEventCalendar) {
        const QJsonObject calendar = o.value("focusEventCalendar").toObject();
        // This check is what rules out a wrong type, since toObject above would turn a text or a
        // list into an empty object without complaint.
        REQUIRE(o.value("focusEventCalendar").isObject());
        requireText(calendar.value("kavriCalendarSubscriptionId"),
                    settings.focusEventCalendar->kavriCalendarSubscriptionId);
        requireOptionalText(calendar.value("cgColor"), settings.focusEventCalendar->cgColor);
    } else {
        REQUIRE(absent(o.value("focusEventCalendar")));
    }
    // An empty object is not the same as an absent one: it decodes as present, with its three
    // flags empty.
    if (settings.slack_meetingStatus_eventTypes) {
        const QJsonObject types = o.value("slack_meetingStatus_eventTypes").toObject();
        REQUIRE(o.value("slack_meetingStatus_eventTypes").isObject());
        requireOptionalFlag(types.value("accepted"), settings.slack_meetingStatus_eventTypes->accepted);
        requireOptionalFlag(types.value("maybe"), settings.slack_meetingStatus_eventTypes->maybe);
        requireOptionalFlag(types.value("noAttendees"), settings.slack_meetingStatus_eventTypes->noAttendees);
    } else {
        REQUIRE(absent(o.value("slack_meetingStatus_eventTypes")));
    }
    if (settings.slack_meetingStatus_enabledCalendars) {
        const QJsonArray calendars = o.value("slack_meetingStatus_enabledCalendars").toArray();
        REQUIRE(o.value("slack_meetingStatus_enabledCalendars").isArray());
        REQUIRE(size_t(calendars.size()) == settings.slack_meetingStatus_enabledCalendars->size());
        // Entries are compared by position, so the decoder must keep the order of the list.
        for (int i = 0; i < calendars.size(); ++i) {
            const auto& calendar = settings.slack_meetingStatus_enabledCalendars->at(size_t(i));
            requireText(calendars[i].toObject().value("kavriCalendarSubscriptionId"),
                        calendar.kavriCalendarSubscriptionId);
            requireOptionalFlag(calendars[i].toObject().value("showEventTitle"), calendar.showEventTitle);
        }
    } else {
        REQUIRE(absent(o.value("slack_meetingStatus_enabledCalendars")));
    }
    // An object must be decoded even if none of its days is well formed; the looser rule applies
    // to the days, not to the object around them.
    if (settings.workingHours)
        checkWorkingHours(o.value("workingHours"), *settings.workingHours);
    else
        REQUIRE(absent(o.value("workingHours")));
}

// The id, start time and user are required texts; the goal, the blocker event, the Slack part and
// the calendar part may be absent.
void checkFocusSession(const QJsonValue& input, const ProfileActiveFocusSession& session) {
    REQUIRE(input.isObject());
    const QJsonObject o = input.toObject();
    requireText(o.value("id"), session.id);
    requireText(o.value("startTime"), session.startTime);
    requireText(o.value("userId"), session.userId);
    requireOptionalText(o.value("goal"), session.goal);
    requireOptionalText(o.value("focusBlockerEventId"), session.focusBlockerEventId);
    // A duration of 1500.5 gives no whole number, so it cannot stand for a decoded number of
    // seconds.
    REQUIRE(wholeNumber(o.value("durationInSeconds")) == session.durationInSeconds);
    if (session.slack) {
        const QJsonObject slack = o.value("slack").toObject();
        // Compared as a JSON value, so a 1 or the text "true" does not match. A slack input that
        // is no object fails here as well, because its flag is then undefined.
        REQUIRE(slack.value("snoozeNotifications") == session.slack->snoozeNotifications);
        requireOptionalText(slack.value("status"), session.slack->status);
        requireOptionalText(slack.value("emoji"), session.slack->emoji);
    } else {
        REQUIRE(absent(o.value("slack")));
    }
    if (session.calendarSettings) {
        const QJsonObject calendar = o.value("calendarSettings").toObject();
        REQUIRE(o.value("calendarSettings").isObject());
        requireProvider(calendar.value("provider"), session.calendarSettings->provider);
        requireOptionalText(calendar.value("providerAccountId"), session.calendarSettings->providerAccountId);
        requireOptionalText(calendar.value("providerCalendarId"),
                            session.calendarSettings->providerCalendarId);
        requireOptionalText(calendar.value("kavriCalendarSubscriptionId"),
                            session.calendarSettings->kavriCalendarSubscriptionId);
    } else {
        REQUIRE(absent(o.value("calendarSettings")));
    }
    // Each session that decodes must yield some text to show, even one without a goal or a Slack
    // status.
    REQUIRE(!session.statusText(true).isEmpty());
}

// Unlike the optional fields of the nested records, an empty account list, focus session or
// settings is not held against the input here; the parts are compared when they were decoded.
void checkProfile(const QJsonObject& o, const UserProfile& profile) {
    requireText(o.value("id"), profile.id);
    requireText(o.value("email"), profile.email);
    requireText(o.value("createdAt"), profile.createdAt);
    REQUIRE(o.value("slackIntegration").isBool() &&
            o.value("slackIntegration").toBool() == profile.slackIntegration);
    bool anySubscribed = false;
    if (profile.calendarAccounts) {
        REQUIRE(o.value("calendarAccounts").isArray());
        const QJsonArray accounts = o.value("calendarAccounts").toArray();
        REQUIRE(size_t(accounts.size()) == profile.calendarAccounts->size());
        for (int i = 0; i < accounts.size(); ++i) {
            const auto& account = profile.calendarAccounts->at(size_t(i));
            const QJsonObject a = accounts[i].toObject();
            REQUIRE(a.value("hasSubscribedCalendar") == account.hasSubscribedCalendar);
            requireProvider(a.value("provider"), account.provider);
            requireOptionalText(a.value("providerAccountId"), account.providerAccountId);
            requireOptionalText(a.value("kavriCalendarAccountId"), account.kavriCalendarAccountId);
            // Gathers the expected profile flag from the decoded accounts; it stays false without
            // a list.
            anySubscribed = anySubscribed || account.hasSubscribedCalendar;
        }
    }
    // An empty list counts as not integrated, just like no list. One account without a subscribed
    // calendar gives true here and false for the subscription flag below.
    REQUIRE(profile.accountIntegrated == (profile.calendarAccounts && !profile.calendarAccounts->empty()));
    REQUIRE(profile.hasSubscribedCalendar == anySubscribed);
    if (profile.focusMode)
        checkFocusSession(o.value("focusMode"), *profile.focusMode);
    if (profile.settings)
        checkSettings(o.value("settings"), *profile.settings);
}

// Encoding then decoding gives an equal record whose encoding is the same again, derived values
// included.
template <class T> void checkRoundTrip(const T& record) {
    // toJson and fromJson are picked by the type of the record, so a type used here needs both, a
    // default constructor and an equality operator.
    const QJsonValue written = toJson(record);
    T again;
    REQUIRE(fromJson(written, again));
    REQUIRE(again == record);
    // Comparing the encodings as well can show a difference that the record's own equality does
    // not look at.
    REQUIRE(toJson(again) == written);
}

} // namespace

// The entry point that libFuzzer calls once per input. A broken rule ends the process through
// abort, so returning 0 just means that this input is done.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // fromRawData does not copy: the bytes still belong to the fuzzer and must not be used after
    // this call returns.
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    // Bytes that are not JSON give a null document, whose array is empty. The decoders thus still
    // run, on an empty list that both must refuse.
    const QJsonValue input =
        document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());

    // The same input is tried as a profile and then as settings, each independently of whether the
    // other decodes.
    UserProfile profile;
    if (fromJson(input, profile)) {
        checkProfile(input.toObject(), profile);
        checkRoundTrip(profile);
        // The cached preference keeps the profile as bare JSON text.
        const auto stored = preferences::decodeJsonText(preferences::encodeJsonText(toJson(profile)));
        UserProfile cached;
        // The order matters: stored is tested before it is dereferenced, and cached is compared
        // only once it has been filled.
        REQUIRE(stored && fromJson(*stored, cached) && cached == profile);
    }
    SettingsResponse settings;
    if (fromJson(input, settings)) {
        checkSettings(input, settings);
        checkRoundTrip(settings);
        const EventDisplayPreferences shown = settings.eventDisplayPreferences();
        const auto& kinds = settings.meetings_showEvents;
        // Without a list of kinds, declined events are hidden.
        const bool declined = kinds && std::count(kinds->begin(), kinds->end(), EventStatus::declined) > 0;
        REQUIRE(shown.showDeclinedEvents == declined);
        // Past events have the opposite default: no list shows them, while a list shows them only
        // if it names them. An empty list therefore hides both kinds.
        REQUIRE(shown.showPastEvents ==
                (!kinds || std::count(kinds->begin(), kinds->end(), EventStatus::past) > 0));
    }
    return 0;
}
