// The router on the real URL opener, with the desktop's applications as fixture desktop entries
// in temporary XDG directories and the started programs recorded.

#include "calendar/MeetingLinkRouter.h"
#include "core/PreferenceKeys.h"
#include "core/UrlOpener.h"
#include "fakes/EventTestKit.h"
#include "fakes/FlowDoubles.h"
#include "platform/PreferenceStore.h"
#include "support/RecordingProcessLauncher.h"
#include "support/XdgSandbox.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// Builds the text of a desktop entry. The field code in exec (%u or %U) is where the link goes, so
// "zoom %u" is recorded as program "zoom" with the link as its one argument. The MimeType line is
// what makes the application a handler for a scheme.
QByteArray entry(const char* name, const char* exec, const char* mimeTypes) {
    return QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\nExec=" + exec +
           "\nMimeType=" + mimeTypes + "\n";
}

using Launch = std::pair<QString, QString>; // program, its one argument

// The members are the desktop, the clock and the recorders around one router. Each test gets its
// own set, and the helpers turn the recordings into plain pairs and titles, so that an expectation
// can be written as a literal list.
class Router : public ::testing::Test {
protected:
    void SetUp() override {
        // Preferences is global, so each test starts from an empty store; a value set by an
        // earlier test would otherwise decide which browser opens here.
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        const QString apps = xdg.systemApplications();
        xdg.write(apps, "firefox.desktop",
                  entry("Firefox", "firefox %u", "x-scheme-handler/http;x-scheme-handler/https;"));
        // The string that write returns is kept because a test names Chromium through it when it
        // fills in a Browser.
        chromium =
            xdg.write(apps, "chromium.desktop",
                      entry("Chromium", "chromium %U", "x-scheme-handler/http;x-scheme-handler/https;"));
        xdg.write(apps, "dialer.desktop", entry("Dialer", "dialer %u", "x-scheme-handler/tel;"));
        // Firefox is the default for both web schemes although Chromium handles them too. A launch
        // of Chromium therefore shows that a Browser value was followed, not the desktop's
        // default. The list says nothing of tel, zoommtg or msteams; those handlers are found by
        // the MimeType of their entries.
        xdg.write(xdg.userConfig(), "mimeapps.list",
                  "[Default Applications]\nx-scheme-handler/https=firefox.desktop;\n"
                  "x-scheme-handler/http=firefox.desktop;\n");
    }
    void installZoom() {
        xdg.write(xdg.systemApplications(), "zoom.desktop",
                  entry("Zoom", "zoom %u", "x-scheme-handler/zoommtg;"));
    }
    void installTeams() {
        xdg.write(xdg.systemApplications(), "teams.desktop",
                  entry("Teams", "teams %u", "x-scheme-handler/msteams;"));
    }
    // Made at the first call, after the test has set its preferences, because the router reads the
    // default browser when it is constructed. Later calls return the same router, which the
    // do-not-disturb test needs: the joined meeting is kept between calls.
    MeetingLinkRouter& router() {
        if (!router_)
            router_ = std::make_unique<MeetingLinkRouter>(
                [this] { return dnd; }, notifications,
                std::make_shared<UrlOpener>(launcher, [this] { return notifications; }), world.clock);
        return *router_;
    }
    // Arguments are joined with a bar, so a program started with two arguments gives "a|b" and
    // fails the comparison with a single link.
    std::vector<Launch> launches() const {
        std::vector<Launch> out;
        for (const auto& l : launcher->launches)
            out.push_back({l.program, l.arguments.join(QLatin1Char('|'))});
        return out;
    }
    std::vector<QString> noticeTitles() const {
        std::vector<QString> out;
        for (const auto& n : notifications->notices)
            out.push_back(n.title);
        return out;
    }

    XdgSandbox xdg;
    QString chromium;
    EventWorld world;
    Reports reports;
    std::shared_ptr<RecordingProcessLauncher> launcher = std::make_shared<RecordingProcessLauncher>();
    std::shared_ptr<RecordingUserNotifications> notifications =
        std::make_shared<RecordingUserNotifications>();
    std::shared_ptr<RecordingDND> dnd = std::make_shared<RecordingDND>();
    // Declared last and so destroyed first: the functions handed to the router capture this
    // fixture and read dnd and notifications from it.
    std::unique_ptr<MeetingLinkRouter> router_;
};

// One row of the table. preferApp sets both the Zoom and the Teams preference, and installed adds
// or removes both applications, so a row for another service can leave them at any value that does
// not matter to it.
struct Case {
    const char* what;
    MeetingServices service;
    const char* link;
    bool preferApp;
    bool installed;
    std::vector<Launch> expected;
    std::vector<QString> notices;
};

} // namespace

TEST_F(Router, OpensEachServiceAsTheUserPrefers) {
    const std::vector<Case> cases{
        {"Zoom in its application",
         MeetingServices::zoom,
         "https://us02web.zoom.us/j/845123?pwd=dVh3",
         true,
         true,
         {{"zoom", "zoommtg://us02web.zoom.us/join?confno=845123&pwd=dVh3"}},
         {}},
        {"Zoom link without a query",
         MeetingServices::zoomgov,
         "https://acme.zoomgov.com/j/161",
         true,
         true,
         {{"zoom", "zoommtg://acme.zoomgov.com/join?confno=161"}},
         {}},
        {"Zoom application missing",
         MeetingServices::zoom,
         "https://zoom.us/j/845123?pwd=dVh3",
         true,
         false,
         {{"firefox", "https://zoom.us/j/845123?pwd=dVh3"}},
         {"Can't open Zoom"}},
        {"personal room: browser and application",
         MeetingServices::zoom,
         "https://zoom.us/my/ada.lindqvist",
         true,
         true,
         {{"firefox", "https://zoom.us/my/ada.lindqvist"}, {"zoom", "zoommtg://zoom.us/my/ada.lindqvist"}},
         {}},
        {"Zoom in the browser",
         MeetingServices::zoom,
         "https://zoom.us/j/845123",
         false,
         true,
         {{"firefox", "https://zoom.us/j/845123"}},
         {}},
        {"application link taken as it is",
         MeetingServices::zoom_native,
         "zoommtg://zoom.us/join?confno=845&pwd=x",
         false,
         true,
         {{"zoom", "zoommtg://zoom.us/join?confno=845&pwd=x"}},
         {}},
        {"application link in the browser",
         MeetingServices::zoom_native,
         "zoommtg://zoom.us/join?confno=845&pwd=x",
         false,
         false,
         {{"firefox", "https://zoom.us/j/845?pwd=x"}},
         {"Can't open the Zoom app"}},
        {"Teams in its application",
         MeetingServices::teams,
         "https://teams.microsoft.com/l/meetup-join/19%3ameeting_NjQ%40thread.v2/0?context=%7b%7d",
         true,
         true,
         {{"teams",
           "msteams://teams.microsoft.com/l/meetup-join/19%3Ameeting_NjQ%40thread.v2/0?context=%7B%7D"}},
         {}},
        {"Teams application missing",
         MeetingServices::teams,
         "https://teams.microsoft.com/l/meetup-join/19%3am",
         true,
         false,
         {{"firefox", "https://teams.microsoft.com/l/meetup-join/19%3Am"}},
         {"Can't open Microsoft Teams"}},
        {"Teams in the default browser, not the Meet one",
         MeetingServices::teams,
         "https://teams.microsoft.com/l/meetup-join/19%3am",
         false,
         true,
         {{"firefox", "https://teams.microsoft.com/l/meetup-join/19%3Am"}},
         {}},
        {"Meet in the browser chosen for Meet",
         MeetingServices::meet,
         "https://meet.google.com/abc-defg-hij",
         false,
         false,
         {{"chromium", "https://meet.google.com/abc-defg-hij"}},
         {}},
        {"any other service",
         MeetingServices::webex,
         "https://acme.webex.com/meet/ada",
         false,
         false,
         {{"firefox", "https://acme.webex.com/meet/ada"}},
         {}},
        {"telephone",
         MeetingServices::phone,
         "4930123456",
         false,
         false,
         {{"dialer", "tel://4930123456"}},
         {}},
        {"telephone with a plus",
         MeetingServices::phone,
         "+4930123456",
         false,
         false,
         {{"dialer", "tel:+4930123456"}},
         {}},
        {"a file is never rewritten into an application link",
         MeetingServices::zoom,
         "file:///etc/j/1?x",
         true,
         true,
         {},
         {}},
        {"nor handed to a browser", MeetingServices::webex, "file:///etc/passwd", false, false, {}, {}},
    };
    // Set once for the whole table: the Teams and Webex rows still expect Firefox, so the choice
    // of Chromium has to stay limited to Meet links.
    Preferences::set(PreferenceKeys::meetBrowser, Browser{"Chromium", chromium, "", true});
    for (const auto& c : cases) {
        if (c.installed) {
            installZoom();
            installTeams();
        } else {
            // Entries written for an earlier row must go, or the application would still be found.
            // Removing a file that is not there only returns false, so several rows without
            // applications can follow each other.
            QFile::remove(xdg.systemApplications() + "/zoom.desktop");
            QFile::remove(xdg.systemApplications() + "/teams.desktop");
        }
        // The router is made in the first round and kept, so these two preferences have to be read
        // at every call; a value remembered from the first row would break the browser rows.
        Preferences::set(PreferenceKeys::useAppForZoomLinks, c.preferApp);
        Preferences::set(PreferenceKeys::useAppForTeamsLinks, c.preferApp);
        // The recorders outlive the round as the router does; without clearing them, each row
        // would be compared with the launches of all rows before it.
        launcher->launches.clear();
        notifications->notices.clear();
        reports.analytics->events.clear();

        // Strict parsing keeps Qt from repairing a malformed link, so the router gets the text of
        // the row or an invalid URL.
        router().openMeetingURL(c.service, QUrl(c.link, QUrl::StrictMode));
        EXPECT_EQ(launches(), c.expected) << c.what;
        EXPECT_EQ(noticeTitles(), c.notices) << c.what;
        // One report for one call, whatever comes of it: the personal room starts two programs and
        // the file links start none, yet each row counts a single event.
        EXPECT_EQ(reports.names(), std::vector<QString>{"openMeetingURL"}) << c.what;
    }
}

TEST_F(Router, MeetGoesToTheGivenBrowserOrTheDefaultHandler) {
    Preferences::set(PreferenceKeys::meetBrowser, Browser{"Default Browser", "", "", true});
    router().openMeetingURL(MeetingServices::meet, QUrl("https://meet.google.com/abc-defg-hij"));
    // A browser given with the call wins over the preference, which still names the default
    // browser here; the first call, without one, goes to Firefox.
    router().openMeetingURL(MeetingServices::meet, QUrl("https://meet.google.com/xyz-abcd-efg"),
                            Browser{"Chromium", chromium, "", true});
    EXPECT_EQ(launches(), (std::vector<Launch>{{"firefox", "https://meet.google.com/abc-defg-hij"},
                                               {"chromium", "https://meet.google.com/xyz-abcd-efg"}}));
}

// The link an invitation gives is what the router opens: the user's address may only reach
// Google's own host, never a lookalike the broad Meet pattern also accepts.
TEST_F(Router, OnlyGooglesMeetHostIsOpenedWithTheUsersAccount) {
    // Both links go to Firefox, so the two launches can differ only in their addresses.
    Preferences::set(PreferenceKeys::meetBrowser, Browser{"Default Browser", "", "", true});
    for (const char* location :
         {"https://meet.google.com/abc-defg-hij", "https://meet-google.com/abc-defg-hij"}) {
        auto record = withLocation(eventRecord(), location);
        // The account identifier is where the authuser value comes from. Both records carry it, so
        // its absence from the second launch is decided by the host.
        record.calendarInformation.source.providerAccountId = "ada@example.com";
        const auto link = world.make(record)->meetingLink();
        ASSERT_TRUE(link.has_value()) << location;
        // The lookalike host is classed as Meet as well: the service alone is not enough to decide
        // whether the account may be added.
        EXPECT_EQ(link->service, MeetingServices::meet) << location;
        router().openMeetingURL(link->service, link->url);
    }
    EXPECT_EQ(launches(), (std::vector<Launch>{
                              {"firefox", "https://meet.google.com/abc-defg-hij?authuser=ada@example.com"},
                              {"firefox", "https://meet-google.com/abc-defg-hij"}}));
}

TEST_F(Router, TheDefaultBrowserIsReadWhenTheRouterIsMade) {
    Preferences::set(PreferenceKeys::defaultBrowser, Browser{"Chromium", chromium, "", true});
    // This call makes the router while Chromium is the preference. Without it the router would be
    // made two lines further down and read the later value. A change of the default browser thus
    // reaches only a router made afterwards.
    router();
    Preferences::set(PreferenceKeys::defaultBrowser, Browser{"Default Browser", "", "", false});
    router().openMeetingURL(MeetingServices::webex, QUrl("https://acme.webex.com/meet/ada"));
    EXPECT_EQ(launches(), (std::vector<Launch>{{"chromium", "https://acme.webex.com/meet/ada"}}));
}

TEST_F(Router, DoNotDisturbLastsUntilTheLastJoinedMeetingEnds) {
    // Each meeting began ten minutes ago and ends endSeconds after the world's time. With 0 it
    // ends exactly now, which already counts as ended.
    const auto meeting = [&](const char* id, qint64 endSeconds) {
        return world.make(withTimes(eventRecord(id), world.at(-600), world.at(endSeconds)));
    };
    router().silenceUntilMeetingEnds(meeting("ended", 0));
    // "?" is no date, so the meeting has no end at which the silence could be lifted, and none is
    // begun.
    router().silenceUntilMeetingEnds(world.make(withTimes(eventRecord("no-end"), world.at(-600), "?")));
    EXPECT_TRUE(dnd->switches.empty());

    // Every join switches the silence on, also when it is on already, hence two true values. The
    // meeting joined last takes the place of the first, and its end at 1200 s is the one that
    // counts.
    router().silenceUntilMeetingEnds(meeting("first", 600));
    router().silenceUntilMeetingEnds(meeting("second", 1200));
    EXPECT_EQ(dnd->switches, (std::vector<bool>{true, true}));
    world.clock->advance(std::chrono::seconds(600));
    EXPECT_EQ(dnd->switches.size(), 2u) << "the first meeting's end finds a later one joined";
    // 1200 s after the start the second meeting ends and the silence is switched off once. The
    // three recorded features belong to the switches on, on and off.
    world.clock->advance(std::chrono::seconds(600));
    EXPECT_EQ(dnd->switches, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(dnd->features, std::vector<DNDFeatureType>(3, DNDFeatureType::meeting))
        << "the silence is held and let go as the meeting's, not the whole desktop's";
    EXPECT_EQ(router().currentJoinedMeeting(), nullptr);
}
