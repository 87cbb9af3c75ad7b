/*
 * Checks how links reach applications, using desktop entries written into a sandbox and a launcher
 * that records programs and arguments instead of starting them. The fixture lays out system and
 * user entries that override, hide or disqualify one another; discovery, the default-handler
 * lookup and UrlOpener then work from that set. Separate tests cover the expansion of Exec lines
 * and the version bookkeeping, which also turns older browser preferences into the current one.
 * Preferences are global, so each test that relies on them installs a new store first.
 */
#include "core/PreferenceKeys.h"
#include "core/UrlOpener.h"
#include "core/VersionBookkeeping.h"
#include "platform/DesktopEntries.h"
#include "support/CoreDoubles.h"
#include "support/RecordingProcessLauncher.h"
#include "support/XdgSandbox.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using namespace kavri;
using kavri::test::RecordingProcessLauncher;
using kavri::test::RecordingUserNotifications;
using kavri::test::XdgSandbox;

namespace {

// Every entry carries things a parser has to pass over: a comment, a translated name and an action
// group with a Name of its own. The extra lines go in before that group, because after it they
// would belong to the action instead of the application.
QByteArray entry(const char* name, const char* exec, const char* mimeTypes, const char* extra = "") {
    return QByteArray("# fixture\n[Desktop Entry]\nType=Application\nName=") + name +
           "\nName[de]=Lokal\nExec=" + exec + "\nMimeType=" + mimeTypes + "\n" + extra +
           "[Desktop Action new]\nName=New window\n";
}

constexpr const char* webTypes = "text/html;x-scheme-handler/http;x-scheme-handler/https;";

class DesktopApplications : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        const QString system = xdg.systemApplications();
        firefox = xdg.write(system, "firefox.desktop", entry("Firefox", "firefox %u", webTypes));
        xdg.write(system, "chromium.desktop", entry("Chromium", "/usr/bin/chromium %U", webTypes));
        xdg.write(system, "editor.desktop", entry("Editor", "editor %F", "text/plain;"));
        // The TryExec program does not exist, so this entry claims the web types but must not be
        // offered or launched.
        xdg.write(system, "ghost.desktop",
                  entry("Ghost", "ghost %u", webTypes, "TryExec=/nonexistent/ghost\n"));
        xdg.write(system, "retired.desktop", entry("Retired", "retired %u", webTypes));
        // Tests two things at once: entries in a subdirectory are found, and a quoted program path
        // containing a space stays one word.
        xdg.write(system + "/vendor", "quoted.desktop",
                  entry("Quoted Browser", R"("/opt/My Browser/bin" --new-window %u)", webTypes));
        // The user's own entries win over the system's by desktop-file ID.
        userChromium = xdg.write(xdg.userApplications(), "chromium.desktop",
                                 entry("Chromium", "/usr/bin/chromium --incognito %U", webTypes));
        // Hides the system entry with the same ID, which would otherwise qualify as a browser
        // through its web types.
        xdg.write(xdg.userApplications(), "retired.desktop",
                  "[Desktop Entry]\nType=Application\nHidden=true\n");
        xdg.write(xdg.userApplications(), "zen.desktop", entry("zen browser", "zen %u", webTypes));
    }

    // Makes the entry with this ID the user's default for one scheme. The ID is the desktop file's
    // name, not its path.
    void setDefault(const char* scheme, const char* id) {
        xdg.write(xdg.userConfig(), "mimeapps.list",
                  QByteArray("[Default Applications]\nx-scheme-handler/") + scheme + "=" + id + ";\n");
    }
    UrlOpener opener() {
        // Notices are fetched through a callback, so the recorder is looked up when a notice is
        // due rather than when the opener is built.
        return UrlOpener(launcher, [this] { return notices; });
    }

    XdgSandbox xdg;
    QString firefox, userChromium;
    std::shared_ptr<RecordingProcessLauncher> launcher = std::make_shared<RecordingProcessLauncher>();
    std::shared_ptr<RecordingUserNotifications> notices = std::make_shared<RecordingUserNotifications>();
};

TEST_F(DesktopApplications, DiscoversInstalledBrowsersSortedByName) {
    // The stale browser shows that discovery replaces the stored list instead of adding to it.
    Preferences::set(PreferenceKeys::browsers, std::vector<Browser>{{"Stale", "/gone.desktop", "", true}});
    discoverInstalledBrowsers();
    const auto browsers = Preferences::get(PreferenceKeys::browsers);
    // Editor is missing for want of web types, Ghost because it cannot run and Retired because it
    // is hidden. Chromium appears once, with the path of the user's entry.
    const std::vector<Browser> expected{
        {"Chromium", userChromium, "", true},
        {"Firefox", firefox, "", true},
        {"Quoted Browser", xdg.systemApplications() + "/vendor/quoted.desktop", "", true},
        {"zen browser", xdg.userApplications() + "/zen.desktop", "", true}};
    EXPECT_EQ(browsers, expected);
}

TEST_F(DesktopApplications, NoBrowsersLeavesAnEmptyList) {
    // While it lives, this second sandbox takes the place of the fixture's, so none of the
    // browsers written in SetUp can be found.
    XdgSandbox empty;
    Preferences::set(PreferenceKeys::browsers, std::vector<Browser>{{"Stale", "/gone.desktop", "", true}});
    discoverInstalledBrowsers();
    EXPECT_TRUE(Preferences::get(PreferenceKeys::browsers).empty());
}

TEST_F(DesktopApplications, OpensWithTheUsersDefaultApplication) {
    setDefault("https", "firefox.desktop");
    auto urls = opener();
    EXPECT_TRUE(urls.openInDefaultBrowser(QUrl("https://meet.example.com/abc-defg?authuser=1")));
    ASSERT_EQ(launcher->launches.size(), 1u);
    EXPECT_EQ(launcher->launches[0].program, "firefox");
    // The link must arrive as one argument with its query intact, since the meeting page depends
    // on it.
    EXPECT_EQ(launcher->launches[0].arguments, QStringList{"https://meet.example.com/abc-defg?authuser=1"});
}

TEST_F(DesktopApplications, WithoutADefaultAnyHandlerServes) {
    EXPECT_EQ(desktop::defaultApplication("x-scheme-handler/https")->id, "chromium.desktop");
    // A default that cannot run counts as no default, and the lookup falls back to the same
    // handler as before.
    setDefault("https", "ghost.desktop"); // not runnable
    EXPECT_EQ(desktop::defaultApplication("x-scheme-handler/https")->id, "chromium.desktop");
}

TEST_F(DesktopApplications, AUrlNobodyHandlesIsReportedNotDropped) {
    auto urls = opener();
    // No entry in the sandbox claims zoommtg or tel, and the false result lets the caller tell
    // that nothing was opened.
    EXPECT_FALSE(urls.openInDefaultBrowser(QUrl("zoommtg://zoom.us/join?confno=123")));
    EXPECT_FALSE(urls.openInDefaultBrowser(QUrl("tel://+4930123456")));
    EXPECT_TRUE(launcher->launches.empty());
}

TEST_F(DesktopApplications, OnlyTheApplicationsOwnSchemesAreOpened) {
    // With a handler for file links installed, the refusal below can only come from the check on
    // the scheme, not from a missing handler.
    xdg.write(xdg.systemApplications(), "files.desktop",
              entry("Files", "files %u", "x-scheme-handler/file;"));
    auto urls = opener();
    EXPECT_FALSE(urls.openInDefaultBrowser(QUrl("file:///etc/passwd")));
    EXPECT_TRUE(launcher->launches.empty());
}

TEST_F(DesktopApplications, OpensInAChosenBrowserByItsDesktopEntry) {
    auto urls = opener();
    // The browser is found by the path of its desktop entry, and the entry's own Exec line
    // supplies the program and the extra flag.
    urls.openInBrowser(QUrl("https://meet.example.com/x"),
                       {"Quoted Browser", xdg.systemApplications() + "/vendor/quoted.desktop", "", true});
    ASSERT_EQ(launcher->launches.size(), 1u);
    EXPECT_EQ(launcher->launches[0].program, "/opt/My Browser/bin");
    EXPECT_EQ(launcher->launches[0].arguments, (QStringList{"--new-window", "https://meet.example.com/x"}));
    EXPECT_TRUE(notices->notices.empty());
}

TEST_F(DesktopApplications, TheDefaultBrowserEntryUsesTheDefaultHandlerWithoutANotice) {
    setDefault("https", "firefox.desktop");
    auto urls = opener();
    // Nothing has stored a meetBrowser in this test, so this reads the preference's default value.
    // It leads to the default handler and is no failure, hence no notice.
    urls.openInBrowser(QUrl("https://example.com"), Preferences::get(PreferenceKeys::meetBrowser));
    ASSERT_EQ(launcher->launches.size(), 1u);
    EXPECT_EQ(launcher->launches[0].program, "firefox");
    EXPECT_TRUE(notices->notices.empty());
}

TEST_F(DesktopApplications, ABrowserThatCannotOpenTheLinkIsNoticedAndTheDefaultTakesOver) {
    setDefault("https", "firefox.desktop");
    auto urls = opener();
    // This path has no entry in the sandbox. The user is told which browser failed, and the link
    // still opens in the default one.
    urls.openInBrowser(QUrl("https://example.com/a"),
                       {"Brave", "/usr/share/applications/brave.desktop", "", true});
    ASSERT_EQ(notices->notices.size(), 1u);
    EXPECT_EQ(notices->notices[0].title, "Can't open the link in Brave");
    EXPECT_TRUE(notices->notices[0].body.contains("Brave"));
    ASSERT_EQ(launcher->launches.size(), 1u);
    EXPECT_EQ(launcher->launches[0].program, "firefox");

    launcher->launches.clear();
    // Attempts are recorded even when they fail, so two launches are expected: Chromium first,
    // then Firefox as the fallback. The notices were not cleared, so the count of two includes the
    // one from the first link.
    launcher->succeeds = false; // installed, but it will not start
    urls.openInBrowser(QUrl("https://example.com/b"), {"Chromium", userChromium, "", true});
    EXPECT_EQ(notices->notices.size(), 2u);
    ASSERT_EQ(launcher->launches.size(), 2u);
    EXPECT_EQ(launcher->launches[1].program, "firefox");
}

TEST(DesktopEntryCommand, ExpandsFieldCodesIntoArguments) {
    const QUrl url("https://example.com/a b?x=1&y=%22");
    // The fully encoded form has no raw space, so the link stays a single argument wherever it is
    // put in.
    const QString urlText = url.toString(QUrl::FullyEncoded);
    const struct {
        const char* exec;
        std::optional<QStringList> expected;
    } cases[] = {
        {"browser %U", QStringList{"browser", urlText}},
        {"browser --app=%u --flag", QStringList{"browser", "--app=" + urlText, "--flag"}},
        {"browser %f %F %i %c %k --x", QStringList{"browser", "--x"}},
        {R"(browser "two words" "say \"hi\"" 100%%)",
         QStringList{"browser", "two words", "say \"hi\"", "100%"}},
        {R"("/opt/a b/run" %u)", QStringList{"/opt/a b/run", urlText}},
        {"browser", QStringList{"browser"}},
        {R"(browser "unterminated %u)", std::nullopt},
        {"%u", std::nullopt},
    };
    // Only exec is set in the entry. File, icon, name and location codes then vanish without
    // leaving empty arguments, and %% becomes a plain percent sign. An unclosed quote or a line
    // with no program before the link gives no command at all.
    for (const auto& c : cases) {
        desktop::DesktopEntry entry;
        entry.exec = c.exec;
        EXPECT_EQ(desktop::commandLine(entry, url), c.expected) << c.exec;
    }
}

TEST(VersionBookkeeping, StoresTheVersionAndOnlyIntegerBuildNumbers) {
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    const struct {
        const char* build;
        qint64 stored;
    } cases[] = {{"120", 120}, {"+121", 121}, {"12a", 121}, {"", 121}, {"-3", -3}, {" 7", -3}};
    // The store is kept between rows, so each expected number depends on the rows before it: 12a
    // and the empty text leave the 121 from +121 in place, and a leading space leaves -3.
    for (const auto& c : cases) {
        storeAppVersionAndMigrateBrowsers({QStringLiteral("1.2"), QString::fromLatin1(c.build)});
        EXPECT_EQ(Preferences::get(PreferenceKeys::buildVersion), c.stored) << c.build;
    }
    EXPECT_EQ(Preferences::get(PreferenceKeys::appVersion), "1.2");
    // Absent values must not erase what an earlier run stored.
    storeAppVersionAndMigrateBrowsers({std::nullopt, std::nullopt});
    EXPECT_EQ(Preferences::get(PreferenceKeys::appVersion), "1.2");
    EXPECT_EQ(Preferences::get(PreferenceKeys::buildVersion), -3);
}

TEST(VersionBookkeeping, MovesOlderBrowserChoicesIntoTheMeetBrowser) {
    XdgSandbox xdg;
    const QString safari =
        xdg.write(xdg.systemApplications(), "safari.desktop", entry("Safari", "safari %u", webTypes));
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    // An explicit false for the Chrome switch leaves the choice to the second old preference,
    // which names Safari.
    Preferences::set(PreferenceKeys::useChromeForMeetLinks, std::optional<bool>(false));
    Preferences::set(PreferenceKeys::browserForMeetLinks,
                     std::optional<DeprecatedBrowser>(DeprecatedBrowser::safari));
    storeAppVersionAndMigrateBrowsers({std::nullopt, std::nullopt});
    EXPECT_EQ(Preferences::get(PreferenceKeys::meetBrowser), (Browser{"Safari", safari, "", true}));
    // Both old keys are cleared once moved, so a later start does not overwrite a browser the user
    // has picked since.
    EXPECT_FALSE(Preferences::get(PreferenceKeys::useChromeForMeetLinks).has_value());
    EXPECT_FALSE(Preferences::get(PreferenceKeys::browserForMeetLinks).has_value());

    // No Chrome entry exists in the sandbox, yet the result has a full path, so this choice is
    // carried over without looking for an installed entry. It also replaces the Safari choice
    // stored above.
    Preferences::set(PreferenceKeys::useChromeForMeetLinks, std::optional<bool>(true));
    storeAppVersionAndMigrateBrowsers({std::nullopt, std::nullopt});
    EXPECT_EQ(Preferences::get(PreferenceKeys::meetBrowser),
              (Browser{"Google Chrome", "/usr/share/applications/google-chrome.desktop", "", true}));

    Preferences::set(PreferenceKeys::browserForMeetLinks,
                     std::optional<DeprecatedBrowser>(DeprecatedBrowser::defaultBrowser));
    storeAppVersionAndMigrateBrowsers({std::nullopt, std::nullopt});
    // The old default choice becomes the entry with an empty path, which stands for whatever
    // handles links by default.
    EXPECT_EQ(Preferences::get(PreferenceKeys::meetBrowser), (Browser{"Default Browser", "", "", false}));
}

} // namespace
