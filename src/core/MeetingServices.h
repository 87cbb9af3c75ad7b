#pragma once

// The online-meeting services the application recognises, and the compiled link patterns
// that say which text is a join link of which service.

#include "platform/RawEnum.h"

#include <QRegularExpression>
#include <QString>

#include <array>
#include <span>
#include <utility>

namespace kavri {

// The declaration order is the order in which services are tried when detecting a link.
// Raw values are the display names shown to the user.
enum class MeetingServices {
    phone,
    meet,
    hangouts,
    zoom,
    zoom_native,
    teams,
    webex,
    jitsi,
    chime,
    ringcentral,
    gotomeeting,
    gotowebinar,
    bluejeans,
    eight_x_eight,
    demio,
    join_me,
    zoomgov,
    whereby,
    uberconference,
    blizz,
    teamviewer_meeting,
    vsee,
    starleaf,
    duo,
    voov,
    facebook_workspace,
    lifesize,
    skype,
    skype4biz,
    skype4biz_selfhosted,
    facetime,
    facetimeaudio,
    youtube,
    vonageMeetings,
    meetStream,
    around,
    jam,
    discord,
    blackboard_collab,
    url,
    coscreen,
    vowel,
    other
};

template <> struct RawValues<MeetingServices> {
    using S = MeetingServices;
    static constexpr std::array<std::pair<S, const char*>, 43> table{{
        {S::phone, "Phone"},
        {S::meet, "Google Meet"},
        {S::hangouts, "Google Hangouts"},
        {S::zoom, "Zoom"},
        {S::zoom_native, "Zoom native"},
        {S::teams, "Microsoft Teams"},
        {S::webex, "Cisco Webex"},
        {S::jitsi, "Jitsi"},
        {S::chime, "Amazon Chime"},
        {S::ringcentral, "Ring Central"},
        {S::gotomeeting, "GoToMeeting"},
        {S::gotowebinar, "GoToWebinar"},
        {S::bluejeans, "BlueJeans"},
        {S::eight_x_eight, "8x8"},
        {S::demio, "Demio"},
        {S::join_me, "Join.me"},
        {S::zoomgov, "ZoomGov"},
        {S::whereby, "Whereby"},
        {S::uberconference, "Uber Conference"},
        {S::blizz, "Blizz"},
        {S::teamviewer_meeting, "Teamviewer Meeting"},
        {S::vsee, "VSee"},
        {S::starleaf, "StarLeaf"},
        {S::duo, "Google Duo"},
        {S::voov, "Tencent VooV"},
        {S::facebook_workspace, "Facebook Workspace"},
        {S::lifesize, "Lifesize"},
        {S::skype, "Skype"},
        {S::skype4biz, "Skype For Business"},
        {S::skype4biz_selfhosted, "Skype For Business (SH)"},
        {S::facetime, "Facetime"},
        {S::facetimeaudio, "Facetime Audio"},
        {S::youtube, "YouTube"},
        {S::vonageMeetings, "Vonage Meetings"},
        {S::meetStream, "Google Meet Stream"},
        {S::around, "Around"},
        {S::jam, "Jam"},
        {S::discord, "Discord"},
        {S::blackboard_collab, "Blackboard Collaborate"},
        {S::url, "Any Link"},
        {S::coscreen, "CoScreen"},
        {S::vowel, "Vowel"},
        {S::other, "Other"},
    }};
};

// The base name of the service's icon asset ("zoom", "ms_teams" …); empty for a service
// without an icon of its own.
QString meetingServiceIconBaseName(MeetingServices service);

// One compiled join-link pattern per service that has one, in a field named like the service.
// Matching is case-sensitive; `\s` and `\S` follow Unicode, so a link ends at a no-break space.
struct LinksRegex {
    LinksRegex();

    // The pattern of `service`, or null for phone, facetime, facetimeaudio, url and other.
    const QRegularExpression* pattern(MeetingServices service) const;

    QRegularExpression meet;
    QRegularExpression hangouts;
    QRegularExpression zoom;
    QRegularExpression zoom_native;
    QRegularExpression teams;
    QRegularExpression webex;
    QRegularExpression jitsi;
    QRegularExpression chime;
    QRegularExpression ringcentral;
    QRegularExpression gotomeeting;
    QRegularExpression gotowebinar;
    QRegularExpression bluejeans;
    QRegularExpression eight_x_eight;
    QRegularExpression demio;
    QRegularExpression join_me;
    QRegularExpression zoomgov;
    QRegularExpression whereby;
    QRegularExpression uberconference;
    QRegularExpression blizz;
    QRegularExpression teamviewer_meeting;
    QRegularExpression vsee;
    QRegularExpression starleaf;
    QRegularExpression duo;
    QRegularExpression voov;
    QRegularExpression facebook_workspace;
    QRegularExpression lifesize;
    QRegularExpression skype;
    QRegularExpression skype4biz;
    QRegularExpression skype4biz_selfhosted;
    QRegularExpression youtube;
    QRegularExpression vonageMeetings;
    QRegularExpression meetStream;
    QRegularExpression around;
    QRegularExpression jam;
    QRegularExpression discord;
    QRegularExpression blackboard_collab;
    QRegularExpression coscreen;
    QRegularExpression vowel;
};

// A text that every match of the service's pattern holds after its "://", with no ASCII white
// space between the two (a schemeless join address counts as written after one): where no
// "://" is followed so, the pattern cannot match and need not run. Empty for the services
// without a pattern.
QLatin1String linkPatternMarker(MeetingServices service);

// A mail provider's safe-links redirect; capture 1 is the wrapped address, still
// percent-encoded. Compiled once per process.
const QRegularExpression& outlookSafeLinksRegex();
// The same for the safe-links pattern.
QLatin1String outlookSafeLinksMarker();

// A search engine's redirect ("…google.com/url?q=…&…"), as calendar descriptions carry
// links copied through it; capture 1 is the "q" value up to its first "&", still
// percent-encoded, and the match runs over the redirect's own parameters. Compiled once per
// process.
const QRegularExpression& googleRedirectRegex();
// The same for the redirect pattern.
QLatin1String googleRedirectMarker();

// A mail gateway's URL defence wrapper, "https://urldefense.com/v3/__<address>__;<replaced>!…$":
// capture 1 is the wrapped address, percent-encoded, with each character the gateway took out
// written "*" (a run of them "**" and a letter for its length); capture 2 is those characters,
// base64url-encoded. Compiled once per process.
const QRegularExpression& urlDefenseRegex();
// Its older form, "https://urldefense.proofpoint.com/v2/url?u=<address>&…": capture 1 is the
// address with "-" in place of "%" and "_" in place of "/".
const QRegularExpression& urlDefenseV2Regex();
// A text both URL defence patterns hold.
QLatin1String urlDefenseMarker();

// The hosts (with the slash after them) whose join addresses are also recognised without a
// scheme; such an address joins over "https://".
std::span<const QStringView> schemelessJoinHosts();

} // namespace kavri
