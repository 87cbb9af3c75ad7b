// Feeds arbitrary bytes to the events response decoder, to the events built from what decodes
// (their display texts and join links), and, read as the notes of an event, to join-link
// detection. Besides crashes and hangs it stops on a response that does not come back the same
// after encoding and decoding again, on a status-bar title that is not the event's title cut by
// whole characters to its room, and on a join link that is no valid address or that carries
// the user's account to any host but Google's Meet host. Inputs are short or up to megabytes.

#include "FuzzRules.h"
#include "calendar/events/AnyEvent.h"
#include "calendar/events/EventUtility.h"
#include "core/Constants.h"
#include "core/DateConverter.h"
#include "core/NonFatalError.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/FixedInternationalizing.h"

#include <QJsonDocument>
#include <QTextBoundaryFinder>
#include <QTimeZone>
#include <QUrlQuery>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace kavri;

namespace {

// Tuesday 2024-03-05 09:00 UTC, for ever; nothing is ever scheduled.
class FixedClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2024, 3, 5), QTime(9, 0), QTimeZone::utc()); }
    AnyCancellable after(std::chrono::milliseconds, std::function<void()>) override { return {}; }
    AnyCancellable every(std::chrono::milliseconds, std::function<void()>) override { return {}; }
    AnyCancellable at(const QDateTime&, std::function<void()>) override { return {}; }
    void post(std::function<void()>) override {}
};

class IgnoredErrors final : public NonFatalErrorLogging {
public:
    void capture(NonFatalErrorCode, const std::optional<QString>&) override {}
};

struct World {
    World() {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        i18n->zone = QTimeZone("Europe/Stockholm");
    }
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>();
    std::shared_ptr<test::FixedInternationalizing> i18n =
        std::make_shared<test::FixedInternationalizing>(clock);
    AnyEvent::Collaborators collaborators{std::make_shared<DateConverter>(i18n),
                                          std::make_shared<IgnoredErrors>(),
                                          std::make_shared<EventUtility>(clock), i18n, clock};
};

const World& world() {
    static const World instance;
    return instance;
}

qsizetype characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

bool isCharacterBoundary(const QString& text, qsizetype position) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    return finder.isAtBoundary();
}

// The title goes whole when it fits beside the time, else cut at a character boundary and
// followed by "..."; without the title only the time shows.
void checkStatusBarTitle(const AnyEvent& event, qint64 length) {
    const QString time = event.statusBarTimeText();
    REQUIRE(event.statusBarTitle(length, false) == time);
    const QString shown = event.statusBarTitle(length, true);
    REQUIRE(shown.endsWith(QLatin1Char(' ') + time));
    const QString title = shown.chopped(time.size() + 1);
    if (title == event.title())
        return;
    REQUIRE(title.endsWith(QLatin1String("...")));
    const QString kept = title.chopped(3);
    REQUIRE(event.title().startsWith(kept) && isCharacterBoundary(event.title(), kept.size()));
    REQUIRE(characterCount(kept) <= std::max<qint64>(length - characterCount(time) - 4, 1));
}

// A link is a valid address; only Google's own Meet host gets the account ("authuser"), and
// the link an event keeps is the one detection finds. A look-alike host may carry a query of
// its own ("https://meet?google.com/…" is found too), so only the account is looked for.
void checkMeetingLink(const AnyEvent& event) {
    const auto& link = event.meetingLink();
    REQUIRE(link == event.detectMeetingLink());
    REQUIRE(!event.meetingServiceIconName(false).isEmpty());
    if (!link)
        return;
    REQUIRE(link->url.isValid() && !link->url.isEmpty());
    if (link->service == MeetingServices::meet && link->url.host() != QLatin1String(hosts::googleMeet))
        REQUIRE(!QUrlQuery(link->url).hasQueryItem(QStringLiteral("authuser")));
}

void checkEvent(const CalendarEvent& record, qint64 length) {
    const auto event = AnyEvent::make(record, world().collaborators);
    event->startTimeText(true);
    event->startTimeText(false);
    checkStatusBarTitle(*event, length);
    checkMeetingLink(*event);
    event->notes();
    event->isOnDay(world().clock->now());
    event->otherParticipants();
    event->snapshotUpdates(record);
    REQUIRE(*event == *AnyEvent::make(record, world().collaborators));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // A title length from 0 to 63 characters, read from the input so that both ends get tried.
    const qint64 length = size > 0 ? data[size - 1] % 64 : 20;

    EventsResponse response;
    if (fromJson(QJsonDocument::fromJson(bytes).object(), response)) {
        const QJsonValue written = toJson(response);
        EventsResponse again;
        REQUIRE(fromJson(written, again) && toJson(again) == written);
        for (const auto& record : response.calendarItems)
            checkEvent(record, length);
    }

    // The same bytes as an invitation's notes, and as its location.
    CalendarEvent invitation;
    invitation.calendarInformation.source.providerAccountId = QStringLiteral("ada@example.com");
    invitation.title = QStringLiteral("Planning");
    invitation.startDate = QStringLiteral("2024-03-05T09:10:00.000Z");
    invitation.endDate = QStringLiteral("2024-03-05T10:00:00.000Z");
    invitation.hasNotes = true;
    invitation.notes = QString::fromUtf8(bytes);
    checkEvent(invitation, length);
    invitation.location = invitation.notes;
    invitation.notes.reset();
    checkEvent(invitation, length);

    // Notes run to megabytes (pasted documents, long threads), which the input length control
    // rarely reaches: an input that starts with 0xFF is also repeated into notes of 2 MiB.
    if (size > 1 && data[0] == 0xFF) {
        constexpr qsizetype notesSize = 2 * 1024 * 1024;
        QByteArray notes;
        notes.reserve(notesSize + bytes.size());
        while (notes.size() < notesSize)
            notes.append(bytes);
        invitation.location.reset();
        invitation.notes = QString::fromUtf8(notes);
        checkEvent(invitation, length);
    }
    return 0;
}
