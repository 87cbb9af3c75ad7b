// Realistic meeting invitations, written from the services' public link formats.

#include "core/CharacterReferences.h"
#include "fakes/EventTestKit.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// Gives an empty array when the file cannot be opened or does not hold a JSON array. The callers
// see no error, so the first test below checks the number of cases.
QJsonArray invitations() {
    QFile file(QStringLiteral(KAVRI_TEST_SOURCE_DIR "/fixtures/invitations.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array();
}

// A missing key gives no text, while a key that is present with null gives an empty text. The
// difference matters, since an empty field counts as present.
std::optional<QString> optionalText(const QJsonObject& o, const char* key) {
    return o.contains(QLatin1String(key)) ? std::optional(o[key].toString()) : std::nullopt;
}

// Detection without the marker shortcut: read HTML's character references, unwrap, then run
// every pattern in order over the whole text.
std::optional<MeetingLink> detectWithoutShortcut(QString text, const LinksRegex& links) {
    // Done before anything else, because a reference may stand for a character the wrappers or
    // patterns need, such as "&amp;" between two parameters.
    text = withCharacterReferencesRead(text);
    const auto unwrapOne = [&text](const LinkWrapper& wrapper) {
        const auto m = wrapper.pattern->match(text);
        const auto target = m.hasMatch() ? wrapper.target(m) : std::nullopt;
        // A replacement must be shorter than what it replaces. Each successful step therefore
        // shrinks the text, and the loop below must end.
        if (!target || target->size() >= m.capturedLength(0))
            return false;
        // Replaces each occurrence of the matched text, so a wrapped link that stands twice in a
        // note is handled in one step.
        text.replace(m.captured(0), *target);
        return true;
    };
    // The work is done in the condition: any_of stops at the first wrapper that changed something,
    // and the search then starts again with the first wrapper. A safe link around a Google
    // redirect takes two rounds, one for each layer, and a last round that changes nothing ends
    // the loop.
    while (std::any_of(linkWrappers().begin(), linkWrappers().end(), unwrapOne)) {
    }
    // Built only now, because labels and targets refer to the text in its final form. The lambda
    // holds a reference to links, which outlives it here.
    MarkdownLabels labels(text, [&links](MeetingServices service) { return links.pattern(service); });
    // The order of the enumeration is the order of precedence: the first service with a usable
    // link wins, wherever in the text that link stands.
    for (auto service : allCases<MeetingServices>()) {
        const auto* pattern = links.pattern(service);
        const auto url = pattern ? joinLinkOf(service, *pattern, text, labels) : std::nullopt;
        // A match that is not a valid URL does not end the search; the next service gets its turn.
        if (url && url->isValid())
            return MeetingLink{service, *url};
    }
    return std::nullopt;
}

} // namespace

TEST(InvitationCorpus, EveryInvitationYieldsItsJoinLink) {
    EventWorld world;
    const QJsonArray cases = invitations();
    // Keeps the test from passing over an empty list when the fixture file is missing or
    // unreadable.
    ASSERT_GT(cases.size(), 20);
    for (const auto& value : cases) {
        const QJsonObject c = value.toObject();
        auto record = eventRecord();
        record.location = optionalText(c, "location");
        record.url = optionalText(c, "url");
        record.notes = optionalText(c, "notes");
        record.hasNotes = record.notes.has_value();
        // Cases that name no account keep the one eventRecord() sets.
        if (c.contains("account"))
            record.calendarInformation.source.providerAccountId = c["account"].toString();
        const auto link = world.make(record)->meetingLink();
        const QString name = c["name"].toString();
        // No link, a link without a service and a null service in the fixture all become empty
        // text, so they compare equal.
        EXPECT_EQ(link && link->service ? toRaw(*link->service) : QString(), c["service"].toString())
            << name.toStdString();
        // Strict mode makes a malformed address in the fixture an invalid URL instead of one that
        // Qt has quietly repaired.
        EXPECT_EQ(link ? link->url : QUrl(),
                  c["link"].isNull() ? QUrl() : QUrl(c["link"].toString(), QUrl::StrictMode))
            << name.toStdString();
    }
}

// The shortcuts (patterns whose marker is missing are skipped, the search starts at the first
// link's scheme) must never change a result.
TEST(InvitationCorpus, MarkerShortcutFindsWhatRunningEveryPatternFinds) {
    EventWorld world;
    const LinksRegex links;
    QStringList texts;
    // Each field is a text of its own here, so a link in the notes is compared even where the
    // event itself would have taken the one in its location.
    for (const auto& value : invitations())
        for (const char* key : {"location", "url", "notes"})
            if (value.toObject().contains(QLatin1String(key)))
                texts << value.toObject()[key].toString();
    const QString nbsp(QChar(0x00A0));
    // These texts are chosen to part the two ways of searching: hosts with a space, tab or other
    // character in place of a dot, capital letters, addresses without a scheme, a foreign scheme
    // before the real link, redirects inside redirects, escaped quotes, and texts with no address
    // at all.
    texts << "https://meet google com/abc"
          << "https://meet-google-com/abc-def"
          << "https://acme.zoomXus/j/1"
          << "https://meet\tgoogle.com/abc"
          << "xhttps://zoom.us/j/1"
          << "https://acme.zoom us/j/1"
          << "https://x.zoom" + nbsp + "us/j/1"
          << "zoommtg://zoom.us/join?confno=1"
          << "discord://discord.gg"
          << "see discord://discordapp.com/invite/x today"
          << "https://join.contoso.com/a b/meet/x"
          << "https://join.contoso.com/ab/meet/x"
          << "https://meet.lync.com/a/b/meet/C"
          << "HTTPS://ZOOM.US/J/1"
          << "https://a.safelinks.protection.outlook.com/?url=https%3A%2F%2Fmeet.jit.si%2Fx"
          << "https://a. safelinks.protection.outlook.com/?url=https%3A%2F%2Fmeet.jit.si%2Fx"
          << "https://youtu.be/x https://m.youtube.com/watch?v=1"
          << "https://app.vowel.com/#/g/x"
          << "https://stream.meet.google.com/stream/ab-1"
          << "https://meetings.vonage.com/123456789"
          << "Agenda first, then Dial zoommtg://zoom.us/join?confno=1 now"
          << "Join:https://meet.google.com/abc-defg-hij"
          << "a://b then https://us02web.zoom.us/j/1"
          << "https://a.safelinks.protection.outlook.com/?url=https%3A%2F%2Fwww.google.com%2Furl%3Fq%3D"
             "https%253A%252F%252Fmeet.jit.si%252Fx%26sa%3DD&data=1"
          << "https://www.google.com/url?q=https%3A%2F%2Fa.safelinks.protection.outlook.com%2F%3Furl%3D"
             "https%253A%252F%252Fzoom.us%252Fj%252F1%26data%3D1&amp;sa=D"
          << "https://www.google.com/url?q=%zz&sa=D then https://meet.goto.com/1"
          << "https://teams.live.com/meet/1?p=a& https://teams.microsoft.com/l/meetup-join/a@b"
          << "meet.google.com/abc-defg-hij"
          << "Meet: meet.google.com/abc then https://zoom.us/j/1"
          << "xmeet.google.com/abc https://stream.meet.google.com/stream/ab-1"
          << "https://urldefense.com/v3/__https://meet.google.com/abc-def__;!!A!b$"
          << "https://urldefense.com/v3/__https://zoom.us/j/1?pwd=a*b__;Kw!!A!b$ https://zoom.us/j/1"
          << "https://gotomeet.me/ada https://meet.goto.com/install"
          << "https://zoom.us/j/1 https://x.zoom.us/j/1?pwd=a"
          << "https://x.example/?u=https://zoom.us/j/1"
          << "<img src=&quot;https://meet.jit.si/logo.png then https://meet.jit.si/x"
          << "<img src=&quot;https://meet.jit.si/Room now"
          << "a &#39;https://meet.jit.si/a'b'"
          << "url(&#39;https://meet.jit.si/a&#39;) &amp;quot; https://meet.jit.si/b"
          << "[https://meet.jit.si/a](https://meet.jit.si/b) [x](https://zoom.us/j/1)tonight"
          << "://"
          << "";
    for (const auto& text : texts) {
        const auto shortcut = findMeetingLink(text, *world.utility);
        const auto everyPattern = detectWithoutShortcut(text, links);
        EXPECT_EQ(shortcut.has_value(), everyPattern.has_value()) << text.toStdString();
        // The check above has already reported a difference in presence. This guard keeps the
        // comparison of the links from reading an empty optional.
        if (shortcut && everyPattern) {
            EXPECT_EQ(*shortcut, *everyPattern) << text.toStdString();
        }
    }
}
