/*
 * Checks which join link an event finds in its location, url field and notes. Nearly every test
 * has the same path: recordWith puts the texts into an event record, the world makes an event of
 * it, and meetingLink() runs the detection, whose service and address are compared with a table
 * row. Smaller tests look at single steps, such as unwrapping redirects and decoding percent
 * escapes. CountingPatterns stands in front of the real patterns to show that the result of a
 * search is kept, even when nothing was found.
 */
#include "fakes/EventTestKit.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;
using M = MeetingServices;

namespace {

// Counts pattern look-ups, to see whether a detection ran.
class CountingPatterns final : public EventInfoExtracting {
public:
    // Shares the wrapped object, so results are the same as without the counter.
    explicit CountingPatterns(std::shared_ptr<const EventInfoExtracting> inner)
        : inner_(std::move(inner)) {}
    // Mutable because regex() is const and still has to count.
    mutable int lookups = 0;
    // This method and the next four only pass the call on. They have to be here because the
    // interface also covers choosing and ordering events.
    std::vector<AnyEventPtr> upcomingEvents(const std::vector<AnyEventPtr>& e) const override {
        return inner_->upcomingEvents(e);
    }
    AnyEventPtr eventToJoin(const std::vector<AnyEventPtr>& e) const override {
        return inner_->eventToJoin(e);
    }
    AnyEventPtr nextEvent(const std::vector<AnyEventPtr>& e) const override { return inner_->nextEvent(e); }
    bool isListedBefore(const AnyEvent& a, const AnyEvent& b) const override {
        return inner_->isListedBefore(a, b);
    }
    std::vector<AnyEventPtr> inListOrder(std::vector<AnyEventPtr> e) const override {
        return inner_->inListOrder(std::move(e));
    }
    // A detection asks for the patterns of the services, so a second detection would raise the
    // count. The count is not compared with a fixed number, which would tie the test to the list
    // of services.
    const QRegularExpression* regex(MeetingServices s) const override {
        ++lookups;
        return inner_->regex(s);
    }

private:
    std::shared_ptr<const EventInfoExtracting> inner_;
};

struct Texts {
    // Not explicit on purpose of use: the rows and recordWith({...}) rely on the conversion from a
    // braced list.
    Texts(std::optional<QString> location = {}, std::optional<QString> url = {},
          std::optional<QString> notes = {}, QString account = "ada@example.com")
        : location(std::move(location))
        , url(std::move(url))
        , notes(std::move(notes))
        , account(std::move(account)) {}
    std::optional<QString> location;
    std::optional<QString> url;
    std::optional<QString> notes;
    QString account;
};

// Starts from a complete default record and replaces only what the detection reads.
CalendarEvent recordWith(const Texts& t) {
    auto e = eventRecord();
    e.location = t.location;
    e.url = t.url;
    e.notes = t.notes;
    // Kept in step with the notes here. A test that needs the two to disagree has to change the
    // flag afterwards.
    e.hasNotes = t.notes.has_value();
    // The account ends up in the "authuser" parameter of Meet links and leaves those of other
    // services alone.
    e.calendarInformation.source.providerAccountId = t.account;
    return e;
}

// Encodes the whole target, including ":", "/", "&" and "%". An "&" in the target therefore cannot
// end the url parameter, and wrapping can be nested: the inner "%3A" becomes "%253A" in the second
// layer, so each layer needs a decoding of its own.
QString safeLink(const QString& target) {
    return "https://eur01.safelinks.protection.outlook.com/?url=" + QUrl::toPercentEncoding(target) +
           "&data=05%7C01%7Cada%40example.com&reserved=0";
}

} // namespace

TEST(MeetingLinkDetection, TextsThenServicesThenPositionDecide) {
    EventWorld world;
    // Holds percent escapes that belong to the address and must come through undecoded. Decoding
    // is for the target inside a redirect and not for a plain link.
    const QString teams = "https://teams.microsoft.com/l/meetup-join/19%3ameeting_NjQ%40thread.v2/0";
    const QString zoom = "https://us02web.zoom.us/j/85123456789?pwd=Q2x1";
    // Written without a query, since the expected links add "?authuser=" and the account to it. A
    // space in the account becomes "%20" and the "@" stays as it is. An empty account still gets
    // the parameter, with nothing after the "=". The lookalike host meet-google.com counts as Meet
    // but is left without it.
    const QString meet = "https://meet.google.com/abc-defg-hij";
    struct Case {
        // Printed when a check fails. The rows share one loop, so this text is what tells them
        // apart.
        const char* what;
        Texts texts;
        std::optional<M> service;
        QString url;
    } cases[] = {
        {"nothing to search", {}, std::nullopt, ""},
        {"location before notes", {teams, {}, "Join: " + zoom}, M::teams, teams},
        {"earlier service wins within a text",
         {"Zoom " + zoom + " or Meet " + meet},
         M::meet,
         meet + "?authuser=ada@example.com"},
        {"first of one service",
         {{}, {}, "https://zoom.us/j/111 then https://zoom.us/j/222"},
         M::zoom,
         "https://zoom.us/j/111"},
        {"url field is the second text",
         {"Room 4", "https://zoom.us/j/333", "https://meet.jit.si/x"},
         M::zoom,
         "https://zoom.us/j/333"},
        {"empty location is searched and passed",
         {"", {}, "https://meet.jit.si/standup"},
         M::jitsi,
         "https://meet.jit.si/standup"},
        {"capitals do not match", {{}, {}, "HTTPS://ZOOM.US/J/123"}, std::nullopt, ""},
        {"a match that is no URL falls to the next service",
         {{}, {}, "https://acme.webex.com/x|y or https://meet.jit.si/room"},
         M::jitsi,
         "https://meet.jit.si/room"},
        {"hosted Skype for Business before the self-hosted shape",
         {"https://meet.lync.com/contoso/ada/meet/AB12"},
         M::skype4biz,
         "https://meet.lync.com/contoso/ada/meet/AB12"},
        {"Zoom app link",
         {"zoommtg://zoom.us/join?action=join&confno=851"},
         M::zoom_native,
         "zoommtg://zoom.us/join?action=join&confno=851"},
        {"Zoom personal room", {"https://acme.zoom.us/my/ada"}, M::zoom, "https://acme.zoom.us/my/ada"},
        {"Zoom webinar registration is not a join link",
         {"https://zoom.us/webinar/register/WN_1"},
         std::nullopt,
         ""},
        {"ZoomGov",
         {"https://agency.zoomgov.com/j/1612345678"},
         M::zoomgov,
         "https://agency.zoomgov.com/j/1612345678"},
        {"Meet after the invitation footer is found",
         {{},
          {},
          "Agenda\n-::~:~::~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~:~::~:~::-"
          "\n" +
              meet},
         M::meet,
         meet + "?authuser=ada@example.com"},
        {"account with a space is encoded",
         {meet, {}, {}, "Ada Lovelace@example.com"},
         M::meet,
         meet + "?authuser=Ada%20Lovelace@example.com"},
        {"empty account", {meet, {}, {}, ""}, M::meet, meet + "?authuser="},
        {"only Meet gets the account", {zoom, {}, {}, "Ada Lovelace"}, M::zoom, zoom},
        {"a lookalike host is Meet but gets no account",
         {"https://meet-google.com/abc-defg-hij"},
         M::meet,
         "https://meet-google.com/abc-defg-hij"},
        // Mail clients show a Meet address without its scheme as a link too.
        {"Meet without its scheme",
         {{}, {}, "Join with Google Meet\nmeet.google.com/abc-defg-hij\nJoin by phone"},
         M::meet,
         meet + "?authuser=ada@example.com"},
        {"a schemeless Meet host must start its address",
         {"see xmeet.google.com/abc or https://docs.example/meet.google.com/abc"},
         std::nullopt,
         ""},
        {"GoTo personal room",
         {{}, {}, "Join: https://gotomeet.me/AdaLindqvist"},
         M::gotomeeting,
         "https://gotomeet.me/AdaLindqvist"},
        {"GoTo's installer page is no join link",
         {{}, {}, "Get the app: https://meet.goto.com/install then join https://gotomeet.me/Ada"},
         M::gotomeeting,
         "https://gotomeet.me/Ada"},
        {"GoTo personal room written with www.",
         {{}, {}, "Join: https://www.gotomeet.me/AdaLindqvist"},
         M::gotomeeting,
         "https://www.gotomeet.me/AdaLindqvist"},
        {"a GoToWebinar registration page is no meeting",
         {{}, {}, "Register first: https://attendee.gotowebinar.com/register/1234567890123"},
         std::nullopt,
         ""},
        {"a Webex registration page is no meeting; the meeting link after it is",
         {{},
          {},
          "Sign up https://acme.webex.com/weblink/register/r1a2b3c4 then https://meet.jit.si/AcmeAllHands"},
         M::jitsi,
         "https://meet.jit.si/AcmeAllHands"},
        {"a YouTube channel or handle page does not win over a meeting link",
         {{},
          {},
          "Follow https://www.youtube.com/@acme-events https://youtube.com/channel/UCa1b2 "
          "https://youtube.com/c/Acme https://m.youtube.com/user/acme - join https://meet.around.co/r/acme"},
         M::around,
         "https://meet.around.co/r/acme"},
        {"a YouTube live stream is one",
         {{}, {}, "Watch at https://www.youtube.com/live/a1B2c3 or https://www.youtube.com/@acme-events"},
         M::youtube,
         "https://www.youtube.com/live/a1B2c3"},
        {"a YouTube channel's or handle's live page is a live stream",
         {{},
          {},
          "Live now: https://www.youtube.com/@acme-events/live, also on https://meet.around.co/r/acme"},
         M::youtube,
         "https://www.youtube.com/@acme-events/live"},
        // An unedited HTML invitation: the service's logo on its static host, then the button.
        {"an image on a service's host is no join link",
         {{},
          {},
          "<td><img src=\"https://static.webex.com/images/webex-logo.png\" alt=\"Webex\"></td>"
          "<td><a href=\"https://acme.webex.com/acme/j.php?MTID=m1a2b3c\">Join meeting</a></td>"},
         M::webex,
         "https://acme.webex.com/acme/j.php?MTID=m1a2b3c"},
        {"an image's source is no join link, nor an address of an image type",
         {{},
          {},
          "<img src='https://st1.gotomeeting.com/logo?v=2' width=90> Banner: "
          "https://gotomeeting.com/b/HEADER.PNG\n"
          "Join: https://meet.goto.com/123456789"},
         M::gotomeeting,
         "https://meet.goto.com/123456789"},
        {"a placeholder Zoom id before the real one",
         {{},
          {},
          "Template: https://zoom.us/j/XXXXX?pwd=YYYY\nJoin: https://us02web.zoom.us/j/85123456789?pwd=Q2x1"},
         M::zoom,
         zoom},
        {"ZoomGov on an organisation's sub-domain with a hyphen",
         {"https://my-agency.zoomgov.com/j/1612345678"},
         M::zoomgov,
         "https://my-agency.zoomgov.com/j/1612345678"},
        {"of two links to one Zoom meeting the one with the passcode",
         {{}, {}, "https://us02web.zoom.us/j/851 Passcode 1 or https://us02web.zoom.us/j/851?pwd=Q2x1"},
         M::zoom,
         "https://us02web.zoom.us/j/851?pwd=Q2x1"},
        {"links to two Zoom meetings: the first",
         {{}, {}, "https://zoom.us/j/851 then https://zoom.us/j/999?pwd=x"},
         M::zoom,
         "https://zoom.us/j/851"},
        {"Zoom app links to one meeting: the one with the passcode",
         {{}, {}, "zoommtg://zoom.us/join?confno=851 or zoommtg://zoom.us/join?confno=851&pwd=x"},
         M::zoom_native,
         "zoommtg://zoom.us/join?confno=851&pwd=x"},
        // A redirect nobody unwraps opens its own address, not one inside it.
        {"a link inside another address is not taken",
         {{}, {}, "https://click.example/t?u=https://zoom.us/j/1 or later https://zoom.us/j/2"},
         M::zoom,
         "https://zoom.us/j/2"},
        // A Markdown link's target is an address of its own, whatever its text holds.
        {"a placeholder as a Markdown link's text, the meeting as its target",
         {{},
          {},
          "Weekly sync\nJoin: [https://zoom.us/j/XXXXX](https://zoom.us/j/86420975310) (no passcode)"},
         M::zoom,
         "https://zoom.us/j/86420975310"},
        {"an address among a Markdown link's words",
         {{}, {}, "[notes at https://docs.example.com/x](https://zoom.us/j/86420975310?pwd=Tz4k)"},
         M::zoom,
         "https://zoom.us/j/86420975310?pwd=Tz4k"},
        {"a linked logo on the service's host",
         {{},
          {},
          "[![Acme on Webex](https://static.webex.com/images/webex-logo.png)]"
          "(https://acme.webex.com/meet/ada.lindqvist)"},
         M::webex,
         "https://acme.webex.com/meet/ada.lindqvist"},
        {"a redirect as a Markdown link's target is still no join link",
         {{},
          {},
          "[Join](https://click.example/t?u=https://meet.jit.si/Old) or https://meet.jit.si/AcmeSync"},
         M::jitsi,
         "https://meet.jit.si/AcmeSync"},
        // A Zoom or ZoomGov meeting id is digits only.
        {"a placeholder id starting with digits on the same line as the meeting",
         {{},
          {},
          "Template https://zoom.us/j/123XXXXXXX?pwd=YYYY, yours: "
          "https://us05web.zoom.us/j/86420975310?pwd=Tz4k"},
         M::zoom,
         "https://us05web.zoom.us/j/86420975310?pwd=Tz4k"},
        {"a ZoomGov placeholder starting with digits",
         {"https://agency.zoomgov.com/j/160XXXXXXX or https://agency.zoomgov.com/j/1609876543"},
         M::zoomgov,
         "https://agency.zoomgov.com/j/1609876543"},
        // Emphasis closing around an address ends it; a "_" inside one stays.
        {"a channel's live page in bold",
         {{}, {}, "Town hall: **https://www.youtube.com/channel/UCq7x9Lm2Vb/live**"},
         M::youtube,
         "https://www.youtube.com/channel/UCq7x9Lm2Vb/live"},
        {"a handle's live page in bold",
         {{}, {}, "**https://www.youtube.com/@kavri-town-hall/live**\nSee you there"},
         M::youtube,
         "https://www.youtube.com/@kavri-town-hall/live"},
        {"a handle with underscores, its live page in italics",
         {{}, {}, "Stream: _https://youtube.com/@acme_events/live_."},
         M::youtube,
         "https://youtube.com/@acme_events/live"},
        {"a room with underscores in italics",
         {{}, {}, "_https://meet.jit.si/design_review_"},
         M::jitsi,
         "https://meet.jit.si/design_review"},
        {"a room ending in an underscore with no emphasis keeps it",
         {{}, {}, "Room: https://meet.jit.si/sprint_ (all week)"},
         M::jitsi,
         "https://meet.jit.si/sprint_"},
        {"a Zoom link struck through and as code",
         {{}, {}, "~~https://zoom.us/j/86420975310~~ `https://us05web.zoom.us/j/97531086420`"},
         M::zoom,
         "https://zoom.us/j/86420975310"},
        {"a room as code",
         {"`https://meet.around.co/r/acme-sync`"},
         M::around,
         "https://meet.around.co/r/acme-sync"},
        // Live addresses as notes end them.
        {"a live page ended by a query",
         {{}, {}, "https://youtube.com/channel/UCq7x9Lm2Vb/live?feature=share"},
         M::youtube,
         "https://youtube.com/channel/UCq7x9Lm2Vb/live?feature=share"},
        {"a live page in brackets",
         {{}, {}, "(https://m.youtube.com/c/AcmeEvents/live)"},
         M::youtube,
         "https://m.youtube.com/c/AcmeEvents/live"},
        {"a live page before a space",
         {{}, {}, "https://www.youtube.com/@acme-events/live at noon"},
         M::youtube,
         "https://www.youtube.com/@acme-events/live"},
        // An image a style sheet loads is no join link: its quote ends it.
        {"an image in a style's url('...')",
         {{},
          {},
          "<td style=\"background-image:url('https://static.webex.com/img/invite-header.jpg');height:60px\">"
          "</td><a href=\"https://acme.webex.com/acme/j.php?MTID=m9f8e7d\">Join</a>"},
         M::webex,
         "https://acme.webex.com/acme/j.php?MTID=m9f8e7d"},
        {"a quoted join link ends at its quote",
         {{}, {}, "<a href='https://meet.jit.si/AcmeSync'>Join</a>"},
         M::jitsi,
         "https://meet.jit.si/AcmeSync"},
        {"UberConference written with www.",
         {{}, {}, "Join the call: https://www.uberconference.com/ada-lindqvist\nOr dial +1 555 0100"},
         M::uberconference,
         "https://www.uberconference.com/ada-lindqvist"},
        // A Markdown link's target ends at the ")" balancing its "(", whatever follows at once.
        {"a target with a word right after it",
         {{}, {}, "Board sync: [the call](https://meet.jit.si/KavriBoardSync)tonight"},
         M::jitsi,
         "https://meet.jit.si/KavriBoardSync"},
        {"a linked target in italics",
         {{}, {}, "_[Join](https://us04web.zoom.us/j/73519864205?pwd=Rk9x)_"},
         M::zoom,
         "https://us04web.zoom.us/j/73519864205?pwd=Rk9x"},
        {"a struck-through link before the new one",
         {{}, {}, "~~[old](https://meet.jit.si/KavriOldRoom)~~ [new](https://meet.jit.si/KavriNewRoom)"},
         M::jitsi,
         "https://meet.jit.si/KavriOldRoom"},
        {"a target keeps the brackets it opened",
         {{}, {}, "[ops](https://meet.jit.si/Team_(ops))now"},
         M::jitsi,
         "https://meet.jit.si/Team_(ops)"},
        // An address that ends a Markdown link's visible text is its label: the target opens.
        {"a placeholder Meet code as the label",
         {{}, {}, "Meet: [https://meet.google.com/xxx-xxxx-xxx](https://meet.google.com/kvr-tbsq-wmn)"},
         M::meet,
         "https://meet.google.com/kvr-tbsq-wmn?authuser=ada@example.com"},
        {"a personal room's placeholder as the label",
         {{}, {}, "[https://acme.webex.com/meet/YOUR-NAME](https://acme.webex.com/meet/ada.lindqvist)"},
         M::webex,
         "https://acme.webex.com/meet/ada.lindqvist"},
        {"a room placeholder as the label",
         {{}, {}, "Room: [https://meet.jit.si/ROOM-NAME-HERE](https://meet.jit.si/KavriDesignCrit)."},
         M::jitsi,
         "https://meet.jit.si/KavriDesignCrit"},
        {"a shortened address as the label",
         {{},
          {},
          "[https://teams.microsoft.com/l/meetup-join/...](https://teams.microsoft.com/l/meetup-join/"
          "19%3ameeting_KvR4NdQx%40thread.v2/0?context=%7b%7d)"},
         M::teams,
         "https://teams.microsoft.com/l/meetup-join/19%3ameeting_KvR4NdQx%40thread.v2/0?context=%7b%7d"},
        {"a linked image whose alt text is a placeholder",
         {{},
          {},
          "[![https://zoom.us/j/0000000000](https://st1.zoom.us/static/join-button.png)]"
          "(https://us06web.zoom.us/j/84127730956?pwd=Vb3e)"},
         M::zoom,
         "https://us06web.zoom.us/j/84127730956?pwd=Vb3e"},
        {"a label of one service, the target of a later one",
         {{}, {}, "[https://meet.jit.si/ROOM](https://whereby.com/kavri-retro)"},
         M::whereby,
         "https://whereby.com/kavri-retro"},
        // A label's target that is no join link (a click tracker, a wrapper nobody unwraps)
        // leaves the meeting the reader sees: the address in the text.
        {"a meeting address as the text of a link to another page",
         {{}, {}, "[https://meet.jit.si/KavriSync](https://calendar.example.com/e/1)"},
         M::jitsi,
         "https://meet.jit.si/KavriSync"},
        {"a meeting address as the text of a click tracker's link",
         {{}, {}, "Join: [https://us02web.zoom.us/j/86420975310](https://click.example.net/c/Zk3x?u=8)."},
         M::zoom,
         "https://us02web.zoom.us/j/86420975310"},
        {"a meeting address with words as the text of a wrapper nobody unwraps",
         {{},
          {},
          "[Meet at https://meet.google.com/kvr-tbsq-wmn today](https://protect.example.org/v1/url?k=a1&u="
          "https%3A%2F%2Fmeet.google.com%2Fkvr-tbsq-wmn)"},
         M::meet,
         "https://meet.google.com/kvr-tbsq-wmn?authuser=ada@example.com"},
        {"a meeting address as an anchor's text over a click tracker",
         {{},
          {},
          "<p><a href=\"https://click.example.net/c/9?u=https://zoom.us/j/86420975310\">"
          "https://zoom.us/j/86420975310</a></p>"},
         M::zoom,
         "https://zoom.us/j/86420975310"},
        {"a placeholder target leaves the address in the text",
         {{}, {}, "[https://zoom.us/j/86420975310](https://zoom.us/j/XXXXXXXXXX)"},
         M::zoom,
         "https://zoom.us/j/86420975310"},
        // An address anywhere in a link's visible text is a label when the target joins.
        {"a placeholder label with words after the address",
         {{},
          {},
          "Backup: [https://meet.google.com/xxx-xxxx-xxx (backup)](https://meet.google.com/kvr-tbsq-wmn)"},
         M::meet,
         "https://meet.google.com/kvr-tbsq-wmn?authuser=ada@example.com"},
        {"a room placeholder label with words on both sides",
         {{}, {}, "[Room: https://meet.jit.si/ROOM-NAME, ask Ada](https://meet.jit.si/KavriDesignCrit)"},
         M::jitsi,
         "https://meet.jit.si/KavriDesignCrit"},
        // A reference definition is the target of the links that name it, wherever it stands.
        {"a placeholder Meet code in a reference link",
         {{},
          {},
          "Join: [https://meet.google.com/xxx-xxxx-xxx][meet]\n\n[meet]: "
          "<https://meet.google.com/kvr-tbsq-wmn>"},
         M::meet,
         "https://meet.google.com/kvr-tbsq-wmn?authuser=ada@example.com"},
        {"a definition before its reference, named in other letters",
         {{},
          {},
          "[Zoom  room]: https://us05web.zoom.us/j/86420975310?pwd=Tz4k \"Weekly\"\n"
          "Join at [https://zoom.us/j/0000000000][zoom room] or dial in."},
         M::zoom,
         "https://us05web.zoom.us/j/86420975310?pwd=Tz4k"},
        {"a reference no definition names ends the address at its text",
         {{}, {}, "Room [https://meet.jit.si/KavriSync][later] (no definition)"},
         M::jitsi,
         "https://meet.jit.si/KavriSync"},
        // A Zoom id after "/j/" is digits, in groups joined by "-" at most.
        {"a dash-grouped placeholder id before the real one",
         {{},
          {},
          "Template https://zoom.us/j/123-XXX-XXXX?pwd=YYYY, ours: https://us02web.zoom.us/j/779-351-365"},
         M::zoom,
         "https://us02web.zoom.us/j/779-351-365"},
        {"a placeholder id with other marks before the real one",
         {{}, {}, "https://zoom.us/j/123_XXXX or https://zoom.us/j/86420975310/ today"},
         M::zoom,
         "https://zoom.us/j/86420975310/"},
        {"a dash-grouped ZoomGov placeholder before the real one",
         {"https://agency.zoomgov.com/j/160-XXX-XXXX or https://agency.zoomgov.com/j/160-987-6543"},
         M::zoomgov,
         "https://agency.zoomgov.com/j/160-987-6543"},
        // A "-" after the id's digit groups is a sentence's dash.
        {"a real id with a dash ending the sentence",
         {{}, {}, "Join: https://us02web.zoom.us/j/81234567890- the passcode follows"},
         M::zoom,
         "https://us02web.zoom.us/j/81234567890"},
        {"a dash-grouped id with dashes ending the line",
         {{}, {}, "Zoom: https://zoom.us/j/812-3456-7890--\nPasscode: 4471"},
         M::zoom,
         "https://zoom.us/j/812-3456-7890"},
        {"a ZoomGov id with a dash and a full stop after it",
         {"https://agency.zoomgov.com/j/1612345678-."},
         M::zoomgov,
         "https://agency.zoomgov.com/j/1612345678"},
        {"a placeholder id ending in a dash stays a placeholder",
         {{}, {}, "https://zoom.us/j/123-XXX- then https://zoom.us/j/86420975310"},
         M::zoom,
         "https://zoom.us/j/86420975310"},
        // HTML's escaped quotes end an address as the quotes do.
        {"an image in a style's url(&quot;...&quot;)",
         {{},
          {},
          "<td style=\"background-image:url(&quot;https://static.webex.com/img/hdr.jpg&quot;);height:60px\">"
          "</td><a href=\"https://acme.webex.com/acme/j.php?MTID=m7c6b5a\">Join</a>"},
         M::webex,
         "https://acme.webex.com/acme/j.php?MTID=m7c6b5a"},
        {"an image in a style's url(&#39;...&#39;)",
         {{},
          {},
          "<div style=\"background:url(&#39;https://static.webex.com/img/logo.png&#39;) no-repeat\"></div>"
          "Join: https://acme.webex.com/meet/ada.lindqvist"},
         M::webex,
         "https://acme.webex.com/meet/ada.lindqvist"},
        // Character references in general: decimal with leading zeros, hexadecimal, named.
        {"an image in a style's url(&#039;...&#039;)",
         {{},
          {},
          "<div style=\"background:url(&#039;https://static.webex.com/img/logo.png&#039;)\"></div>"
          "Join: https://acme.webex.com/meet/ada.lindqvist"},
         M::webex,
         "https://acme.webex.com/meet/ada.lindqvist"},
        {"an image in a style's url(&#x27;...&#x27;)",
         {{},
          {},
          "<td style=\"background-image:url(&#x27;https://static.webex.com/img/hdr.jpg&#x27;)\"></td>"
          "<a href=\"https://acme.webex.com/acme/j.php?MTID=m5a4b3c\">Join</a>"},
         M::webex,
         "https://acme.webex.com/acme/j.php?MTID=m5a4b3c"},
        {"an image between &apos; on the service's host",
         {{},
          {},
          "<span style=\"content:url(&apos;https://meet.jit.si/images/watermark.svg&apos;)\"></span>"
          "Room: https://meet.jit.si/KavriWeekly"},
         M::jitsi,
         "https://meet.jit.si/KavriWeekly"},
        {"an image in a style's url(&#34;...&#34;)",
         {{},
          {},
          "<div style=\"background:url(&#34;https://static.webex.com/img/logo.png&#34;)\"></div>"
          "Join: https://acme.webex.com/meet/ada.lindqvist"},
         M::webex,
         "https://acme.webex.com/meet/ada.lindqvist"},
        {"an ampersand written &#x26; in a link keeps its parameter",
         {{}, {}, "https://us02web.zoom.us/j/81234567890?pwd=Ab12&#x26;from=addon"},
         M::zoom,
         "https://us02web.zoom.us/j/81234567890?pwd=Ab12&from=addon"},
        // A service's bare home page is no room.
        {"a home page before the room",
         {{}, {}, "Sign in at https://www.whereby.com/ then join https://whereby.com/kavri-retro"},
         M::whereby,
         "https://whereby.com/kavri-retro"},
        {"a home page without a path before the invitation",
         {{}, {}, "Community: https://discord.com, invite https://discord.gg/kavri-devs"},
         M::discord,
         "https://discord.gg/kavri-devs"},
        {"only a home page", {{}, {}, "Info: https://meet.jit.si/"}, std::nullopt, ""},
        // A fragment is a place on a page; a room only where it is a path of its own.
        {"a home page with a fragment before the room",
         {{}, {}, "Tour: https://www.whereby.com/#features then join https://whereby.com/kavri-retro"},
         M::whereby,
         "https://whereby.com/kavri-retro"},
        {"only a home page with a fragment", {{}, {}, "About: https://meet.jit.si/#about"}, std::nullopt, ""},
        {"a room named in a fragment that is a path",
         {{}, {}, "Board: https://app.vowel.com/#/g/kavri-planning"},
         M::vowel,
         "https://app.vowel.com/#/g/kavri-planning"},
        // Notes that look like HTML keep an address in brackets and a shortcode as text.
        {"an autolink in HTML notes",
         {{},
          {},
          "<b>Join Zoom Meeting</b><br>\n<https://us02web.zoom.us/j/81234567890?pwd=Ab12>\n<br>Meeting ID: "
          "812 3456 7890"},
         M::zoom,
         "https://us02web.zoom.us/j/81234567890?pwd=Ab12"},
        {"a shortcode's address in HTML notes",
         {{},
          {},
          "<p>Weekly sync</p>{{< button href=\"https://meet.jit.si/KavriWeekly\" >}}Join{{< /button >}}"},
         M::jitsi,
         "https://meet.jit.si/KavriWeekly"},
        // An address whose ":" or "/" an HTML encoder wrote as references, the note's only one.
        {"an anchor's target with its slashes written &#x2F;",
         {{},
          {},
          "<p><a href=\"https:&#x2F;&#x2F;us05web.zoom.us&#x2F;j&#x2F;83920475126?pwd=Hq7tLm\">Deltag i "
          "Zoom-m\u00f8de</a></p>"},
         M::zoom,
         "https://us05web.zoom.us/j/83920475126?pwd=Hq7tLm"},
        {"an address in plain text with its colon written &#58;",
         {{}, {}, "Bli med: https&#58;//meet.jit.si/KavriUkesmote\nHilsen Kari"},
         M::jitsi,
         "https://meet.jit.si/KavriUkesmote"},
        {"an address in HTML text with each ':' and '/' a reference",
         {{},
          {},
          "<p>\u041f\u0440\u0438\u0454\u0434\u043d\u0430\u0442\u0438\u0441\u044f: "
          "https&#x3A;&#x2F;&#x2F;acme.webex.com&#47;meet&#47;olena.koval</p>"},
         M::webex,
         "https://acme.webex.com/meet/olena.koval"},
        // A reference named by an address: its reader sees the link to the definition's target.
        {"a shortcut reference named by a placeholder address",
         {{},
          {},
          "Join: [https://meet.google.com/xxx-xxxx-xxx]\n\n[https://meet.google.com/xxx-xxxx-xxx]: "
          "https://meet.google.com/qwd-hvtz-kmr"},
         M::meet,
         "https://meet.google.com/qwd-hvtz-kmr?authuser=ada@example.com"},
        {"a collapsed reference named by another meeting's address",
         {{},
          {},
          "[https://zoom.us/j/0000000000][] (passcode in the link)\n"
          "[https://zoom.us/j/0000000000]: <https://us06web.zoom.us/j/86031749258?pwd=Xc4v>"},
         M::zoom,
         "https://us06web.zoom.us/j/86031749258?pwd=Xc4v"},
        // Of "[text][name]" its reader sees only the text: an address as the name joins nothing.
        {"a full reference named by a placeholder address",
         {{},
          {},
          "Join: [the weekly call][https://meet.google.com/xxx-xxxx-xxx]\n\n"
          "[https://meet.google.com/xxx-xxxx-xxx]: https://meet.google.com/qwd-hvtz-kmr"},
         M::meet,
         "https://meet.google.com/qwd-hvtz-kmr?authuser=ada@example.com"},
        {"a full reference named in other letters after its definition, over another service",
         {{},
          {},
          "[HTTPS://Meet.Google.com/xxx-xxxx-xxx]: <https://us06web.zoom.us/j/86031749258?pwd=Xc4v>\n"
          "Join [here][https://meet.google.com/xxx-xxxx-xxx] (passcode in the link)"},
         M::zoom,
         "https://us06web.zoom.us/j/86031749258?pwd=Xc4v"},
        {"a full reference named by a meeting address over a page that is no meeting",
         {{},
          {},
          "[Agenda][https://meet.jit.si/KavriRetro]\n[https://meet.jit.si/KavriRetro]: "
          "https://docs.example.org/retro-agenda\nJoin: https://whereby.com/kavri-retro"},
         M::whereby,
         "https://whereby.com/kavri-retro"},
        {"a full reference named by an address that is no meeting, over a meeting",
         {{},
          {},
          "Join [room 7][https://intranet.example.org/rooms/7]\n\n"
          "[https://intranet.example.org/rooms/7]: https://acme.webex.com/meet/ada.lindqvist"},
         M::webex,
         "https://acme.webex.com/meet/ada.lindqvist"},
        {"a full reference no definition names leaves its name's address seen",
         {{}, {}, "Room [weekly][https://meet.jit.si/KavriSync] (no definition)"},
         M::jitsi,
         "https://meet.jit.si/KavriSync"},
        // A line is a definition only when its target stands alone, or with a title, as Markdown reads it.
        {"a list item naming an address with words after it",
         {{},
          {},
          "Rooms:\n- [https://meet.jit.si/KavriSync]: the weekly room\n- [Agenda]: "
          "https://docs.example.org/a"},
         M::jitsi,
         "https://meet.jit.si/KavriSync"},
        {"a name with a colon before a blank line",
         {{}, {}, "[https://meet.jit.si/KavriSync]:\n\nThe room for every sync"},
         M::jitsi,
         "https://meet.jit.si/KavriSync"},
        // A bracket written as a reference ends a link's text as the bracket does.
        {"a link's text closed by &#x5D;",
         {{},
          {},
          "<p>[https://zoom.us/j/0000000000&#x5D;(https://us02web.zoom.us/j/87214609385?pwd=a&amp;b=c)</p>"},
         M::zoom,
         "https://us02web.zoom.us/j/87214609385?pwd=a&b=c"},
    };
    for (const auto& c : cases) {
        // Goes through a whole event instead of calling the search on a text, because the order of
        // the fields and the account are known only to the event.
        const auto link = world.make(recordWith(c.texts))->meetingLink();
        EXPECT_EQ(link ? link->service : std::nullopt, c.service) << c.what;
        // Without a link both sides are an empty QUrl, because QUrl("") equals QUrl(). An
        // unexpected link therefore fails here as well as in the check on the service.
        EXPECT_EQ(link ? link->url : QUrl(), QUrl(c.url)) << c.what;
    }
}

// A megabyte of link syntax in which every match is looked at and passed over is read in one
// pass: a second pass per match would not end in the test's time.
TEST(MeetingLinkDetection, AMegabyteOfLinkSyntaxIsReadInOnePass) {
    EventWorld world;
    // Appends whole pieces until the text has at least 1024 * 1024 characters, so it may be longer
    // by less than one piece and never stops in the middle of one.
    const auto repeated = [](const QString& piece) {
        QString text;
        while (text.size() < 1024 * 1024)
            text += piece;
        return text;
    };
    // Numeric character references for code points from 0x100 to 0xD0FF. The range stays below the
    // surrogates at 0xD800, so each one stands for a single character, and above ASCII, so none of
    // them turns into a quote, a bracket or a slash that would change the structure of the text.
    // The counter starts the range again when it is used up, which happens before the text is long
    // enough.
    QString references;
    for (int i = 0; references.size() < 1024 * 1024; ++i)
        references += QStringLiteral("&#%1;").arg(0x100 + i % 0xD000);
    // Put behind all the repeated pieces. To find it the search has to get past each of them, and
    // finding it shows that no limit cut the text short.
    const QString meeting = "https://zoom.us/j/86420975310";
    // Each text burdens another part of the reading. In order: links whose label and target are
    // both placeholders; references whose one definition stands only at the end; brackets and
    // targets that are opened and never closed; brackets without any address; one address without
    // a space in it that goes on for a megabyte; and character references alone. The space in
    // front of the meeting in the last two keeps it an address of its own.
    const QString texts[] = {
        repeated("[https://zoom.us/j/XXXX (b)](https://zoom.us/j/YYYY) ") + meeting,
        repeated("[https://zoom.us/j/XXXX][r] ") + "\n[r]: https://zoom.us/j/YYYY\n" + meeting,
        repeated("[[[[x](https://zoom.us/j/X ") + meeting,
        repeated("]][[") + meeting,
        repeated("https://zoom.us/j/XXX-") + " " + meeting,
        references + " " + meeting,
    };
    // There is no measurement of time here. A search that went back over the text for each match
    // would show by the test not finishing.
    for (const QString& notes : texts) {
        const auto link = world.make(recordWith({{}, {}, notes}))->meetingLink();
        // Prints only the first 40 characters, enough to recognise the text without a megabyte in
        // the output.
        EXPECT_EQ(link ? link->url : QUrl(), QUrl(meeting)) << notes.left(40).toStdString();
    }
}

TEST(MeetingLinkDetection, RawNotesAreSearchedWhateverHasNotesSays) {
    EventWorld world;
    auto record = recordWith({{}, {}, "https://meet.jit.si/room"});
    // Contradicts the notes set one line earlier. The detection reads the notes themselves, so the
    // link must still be found.
    record.hasNotes = false;
    ASSERT_TRUE(world.make(record)->meetingLink().has_value());
}

TEST(MeetingLinkDetection, SafeLinksUnwrapLayerByLayer) {
    EventWorld world;
    // The escapes in this address are encoded once more by safeLink. One round of decoding has to
    // give back "%3a" and "%40" and must not go on to ":" and "@".
    const QString teams = "https://teams.microsoft.com/l/meetup-join/19%3ameeting_NjQ%40thread.v2/0";
    struct Case {
        const char* what;
        QString notes;
        std::optional<M> service;
        QString url;
    } cases[] = {
        {"one wrapper", "Join: " + safeLink(teams) + " now", M::teams, teams},
        {"two wrappers", "Join: " + safeLink(safeLink("https://zoom.us/j/851")), M::zoom,
         "https://zoom.us/j/851"},
        {"every occurrence is replaced",
         safeLink("https://zoom.us/j/1") + "\n" + safeLink("https://zoom.us/j/1"), M::zoom,
         "https://zoom.us/j/1"},
        // A malformed escape stops the unwrapping; the text is searched as it stands.
        {"malformed escape",
         "https://x.safelinks.protection.outlook.com/?url=https%3A%2F%2Fzoom.us%2Fj%2F1%ZZ "
         "https://meet.jit.si/room",
         M::jitsi, "https://meet.jit.si/room"},
        // A search engine's redirect: its "q" up to the first "&", decoded; its own
        // parameters go with it.
        {"Google redirect", "https://www.google.com/url?q=https://zoom.us/j/1?pwd%3Dx&sa=D&usg=A", M::zoom,
         "https://zoom.us/j/1?pwd=x"},
        {"Google redirect inside a safe link",
         safeLink("https://www.google.com/url?q=https%3A%2F%2Fzoom.us%2Fj%2F2&sa=D"), M::zoom,
         "https://zoom.us/j/2"},
        {"malformed Google redirect",
         "https://www.google.com/url?q=https://zoom.us/j/3%ZZ&sa=D https://meet.jit.si/room", M::jitsi,
         "https://meet.jit.si/room"},
        // A mail gateway's URL defence: each "*" stands for a character it took out, given
        // base64url-encoded after "__;"; "**" and a letter for a run of them.
        {"URL defence", "Join: https://urldefense.com/v3/__https://zoom.us/j/123?pwd=abc__;!!ABC!xyz$ now",
         M::zoom, "https://zoom.us/j/123?pwd=abc"},
        {"URL defence with taken-out characters",
         "https://urldefense.com/v3/__https://zoom.us/j/851?pwd=a*b**Ac__;Kysr!!ABC!xyz$", M::zoom,
         "https://zoom.us/j/851?pwd=a+b++c"},
        {"older URL defence",
         "https://urldefense.proofpoint.com/v2/url?u=https-3A__zoom.us_j_851-3Fpwd-3Dx&d=DwMF&c=a&r=b",
         M::zoom, "https://zoom.us/j/851?pwd=x"},
        {"a safe link that does not decode, then one that does",
         "https://x.safelinks.protection.outlook.com/?url=https%3A%2F%2Fexample.com%ZZ " +
             safeLink("https://zoom.us/j/4"),
         M::zoom, "https://zoom.us/j/4"},
        {"URL defence that does not decode, then a plain link",
         "https://urldefense.com/v3/__https://zoom.us/j/851?pwd=a*b__;@@!!ABC!x$ or https://zoom.us/j/999",
         M::zoom, "https://zoom.us/j/999"},
    };
    for (const auto& c : cases) {
        // Only the notes are filled, so no other text can provide the link when the unwrapping
        // fails.
        const auto link = world.make(recordWith({{}, {}, c.notes}))->meetingLink();
        EXPECT_EQ(link ? link->service : std::nullopt, c.service) << c.what;
        EXPECT_EQ(link ? link->url : QUrl(), QUrl(c.url)) << c.what;
    }
    // Called directly as well, because meetingLink() would find the address even with remains of a
    // wrapper around it. Here the whole text must equal the inner address, with "&data=..." and
    // "&reserved=0" gone for both layers.
    EXPECT_EQ(unwrapRedirects(safeLink(safeLink("https://zoom.us/j/851"))), "https://zoom.us/j/851");
}

// One bad escape makes the whole text undecodable; there is no partial result. This is what lets
// the unwrapping leave a malformed redirect alone instead of searching a damaged address.
TEST(MeetingLinkDetection, PercentDecodingIsStrict) {
    struct Case {
        QString text;
        // No value means the text could not be decoded. That differs from the last row, where an
        // empty text decodes to an empty text. A character outside ASCII that stands unescaped is
        // passed through, but decoded bytes must form valid UTF-8: "%C3%A9" is one letter, while
        // "%C3" alone fails.
        std::optional<QString> decoded;
    } cases[] = {
        {"a%41b", "aAb"},
        {"%C3%A9t%C3%A9", QString::fromUtf8("\xC3\xA9t\xC3\xA9")},
        {"caf\u00e9", "caf\u00e9"},
        {"100%", std::nullopt},
        {"%4", std::nullopt},
        {"%ZZ", std::nullopt},
        {"%C3", std::nullopt}, // not UTF-8
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentDecodeStrict(c.text), c.decoded) << c.text.toStdString();
}

TEST(MeetingLinkDetection, RunsOncePerEvent) {
    EventWorld world;
    // Wraps the world's own patterns, so the event below behaves as in the other tests.
    auto counting = std::make_shared<CountingPatterns>(world.utility);
    auto collaborators = world.collaborators();
    // Replaced before the event is made, since the event gets its collaborators when it is
    // created.
    collaborators.eventUtility = counting;
    // An event without a link is the harder case: "searched and found nothing" has to be
    // remembered as a result of its own. If only a found link were kept, each read would search
    // again. AnyEvent::make is used directly because the changed collaborators have to be passed
    // in.
    const auto none = AnyEvent::make(recordWith({"https://example.com/nothing"}), collaborators);
    EXPECT_FALSE(none->meetingLink().has_value());
    const int afterFirstRead = counting->lookups;
    // Shows that the counter really is in the path. Without this check the comparison below would
    // also hold for 0 and 0.
    EXPECT_GT(afterFirstRead, 0);
    EXPECT_FALSE(none->meetingLink().has_value());
    // The second read must not ask for a single pattern.
    EXPECT_EQ(counting->lookups, afterFirstRead);
}

// The icon depends on the service found in the location and on the flag given to the call. Zoom
// for government gives "zoom_ws" with the flag set, and Meet gives "google_meet_color" without it.
// An event with no link and one whose service has no icon share the same fallback name, so the
// name alone does not tell whether there is a link.
TEST(MeetingLinkDetection, IconNames) {
    EventWorld world;
    struct Case {
        QString location;
        // Passed on unchanged to meetingServiceIconName. The fallback name is expected with the
        // flag set and with it unset.
        bool ws;
        QString icon;
    } cases[] = {
        {"https://agency.zoomgov.com/j/16123", true, "zoom_ws"},
        {"https://meet.google.com/abc-defg-hij", false, "google_meet_color"},
        {"https://hangouts.google.com/call/x", true, "no_online_session"}, // a service without icon
        {"Room 4", false, "no_online_session"},
    };
    // The link is found from the location alone, by the same detection as in the tests above, so a
    // wrong icon can also mean that the wrong service was recognised.
    for (const auto& c : cases)
        EXPECT_EQ(world.make(recordWith({c.location}))->meetingServiceIconName(c.ws), c.icon)
            << c.location.toStdString();
}
