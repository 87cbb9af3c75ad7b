/*
 * Checks the enumeration of meeting services against the three things looked up by it: the raw
 * value used as display name, the icon base name and the link pattern. LinksRegex holds the
 * patterns and hands out a pointer for a service, or null where there is none, so a caller has to
 * test the pointer before matching. The pattern table runs each text through the service named in
 * its row and compares the whole first match. The Safe Links expression stands apart and is read
 * through its first capture group.
 */
#include "core/MeetingServices.h"

#include <gtest/gtest.h>

using namespace kavri;

TEST(MeetingServices, DisplayNamesAreTheRawValuesInTryingOrder) {
    const auto all = allCases<MeetingServices>();
    // A new service changes this number, and also the count of patterns in the next test if it
    // comes with one.
    ASSERT_EQ(all.size(), 43u);
    EXPECT_EQ(all.front(), MeetingServices::phone);
    EXPECT_EQ(all[1], MeetingServices::meet);
    EXPECT_EQ(all.back(), MeetingServices::other);
    EXPECT_EQ(toRaw(MeetingServices::eight_x_eight), "8x8");
    EXPECT_EQ(toRaw(MeetingServices::skype4biz_selfhosted), "Skype For Business (SH)");
    // The lookup by raw value is exact and case counts: Zoom gives the enumerator, zoom gives
    // nothing instead of a near match.
    EXPECT_EQ(fromRaw<MeetingServices>("Zoom"), MeetingServices::zoom);
    EXPECT_EQ(fromRaw<MeetingServices>("zoom"), std::nullopt);
    EXPECT_EQ(fromRaw<MeetingServices>("Any Link"), MeetingServices::url);
}

TEST(MeetingServices, FiveServicesHaveNoPattern) {
    const LinksRegex links;
    int withPattern = 0;
    // A non-null pointer counts as one, so 43 cases less the 5 without a pattern give 38.
    for (auto s : allCases<MeetingServices>())
        withPattern += links.pattern(s) ? 1 : 0;
    EXPECT_EQ(withPattern, 38);
    // Together with the count above, this list settles the split: these five give null, so the
    // other 38 must each have a pattern.
    for (auto s : {MeetingServices::phone, MeetingServices::facetime, MeetingServices::facetimeaudio,
                   MeetingServices::url, MeetingServices::other})
        EXPECT_EQ(links.pattern(s), nullptr) << toRaw(s).toStdString();
    // The pointer leads to the member of this very links object, not to a copy, so it must not be
    // used after the object is gone.
    EXPECT_EQ(links.pattern(MeetingServices::teams), &links.teams);
    EXPECT_EQ(links.pattern(MeetingServices::vowel), &links.vowel);
}

TEST(MeetingServices, IconBaseNames) {
    // Icon names cannot be derived from the enumerator: zoomgov uses the name zoom, and
    // facebook_workspace maps to facebook_workplace.
    EXPECT_EQ(meetingServiceIconBaseName(MeetingServices::zoomgov), "zoom");
    EXPECT_EQ(meetingServiceIconBaseName(MeetingServices::blizz), "teamviewer_meeting");
    EXPECT_EQ(meetingServiceIconBaseName(MeetingServices::facebook_workspace), "facebook_workplace");
    EXPECT_EQ(meetingServiceIconBaseName(MeetingServices::skype4biz_selfhosted), "skype_business");
    // hangouts yields an empty name, so a caller has to cope with a service that has no icon name.
    EXPECT_EQ(meetingServiceIconBaseName(MeetingServices::hangouts), "");
}

// What each pattern takes out of a text: the whole first match, or nothing.
TEST(MeetingServices, PatternsMatchWhatTheServicesLinkTo) {
    const LinksRegex links;
    const QString nbsp = QString(QChar(0x00A0));
    // A row may expect a match shorter than the link. In abc-dEfg the match stops before the
    // capital E, so abc-d remains. The Vonage row with ten digits yields the first nine, while
    // eight digits yield nothing.
    struct Case {
        MeetingServices service;
        QString text;
        QString match; // empty: no match
    } cases[] = {
        {MeetingServices::meet, "join https://meet.google.com/abc-defg-hij now",
         "https://meet.google.com/abc-defg-hij"},
        {MeetingServices::meet, "https://meet.google.com/abc-dEfg", "https://meet.google.com/abc-d"},
        {MeetingServices::meet, "https://meet.google.com/abc1", "https://meet.google.com/abc"},
        {MeetingServices::meet, "https://meet.google.com/", ""},
        {MeetingServices::meet, "HTTPS://meet.google.com/abc-defg-hij", ""},
        {MeetingServices::vonageMeetings, "https://meetings.vonage.com/12345678", ""},
        {MeetingServices::vonageMeetings, "https://meetings.vonage.com/1234567890",
         "https://meetings.vonage.com/123456789"},
        {MeetingServices::teams,
         "https://teams.microsoft.com/l/meetup-join/19%3ameeting_X%40thread.v2/0 (Teams)",
         "https://teams.microsoft.com/l/meetup-join/19%3ameeting_X%40thread.v2/0"},
        {MeetingServices::discord, "discord://discord.gg", "discord://discord.gg"},
        {MeetingServices::discord, "https://canary.discordapp.com/channels/1",
         "https://canary.discordapp.com/channels/1"},
        {MeetingServices::skype4biz_selfhosted, "https://meet.contoso.com/ada.l/meet/AB12CD",
         "https://meet.contoso.com/ada.l/meet/AB12CD"},
        {MeetingServices::skype4biz_selfhosted, "https://join.contoso.com/ada/meet/", ""},
        {MeetingServices::zoom, "https://us02web.zoom.us/j/8512345678?pwd=aBc1",
         "https://us02web.zoom.us/j/8512345678?pwd=aBc1"},
        {MeetingServices::zoom, "https://acme.zoom.com/my/ada.lovelace",
         "https://acme.zoom.com/my/ada.lovelace"},
        {MeetingServices::zoom, "https://zoom.com.cn/w/99", "https://zoom.com.cn/w/99"},
        {MeetingServices::zoom, "https://zoom.us/s/8512345678", ""},
        {MeetingServices::zoom_native, "zoommtg://zoom.us/join?action=join&confno=85",
         "zoommtg://zoom.us/join?action=join&confno=85"},
        {MeetingServices::zoom, "https://zoom.us/j/XXXXXXXXX", ""},
        {MeetingServices::zoomgov, "https://agency.zoomgov.com/j/161234?pwd=x",
         "https://agency.zoomgov.com/j/161234?pwd=x"},
        {MeetingServices::zoomgov, "https://agency.zoomgov.com/j/XXXXX", ""},
        {MeetingServices::facebook_workspace, "https://acme.workplace.com/", ""},
        {MeetingServices::vowel, "https://app.vowel.com/#/g/abc", "https://app.vowel.com/#/g/abc"},
        {MeetingServices::youtube, "https://youtu.be/dQw4", "https://youtu.be/dQw4"},
        {MeetingServices::youtube, "https://youtube.com/channel/UCa1b2/live?si=x",
         "https://youtube.com/channel/UCa1b2/live?si=x"},
        {MeetingServices::youtube, "(https://m.youtube.com/c/Acme/live)",
         "https://m.youtube.com/c/Acme/live)"},
        {MeetingServices::youtube, "https://www.youtube.com/@acme/lively https://youtube.com/@acme", ""},
        // A Zoom or ZoomGov meeting id is digits only: one that goes on in letters is a placeholder.
        {MeetingServices::zoom, "https://zoom.us/j/123XXXXXXX?pwd=YYYY", ""},
        {MeetingServices::zoom, "https://zoom.us/j/86420975310?pwd=Tz4k.1",
         "https://zoom.us/j/86420975310?pwd=Tz4k.1"},
        {MeetingServices::zoom, "https://zoom.us/j/86420975310)", "https://zoom.us/j/86420975310)"},
        {MeetingServices::zoomgov, "https://agency.zoomgov.com/j/160XXXXXXX", ""},
        {MeetingServices::zoomgov, "https://agency.zoomgov.com/j/1609876543?pwd=Q7",
         "https://agency.zoomgov.com/j/1609876543?pwd=Q7"},
        // A live page stays one where an emphasis closes right after it; the detection trims the
        // closing marks. A path that goes on after "/live_" is no live page.
        {MeetingServices::youtube, "**https://www.youtube.com/channel/UCq7x9Lm2/live**",
         "https://www.youtube.com/channel/UCq7x9Lm2/live**"},
        {MeetingServices::youtube, "_https://youtube.com/@kavri_town_hall/live_ today",
         "https://youtube.com/@kavri_town_hall/live_"},
        {MeetingServices::youtube, "~~https://youtube.com/c/AcmeEvents/live~~",
         "https://youtube.com/c/AcmeEvents/live~~"},
        {MeetingServices::youtube, "`https://youtube.com/@acme/live`", "https://youtube.com/@acme/live`"},
        {MeetingServices::youtube, "https://www.youtube.com/@acme/live_stream_archive", ""},
        {MeetingServices::youtube, "https://www.youtube.com/@acme/live_-x", ""},
        {MeetingServices::around, "https://meet.around.co/r/ada", "https://meet.around.co/r/ada"},
        {MeetingServices::uberconference, "Dial in: https://www.uberconference.com/ada-lindqvist",
         "https://www.uberconference.com/ada-lindqvist"},
        {MeetingServices::uberconference, "https://uberconference.com/ada-lindqvist",
         "https://uberconference.com/ada-lindqvist"},
        // Hosts with escaped dots do not take a look-alike host.
        {MeetingServices::jitsi, "https://meetxjitxsi/room", ""},
        // A link followed by a no-break space ends there.
        {MeetingServices::webex, "https://acme.webex.com/meet/ada" + nbsp + "(Webex)",
         "https://acme.webex.com/meet/ada"},
    };
    for (const auto& c : cases) {
        // The pointer is used without a test, so a row may only name a service that has a pattern;
        // phone or url here would dereference null.
        const auto m = links.pattern(c.service)->match(c.text);
        // captured(0) is the whole match. Without a match a null QString is compared, which Qt
        // treats as equal to the empty text in the table.
        EXPECT_EQ(m.hasMatch() ? m.captured(0) : QString(), c.match) << c.text.toStdString();
    }
}

TEST(MeetingServices, SafeLinksCaptureTheWrappedAddress) {
    const auto m = outlookSafeLinksRegex().match(
        "see https://eur01.safelinks.protection.outlook.com/?url=https%3A%2F%2Fzoom.us%2Fj%2F1&data=x end");
    ASSERT_TRUE(m.hasMatch());
    // Group 1 starts after url= and runs up to the space, so the trailing &data=x is part of it
    // and the address is still percent-encoded. The expression itself neither cuts nor decodes.
    EXPECT_EQ(m.captured(1), "https%3A%2F%2Fzoom.us%2Fj%2F1&data=x");
}
