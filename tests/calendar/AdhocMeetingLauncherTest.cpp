/*
 * Creates a meeting for each kind of service in the preferences and checks which of three doubles
 * hears of it. Meet, Zoom and Teams go to the router, compose pages and the user's own address to
 * the URL opener, and an address that is no web link ends in a notice. Each test also checks that
 * the other paths stayed silent.
 */
#include "calendar/AdhocMeetingLauncher.h"
#include "core/PreferenceKeys.h"
#include "fakes/FlowDoubles.h"
#include "platform/PreferenceStore.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// The two browsers differ so that the recorded one shows which preference was read.
const Browser firefox{"Firefox", "/usr/share/applications/firefox.desktop", "", true};
const Browser chromium{"Chromium", "/usr/share/applications/chromium.desktop", "", true};

class Launcher : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        Preferences::set(PreferenceKeys::defaultBrowser, firefox);
        Preferences::set(PreferenceKeys::meetBrowser, chromium);
    }
    // Both preferences are written before the launcher is built, and the empty default wipes an
    // address left by an earlier call. The launcher is a temporary; its effects are read from the
    // shared recorders.
    void create(CreateMeetingServices service, const QString& address = {}) {
        Preferences::set(PreferenceKeys::createMeetingService, service);
        Preferences::set(PreferenceKeys::createMeetingServiceUrl, address);
        AdhocMeetingLauncher(router, notifications, urls).createMeeting();
    }

    Reports reports;
    std::shared_ptr<RecordingRouter> router = std::make_shared<RecordingRouter>();
    std::shared_ptr<RecordingUserNotifications> notifications =
        std::make_shared<RecordingUserNotifications>();
    std::shared_ptr<RecordingUrlOpener> urls = std::make_shared<RecordingUrlOpener>();
};

} // namespace

TEST_F(Launcher, MeetingServicesGoThroughTheRouter) {
    struct Case {
        CreateMeetingServices chosen;
        MeetingServices service;
        Browser browser;
    };
    // Only Meet has a browser of its own here, so its row expects Chromium while Zoom and Teams
    // fall back to the default, Firefox.
    for (const Case& c : {Case{CreateMeetingServices::meet, MeetingServices::meet, chromium},
                          Case{CreateMeetingServices::zoom, MeetingServices::zoom, firefox},
                          Case{CreateMeetingServices::teams, MeetingServices::teams, firefox}}) {
        // Cleared for each row, so the count of one and index 0 belong to this row's meeting.
        router->opened.clear();
        create(c.chosen);
        ASSERT_EQ(router->opened.size(), 1u);
        EXPECT_EQ(router->opened[0].service, c.service);
        EXPECT_EQ(router->opened[0].url, newMeetingPage(c.chosen));
        EXPECT_EQ(router->opened[0].browser, c.browser) << toRaw(c.chosen).toStdString();
    }
    // The opener is not cleared in the loop, so this covers all three services.
    EXPECT_TRUE(urls->opened.empty());
    EXPECT_TRUE(reports.names().empty()) << "the router logs the opening itself";
}

TEST_F(Launcher, ComposePagesAndTheOwnAddressOpenInTheDefaultBrowser) {
    for (const auto service : {CreateMeetingServices::gcalendar, CreateMeetingServices::outlook_live,
                               CreateMeetingServices::outlook_office365}) {
        urls->opened.clear();
        create(service);
        ASSERT_EQ(urls->opened.size(), 1u);
        EXPECT_EQ(urls->opened[0].first, newMeetingPage(service));
        EXPECT_EQ(urls->opened[0].second, firefox);
    }
    urls->opened.clear();
    create(CreateMeetingServices::url, "https://whereby.com/ada-lindqvist");
    ASSERT_EQ(urls->opened.size(), 1u);
    EXPECT_EQ(urls->opened[0].first, QUrl("https://whereby.com/ada-lindqvist"));
    // The reports run on through the whole test: three compose pages and one own address make 4.
    EXPECT_EQ(reports.count("openMeetingURL"), 4u);
    EXPECT_TRUE(router->opened.empty());
    EXPECT_TRUE(notifications->notices.empty());
}

TEST_F(Launcher, AnOwnAddressThatIsNotAWebLinkIsReportedNotOpened) {
    struct Case {
        const char* address;
        const char* bodyHolds;
    };
    // The rows are no address, a missing scheme, a script, a space in the host and a local file.
    // With no address the body must read "address is not", without a gap where the address would
    // stand.
    for (const Case c :
         {Case{"", "address is not"}, Case{"whereby.com/ada", "address whereby.com/ada is not"},
          Case{"javascript:alert(1)", "javascript:alert(1) is not"},
          Case{"https://exa mple.com", "https://exa mple.com is not"},
          Case{"file:///home/ada/meeting.html", "meeting.html is not"}}) {
        notifications->notices.clear();
        create(CreateMeetingServices::url, c.address);
        ASSERT_EQ(notifications->notices.size(), 1u) << c.address;
        EXPECT_EQ(notifications->notices[0].title, "The meeting address is not a valid link");
        EXPECT_TRUE(notifications->notices[0].body.contains(c.bodyHolds))
            << notifications->notices[0].body.toStdString();
        EXPECT_FALSE(notifications->notices[0].metadata.has_value());
    }
    EXPECT_TRUE(urls->opened.empty());
    EXPECT_TRUE(reports.names().empty());
    // A refused address stays in the preferences as the user typed it; this is the last row's.
    EXPECT_EQ(Preferences::get(PreferenceKeys::createMeetingServiceUrl), "file:///home/ada/meeting.html");
}
