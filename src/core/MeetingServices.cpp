#include "core/MeetingServices.h"

#include <QtGlobal>

#include <span>

namespace kavri {

namespace {

// Unicode properties make `\s` match a no-break space as well, so a link followed by one
// ends there.
QRegularExpression compile(const char* pattern) {
    QRegularExpression regex(QString::fromUtf8(pattern), QRegularExpression::UseUnicodePropertiesOption);
    if (!regex.isValid())
        qFatal("Invalid link pattern %s: %s", pattern, qPrintable(regex.errorString()));
    regex.optimize();
    return regex;
}

using Field = QRegularExpression LinksRegex::*;
constexpr std::array<std::pair<MeetingServices, Field>, 38> fields{{
    {MeetingServices::meet, &LinksRegex::meet},
    {MeetingServices::hangouts, &LinksRegex::hangouts},
    {MeetingServices::zoom, &LinksRegex::zoom},
    {MeetingServices::zoom_native, &LinksRegex::zoom_native},
    {MeetingServices::teams, &LinksRegex::teams},
    {MeetingServices::webex, &LinksRegex::webex},
    {MeetingServices::jitsi, &LinksRegex::jitsi},
    {MeetingServices::chime, &LinksRegex::chime},
    {MeetingServices::ringcentral, &LinksRegex::ringcentral},
    {MeetingServices::gotomeeting, &LinksRegex::gotomeeting},
    {MeetingServices::gotowebinar, &LinksRegex::gotowebinar},
    {MeetingServices::bluejeans, &LinksRegex::bluejeans},
    {MeetingServices::eight_x_eight, &LinksRegex::eight_x_eight},
    {MeetingServices::demio, &LinksRegex::demio},
    {MeetingServices::join_me, &LinksRegex::join_me},
    {MeetingServices::zoomgov, &LinksRegex::zoomgov},
    {MeetingServices::whereby, &LinksRegex::whereby},
    {MeetingServices::uberconference, &LinksRegex::uberconference},
    {MeetingServices::blizz, &LinksRegex::blizz},
    {MeetingServices::teamviewer_meeting, &LinksRegex::teamviewer_meeting},
    {MeetingServices::vsee, &LinksRegex::vsee},
    {MeetingServices::starleaf, &LinksRegex::starleaf},
    {MeetingServices::duo, &LinksRegex::duo},
    {MeetingServices::voov, &LinksRegex::voov},
    {MeetingServices::facebook_workspace, &LinksRegex::facebook_workspace},
    {MeetingServices::lifesize, &LinksRegex::lifesize},
    {MeetingServices::skype, &LinksRegex::skype},
    {MeetingServices::skype4biz, &LinksRegex::skype4biz},
    {MeetingServices::skype4biz_selfhosted, &LinksRegex::skype4biz_selfhosted},
    {MeetingServices::youtube, &LinksRegex::youtube},
    {MeetingServices::vonageMeetings, &LinksRegex::vonageMeetings},
    {MeetingServices::meetStream, &LinksRegex::meetStream},
    {MeetingServices::around, &LinksRegex::around},
    {MeetingServices::jam, &LinksRegex::jam},
    {MeetingServices::discord, &LinksRegex::discord},
    {MeetingServices::blackboard_collab, &LinksRegex::blackboard_collab},
    {MeetingServices::coscreen, &LinksRegex::coscreen},
    {MeetingServices::vowel, &LinksRegex::vowel},
}};

} // namespace

QString meetingServiceIconBaseName(MeetingServices service) {
    using S = MeetingServices;
    switch (service) {
    case S::meet:
        return QStringLiteral("google_meet");
    case S::zoom:
    case S::zoom_native:
    case S::zoomgov:
        return QStringLiteral("zoom");
    case S::teams:
        return QStringLiteral("ms_teams");
    case S::webex:
        return QStringLiteral("webex");
    case S::jitsi:
        return QStringLiteral("jitsi");
    case S::chime:
        return QStringLiteral("chime");
    case S::gotomeeting:
        return QStringLiteral("gotomeeting");
    case S::gotowebinar:
        return QStringLiteral("gotowebinar");
    case S::whereby:
        return QStringLiteral("whereby");
    case S::blizz:
    case S::teamviewer_meeting:
        return QStringLiteral("teamviewer_meeting");
    case S::facebook_workspace:
        return QStringLiteral("facebook_workplace");
    case S::skype:
        return QStringLiteral("skype");
    case S::skype4biz:
    case S::skype4biz_selfhosted:
        return QStringLiteral("skype_business");
    case S::around:
        return QStringLiteral("around");
    case S::discord:
        return QStringLiteral("discord");
    default:
        return {};
    }
}

// Hosts with plain dots (meet, hangouts, zoom) let each dot match any character, as the
// services' historical patterns do; every other host has its dots escaped. A link running to
// the next white space also ends at "<", ">", '"', "[" and "]": links written "<https://…>",
// quoted in an HTML attribute or in Markdown's "[text](link)" never hold them.
// A Meet address may be written without its scheme, as mail clients still show it as a link;
// then its host is exact and stands at the start of an address. GoTo's installer page is no
// join link, and its personal rooms live on their own short host, written with or without
// "www.". A registration page (GoToWebinar's, Webex's, like Zoom's) is no meeting to join, nor
// is a YouTube channel or handle page: only a video, a live stream (a channel's or handle's
// "/live" included, also where an emphasis closes right after it) or a short link is. A meeting
// id after Zoom's or ZoomGov's "/j/" is digits, in groups joined by "-" at most: one holding
// letters ("123XXXXXXX", "123-XXX-XXXX") is an author's placeholder, which the detection also
// checks on the address as it ends; a "-" after the id that no letter or digit follows ends a
// sentence. UberConference rooms are written with or without "www.". Images and
// other static files on a service's host are left out by the detection, for every service alike.
LinksRegex::LinksRegex()
    : meet(compile(R"((?:https?://meet.google.com|(?<![\w.@/\-])meet\.google\.com)/[a-z-]+)"))
    , hangouts(compile(R"(https?://hangouts.google.com/[^\s<>"\[\]]*)"))
    , zoom(compile(
          R"(https?:\/\/(?:[a-zA-Z0-9-.]+)?zoom.(?:us|com|com.cn)\/(?:j\/[0-9]+(?![a-zA-Z0-9])|my\/|w\/|wc\/join\/|ejl\/)[-a-zA-Z0-9()@:%_\+.~#?&=\/]*)"))
    , zoom_native(
          compile(R"(zoommtg://([a-z0-9-.]+)?zoom\.(us|com|com\.cn)/join[-a-zA-Z0-9()@:%_\+.~#?&=\/]*)"))
    , teams(compile(R"(https?://teams\.(?:microsoft\.com/l/meetup-join/[a-zA-Z0-9_%\/=\-\+\.?@]+|)"
                    R"((?:microsoft|live)\.com/meet/[0-9]+(?:\?[a-zA-Z0-9_%=&\-\+\.]*)?))"))
    , webex(compile(R"(https?://([a-z0-9-.]+)?webex\.com/(?!(?:[^\s<>"\[\]]*/)?register\b)[^\s<>"\[\]]*)"))
    , jitsi(compile(R"(https?://meet\.jit\.si/[^\s<>"\[\]]*)"))
    , chime(compile(R"(https?://([a-z0-9-.]+)?chime\.aws/[^\s<>"\[\]]*)"))
    , ringcentral(compile(R"(https?://([a-z0-9.]+)?ringcentral\.com/[^\s<>"\[\]]*)"))
    , gotomeeting(compile(
          R"(https?://(([a-z0-9.]+)?gotomeeting\.com|meet\.goto\.com|(?:www\.)?gotomeet\.me)/(?!install\b)[^\s<>"\[\]]*)"))
    , gotowebinar(
          compile(R"(https?://([a-z0-9.]+)?gotowebinar\.com/(?!(?:[^\s<>"\[\]]*/)?register\b)[^\s<>"\[\]]*)"))
    , bluejeans(compile(R"(https?://([a-z0-9.]+)?bluejeans\.com/[^\s<>"\[\]]*)"))
    , eight_x_eight(compile(R"(https?://8x8\.vc/[^\s<>"\[\]]*)"))
    , demio(compile(R"(https?://event\.demio\.com/[^\s<>"\[\]]*)"))
    , join_me(compile(R"(https?://join\.me/[^\s<>"\[\]]*)"))
    , zoomgov(compile(
          R"(https?://([a-z0-9-.]+)?zoomgov\.com/j/[0-9]+(?:-[0-9]+)*(?!-?[a-zA-Z0-9])[a-zA-Z0-9?&=]*)"))
    , whereby(compile(R"(https?://(www\.)?whereby\.com/[^\s<>"\[\]]*)"))
    , uberconference(compile(R"(https?://(?:www\.)?uberconference\.com/[^\s<>"\[\]]*)"))
    , blizz(compile(R"(https?://go\.blizz\.com/[^\s<>"\[\]]*)"))
    , teamviewer_meeting(compile(R"(https?://go\.teamviewer\.com/[^\s<>"\[\]]*)"))
    , vsee(compile(R"(https?://vsee\.com/[^\s<>"\[\]]*)"))
    , starleaf(compile(R"(https?://meet\.starleaf\.com/[^\s<>"\[\]]*)"))
    , duo(compile(R"(https?://duo\.app\.goo\.gl/[^\s<>"\[\]]*)"))
    , voov(compile(R"(https?://voovmeeting\.com/[^\s<>"\[\]]*)"))
    , facebook_workspace(compile(R"(https?://([a-z0-9-.]+)?workplace\.com/[^\s<>"\[\]]+)"))
    , lifesize(compile(R"(https?://call\.lifesizecloud\.com/[^\s<>"\[\]]*)"))
    , skype(compile(R"(https?://join\.skype\.com/[^\s<>"\[\]]*)"))
    , skype4biz(compile(R"(https?://meet\.lync\.com/[^\s<>"\[\]]*)"))
    , skype4biz_selfhosted(
          compile(R"(https?:\/\/(meet|join)\.[^\s<>"\[\]]*\/[a-z0-9.]+/meet\/[A-Za-z0-9./]+)"))
    , youtube(compile(
          R"(https?://(((www|m)\.)?youtube\.com/(?:watch\?|live/|)"
          R"((?:(?:channel|c|user)/|@)[^\s/<>"\[\]?#]+/live(?=[/?#.,;:!)'*~`\s<>"\[\]]|_+(?![\w-])|$))|)"
          R"(youtu\.be/)[^\s<>"\[\]]*)"))
    , vonageMeetings(compile(R"(https?://meetings\.vonage\.com/[0-9]{9})"))
    , meetStream(compile(R"(https?://stream\.meet\.google\.com/stream/[a-z0-9-]+)"))
    , around(compile(R"(https?://(meet\.|)around\.co/[^\s<>"\[\]]*)"))
    , jam(compile(R"(https?://jam\.systems/[^\s<>"\[\]]*)"))
    , discord(compile(
          R"((http|https|discord)://(www\.)?(canary\.)?discord(app)?\.([a-zA-Z]{2,})([^\s<>"\[\]]+)?)"))
    , blackboard_collab(compile(R"(https?://us\.bbcollab\.com/[^\s<>"\[\]]*)"))
    , coscreen(compile(R"(https?://join\.coscreen\.co/[^\s<>"\[\]]*)"))
    , vowel(compile(R"(https?://([a-z0-9.]+)?vowel\.com/#/g/[^\s<>"\[\]]*)")) {}

// Each marker is a literal part of its pattern that follows the "://" through characters that
// are never white space (a plain dot in a host may match a space, so no marker spans one).
QLatin1String linkPatternMarker(MeetingServices service) {
    using S = MeetingServices;
    switch (service) {
    case S::meet:
        return QLatin1String("://meet");
    case S::hangouts:
        return QLatin1String("://hangouts");
    case S::zoom:
        return QLatin1String("zoom");
    case S::zoom_native:
        return QLatin1String("zoom");
    case S::teams:
        return QLatin1String("teams.");
    case S::webex:
        return QLatin1String("webex.com/");
    case S::jitsi:
        return QLatin1String("meet.jit.si/");
    case S::chime:
        return QLatin1String("chime.aws/");
    case S::ringcentral:
        return QLatin1String("ringcentral.com/");
    case S::gotomeeting:
        return QLatin1String("goto");
    case S::gotowebinar:
        return QLatin1String("gotowebinar.com/");
    case S::bluejeans:
        return QLatin1String("bluejeans.com/");
    case S::eight_x_eight:
        return QLatin1String("8x8.vc/");
    case S::demio:
        return QLatin1String("event.demio.com/");
    case S::join_me:
        return QLatin1String("join.me/");
    case S::zoomgov:
        return QLatin1String("zoomgov.com/j/");
    case S::whereby:
        return QLatin1String("whereby.com/");
    case S::uberconference:
        return QLatin1String("uberconference.com/");
    case S::blizz:
        return QLatin1String("go.blizz.com/");
    case S::teamviewer_meeting:
        return QLatin1String("go.teamviewer.com/");
    case S::vsee:
        return QLatin1String("vsee.com/");
    case S::starleaf:
        return QLatin1String("meet.starleaf.com/");
    case S::duo:
        return QLatin1String("duo.app.goo.gl/");
    case S::voov:
        return QLatin1String("voovmeeting.com/");
    case S::facebook_workspace:
        return QLatin1String("workplace.com/");
    case S::lifesize:
        return QLatin1String("call.lifesizecloud.com/");
    case S::skype:
        return QLatin1String("join.skype.com/");
    case S::skype4biz:
        return QLatin1String("meet.lync.com/");
    case S::skype4biz_selfhosted:
        return QLatin1String("/meet/");
    case S::youtube:
        return QLatin1String("youtu");
    case S::vonageMeetings:
        return QLatin1String("meetings.vonage.com/");
    case S::meetStream:
        return QLatin1String("stream.meet.google.com/stream/");
    case S::around:
        return QLatin1String("around.co/");
    case S::jam:
        return QLatin1String("jam.systems/");
    case S::discord:
        return QLatin1String("discord");
    case S::blackboard_collab:
        return QLatin1String("us.bbcollab.com/");
    case S::coscreen:
        return QLatin1String("join.coscreen.co/");
    case S::vowel:
        return QLatin1String("vowel.com/#/g/");
    default:
        return {};
    }
}

const QRegularExpression* LinksRegex::pattern(MeetingServices service) const {
    for (const auto& [s, field] : fields)
        if (s == service)
            return &(this->*field);
    return nullptr;
}

const QRegularExpression& outlookSafeLinksRegex() {
    static const QRegularExpression regex =
        compile(R"(https://[\S]+\.safelinks\.protection\.outlook\.com/[\S]+url=([\S]*))");
    return regex;
}

QLatin1String outlookSafeLinksMarker() {
    return QLatin1String(".safelinks.protection.outlook.com/");
}

const QRegularExpression& googleRedirectRegex() {
    static const QRegularExpression regex =
        compile(R"(https?://(?:www\.)?google\.com/url\?q=([^\s&<>"']*)[^\s<>"']*)");
    return regex;
}

QLatin1String googleRedirectMarker() {
    return QLatin1String("google.com/url?q=");
}

const QRegularExpression& urlDefenseRegex() {
    static const QRegularExpression regex = compile(
        R"(https://urldefense(?:\.proofpoint)?\.com/v3/__([^\s<>"]+?)__;([A-Za-z0-9_\-]*)![^\s<>"$]*\$?)");
    return regex;
}

const QRegularExpression& urlDefenseV2Regex() {
    static const QRegularExpression regex =
        compile(R"(https://urldefense\.proofpoint\.com/v2/url\?u=([^\s&<>"]+)[^\s<>"]*)");
    return regex;
}

QLatin1String urlDefenseMarker() {
    return QLatin1String("urldefense");
}

std::span<const QStringView> schemelessJoinHosts() {
    static constexpr QStringView hosts[] = {u"meet.google.com/"};
    return hosts;
}

} // namespace kavri
