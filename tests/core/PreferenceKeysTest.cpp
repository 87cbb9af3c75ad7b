/*
 * Checks every listed preference key for its name, default, stored form and way back, first in
 * memory and then through a settings file. keyCase wraps a typed key in functions without a type,
 * so that everyKey can put them all in one list for two tests to walk through. The fixture
 * installs a store in the process-wide Preferences and keeps a pointer to it, so a test can write
 * typed and look at the raw entry, or plant a raw entry and read it typed. Further tests cover
 * unreadable entries, removal, change notices and defaults computed once.
 */
#include "core/PreferenceKeys.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <type_traits>

using namespace kavri;
namespace PK = kavri::PreferenceKeys;

namespace {

// Record texts compare as JSON, since their key order is free; everything else exactly.
bool sameStoredForm(const QVariant& actual, const QVariant& expected) {
    // The type is part of the stored form: a count kept as the text 5 or as a 32-bit int does not
    // pass for qint64(5).
    if (actual.typeId() != expected.typeId())
        return false;
    if (expected.typeId() == QMetaType::QStringList) {
        const QStringList a = actual.toStringList(), e = expected.toStringList();
        if (a.size() != e.size())
            return false;
        // Each element goes through the same comparison, so the key order inside a record is free
        // while the order of the list is not. The sizes are equal by now, which keeps e[i] in
        // range.
        for (qsizetype i = 0; i < a.size(); ++i)
            if (!sameStoredForm(a[i], e[i]))
                return false;
        return true;
    }
    if (expected.typeId() == QMetaType::QString) {
        const auto a = preferences::decodeJsonText(actual.toString());
        const auto e = preferences::decodeJsonText(expected.toString());
        // Only an expected JSON object is compared parsed. Enumeration texts such as 180 or "dark"
        // fall through to the exact comparison, so a changed quote or space in them fails.
        if (a && e && e->isObject())
            return *a == *e;
    }
    return actual == expected;
}

// The functions hold the typed key and sample, so this struct needs no type parameter and keys of
// different types share one vector. checkDefault has to run before writeSample, or it would read
// the sample.
struct KeyCase {
    QString name;
    std::function<QString()> keyName;
    std::function<void()> checkDefault; // on an empty store
    std::function<void()> writeSample;
    QVariant storedSample;
    std::function<void()> checkSample;
};

// type_identity_t lets T be deduced from the key alone; an argument such as 3, nullopt or {} is
// then converted to T instead of clashing with it. The key is captured by reference, so it has to
// outlive the case, while sample and checkDefault are copied in.
template <class T>
KeyCase keyCase(const PreferenceKey<T>& key, const char* name, std::function<void(const T&)> checkDefault,
                std::type_identity_t<T> sample, QVariant stored) {
    return {name,
            [&key] { return key.name(); },
            [&key, checkDefault] {
                const T first = Preferences::get(key);
                checkDefault(first);
                EXPECT_EQ(Preferences::get(key), first) << "a default is fixed at first use";
            },
            [&key, sample] { Preferences::set(key, sample); },
            stored,
            [&key, sample] { EXPECT_EQ(Preferences::get(key), sample); }};
}

template <class T>
KeyCase fixed(const PreferenceKey<T>& key, const char* name, std::type_identity_t<T> expectedDefault,
              std::type_identity_t<T> sample, QVariant stored) {
    // T is spelled out because the compiler cannot deduce it from a lambda where a std::function
    // is expected.
    return keyCase<T>(
        key, name, [expectedDefault](const T& value) { EXPECT_EQ(value, expectedDefault); }, sample, stored);
}

// Keys whose default is the time of their first use.
template <class T>
KeyCase startedNow(const PreferenceKey<T>& key, const char* name, std::type_identity_t<T> sample,
                   QVariant stored) {
    return keyCase<T>(
        key, name,
        [](const T& value) {
            double secondsAgo = 0;
            // The double keys hold seconds since the epoch, so milliseconds are divided by 1000.0.
            // The choice has to be made at compile time, as a double has no secsTo.
            if constexpr (std::is_same_v<T, double>)
                secondsAgo = QDateTime::currentMSecsSinceEpoch() / 1000.0 - value;
            else
                secondsAgo = value.secsTo(QDateTime::currentDateTime());
            // The default may not lie in the future. The upper bound of ten minutes leaves room
            // for a default fixed earlier in the same run, as it is not computed again.
            EXPECT_GE(secondsAgo, 0);
            EXPECT_LT(secondsAgo, 600);
        },
        sample, stored);
}

const QDateTime sampleDate(QDate(2026, 3, 10), QTime(9, 15, 30));
const Browser firefox{"Firefox", "/usr/share/applications/firefox.desktop", "", true};
const char* firefoxJson =
    R"({"name":"Firefox","path":"/usr/share/applications/firefox.desktop","arguments":"","deletable":true})";
// The two empty fields must be missing from the stored record, as its expected text in everyKey
// has only id, day and goal. The comma in the goal has to survive a list written to a settings
// file.
const GoalResponse openGoal{"g1", "2026-03-10", "Write the plan, then ship", std::nullopt, std::nullopt};
const GoalResponse doneGoal{"g2", "2026-03-10", "Review", true, "2026-03-10T11:00:00.000Z"};

// A new preference key needs a row here to be covered. In the rows of fixed the sample always
// differs from the default, otherwise a write that did nothing would pass.
std::vector<KeyCase> everyKey() {
    using O = std::optional<QDateTime>;
    // Plain booleans, numbers, texts and dates are stored as variants of their own type, with
    // counts as qint64. Enumerations are stored as JSON text: threeMinuteBefore becomes 180
    // without quotes, dark becomes "dark" with them. Records are JSON objects, and lists of
    // records are string lists with one object per element. The default of timeFormat follows the
    // locale of the machine, so its sample is the opposite format.
    return {
        fixed(PK::focusBelatedTourUserInteracted, "focusBelatedTourUserInteracted", false, true, true),
        startedNow(PK::focusBelatedAppInstalledDate, "focusBelatedAppInstalledDate", sampleDate, sampleDate),
        fixed(PK::focusThirdStepIsNeverSeen, "focusThirdStepIsNeverSeen", true, false, false),
        fixed(PK::focusBelatedFocusNeverUsed, "focusBelatedFocusNeverUsed", true, false, false),
        fixed(PK::onboardingAllShortcutsEnabled, "onboardingAllShortcutsEnabled", false, true, true),
        fixed(PK::loggedIn, "loggedIn", false, true, true),
        fixed(PK::macSerialNumber, "macSerialNumber", std::nullopt, QString("PF3XK2"), QString("PF3XK2")),
        startedNow(PK::askInviteFriend, "askInviteFriend", 1773133200.5, 1773133200.5),
        fixed(PK::askInviteFriendPostponedCount, "askInviteFriendPostponedCount", 0, 3, qint64(3)),
        startedNow(PK::featureSetup, "featureSetup", 1773133200.0, 1773133200.0),
        fixed(PK::featureSetupPostponedCount, "featureSetupPostponedCount", 0, 2, qint64(2)),
        startedNow(PK::focusSuggestionRemainingTime, "focusSuggestionRemainingTime", 1773140000.25,
                   1773140000.25),
        fixed(PK::suggestFocusPostponedCount, "suggestFocusPostponedCount", 0, 4, qint64(4)),
        fixed(PK::dailyFocusSuggestion, "dailyFocusSuggestion", DailyFocusSuggestion{0, 0, 0, 0},
              DailyFocusSuggestion{1.5, 2.5, 600, 3},
              R"({"lastShownTime":1.5,"nextTimeToShow":2.5,"showDuration":600,"postponeCount":3})"),
        fixed(PK::currentGoal, "currentGoal", "", "Write the plan", "Write the plan"),
        fixed(PK::appVersion, "appVersion", "0.41", "0.42", "0.42"),
        fixed(PK::buildVersion, "buildVersion", 83, 90, qint64(90)),
        fixed(PK::mandatoryAppBuild, "mandatoryAppBuild", 20, 25, qint64(25)),
        fixed(PK::latestBuild, "latestBuild", 83, 91, qint64(91)),
        fixed(PK::onboardingCompleted, "onboardingCompleted", false, true, true),
        fixed(PK::demoEvent, "demoEvent", true, false, false),
        fixed(PK::showStatsTooltip, "showStatsTooltip", false, true, true),
        fixed(PK::onboardingCurrentStep, "onboardingCurrentStep", 0, 20, qint64(20)),
        fixed(PK::joinEventNotification, "joinEventNotification", true, false, false),
        fixed(PK::joinEventNotificationTime, "joinEventNotificationTime", JoinEventNotificationTime::atStart,
              JoinEventNotificationTime::threeMinuteBefore, "180"),
        fixed(PK::reflectionNotificationShownAt, "reflectionNotificationShownAt", O(), sampleDate,
              sampleDate),
        fixed(PK::reflectionNotificationEnabled, "reflectionNotificationEnabled", true, false, false),
        fixed(PK::summaryViewClosedLastTime, "summaryViewClosedLastTime", O(), sampleDate, sampleDate),
        fixed(PK::summaryViewReflectedLastTime, "summaryViewReflectedLastTime", O(), sampleDate, sampleDate),
        fixed(PK::goalSettingNotificationEnabled, "goalSettingNotificationEnabled", true, false, false),
        fixed(PK::playSoundForNotificationsEnabled, "playSoundForNotificationsEnabled", true, false, false),
        fixed(PK::selectedSoundForNotification, "selectedSoundForNotification",
              NotificationSoundOptions::stringSound, NotificationSoundOptions::bellSound, "\"bell\""),
        fixed(PK::automaticallyUpdate, "automaticallyUpdate", true, false, false),
        fixed(PK::openWhenComputerWakesUp, "openWhenComputerWakesUp", true, false, false),
        fixed(PK::showKavriInDock, "showKavriInDock", true, false, false),
        fixed(PK::selectedAppearanceScheme, "selectedAppearanceScheme", AppearanceScheme::system,
              AppearanceScheme::dark, "\"dark\""),
        fixed(PK::showEventTitleInStatusBar, "showEventTitleInStatusBar", true, false, false),
        fixed(PK::statusbarEventTitleLength, "statusbarEventTitleLength", 20, 35, qint64(35)),
        fixed(PK::showUpcomingMeetingOptions, "showUpcomingMeetingOptions",
              ShowUpcomingMeetingOptions::always_until_midnight, ShowUpcomingMeetingOptions::always, "0"),
        fixed(PK::timeFormat, "timeFormat", usesTwelveHourClock() ? TimeFormat::am_pm : TimeFormat::military,
              usesTwelveHourClock() ? TimeFormat::military : TimeFormat::am_pm,
              usesTwelveHourClock() ? "\"24-hour\"" : "\"12-hour\""),
        fixed(PK::browsers, "browsers", {}, {firefox}, QStringList{firefoxJson}),
        fixed(PK::defaultBrowser, "defaultBrowser", Browser{"Default Browser", "", "", false}, firefox,
              firefoxJson),
        fixed(PK::createMeetingService, "createMeetingService", CreateMeetingServices::meet,
              CreateMeetingServices::outlook_office365, "\"Outlook Office365\""),
        fixed(PK::createMeetingServiceUrl, "createMeetingServiceUrl", "", "https://meet.example.org/new",
              "https://meet.example.org/new"),
        fixed(PK::meetBrowser, "meetBrowser", Browser{"Default Browser", "", "", true}, firefox, firefoxJson),
        fixed(PK::browserForMeetLinks, "browserForMeetLinks", std::nullopt, DeprecatedBrowser::brave,
              "\"Brave\""),
        fixed(PK::useChromeForMeetLinks, "useChromeForMeetLinks", std::nullopt, false, false),
        fixed(PK::useAppForZoomLinks, "useAppForZoomLinks", false, true, true),
        fixed(PK::useAppForTeamsLinks, "useAppForTeamsLinks", false, true, true),
        fixed(PK::shownotifications, "shownotifications", true, false, false),
        fixed(PK::playsound, "playsound", true, false, false),
        fixed(PK::focusFullTime, "focusFullTime", 25, 50, qint64(50)),
        fixed(PK::focusFulBreakTime, "focusFulBreakTime", 5, 10, qint64(10)),
        fixed(PK::focusWithBreaks, "focusWithBreaks", true, false, false),
        fixed(PK::focusCycle, "focusCycle", 1, 3, qint64(3)),
        fixed(PK::macDNDAutomationState, "macDNDAutomationState", DNDShortcutState{true, true, false},
              DNDShortcutState{false, true, true},
              R"({"focusEnabled":false,"meetingEnabled":true,"installed":true})"),
        fixed(PK::goalsOfTheDay, "goalsOfTheDay", std::nullopt, std::vector<GoalResponse>{openGoal, doneGoal},
              QStringList{R"({"id":"g1","day":"2026-03-10","goal":"Write the plan, then ship"})",
                          R"({"id":"g2","day":"2026-03-10","goal":"Review","isCompleted":true,)"
                          R"("completedAt":"2026-03-10T11:00:00.000Z"})"}),
    };
}

class PreferenceKeysTest : public ::testing::Test {
protected:
    void SetUp() override { useStore(std::make_shared<MemoryPreferenceStore>()); }
    // Puts a memory store back, so that later tests do not go on using a file in a temporary
    // directory that is already deleted.
    void TearDown() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }
    void useStore(std::shared_ptr<PreferenceStore> s) {
        store = s;
        Preferences::setStore(std::move(s));
    }
    std::shared_ptr<PreferenceStore> store;
};

} // namespace

TEST_F(PreferenceKeysTest, EveryKeyHasItsNameDefaultAndStoredForm) {
    for (const auto& c : everyKey()) {
        SCOPED_TRACE(c.name.toStdString());
        // A new store per key makes sure the default is read from an empty store, untouched by
        // earlier rows.
        useStore(std::make_shared<MemoryPreferenceStore>());
        EXPECT_EQ(c.keyName(), c.name);
        c.checkDefault();
        EXPECT_FALSE(store->value(c.name).isValid()) << "reading a default stores nothing";
        c.writeSample();
        EXPECT_TRUE(sameStoredForm(store->value(c.name), c.storedSample))
            << store->value(c.name).toString().toStdString();
        c.checkSample();
    }
}

TEST_F(PreferenceKeysTest, EveryKeyReadsBackFromTheFileAnotherStoreWrote) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString written = dir.filePath("written.conf"), copied = dir.filePath("copied.conf");
    const auto cases = everyKey();
    {
        // All samples go into one file, so a key that overwrote another's entry would show in the
        // checks below. The store stays installed after this block, as the fixture still holds it.
        useStore(std::make_shared<SettingsPreferenceStore>(written));
        for (const auto& c : cases)
            c.writeSample();
    }
    // The copy is parsed from disk, as the next launch would read it; the first path may be
    // answered from the settings cache of this process.
    ASSERT_TRUE(QFile::copy(written, copied));
    for (const QString& path : {written, copied}) {
        SCOPED_TRACE(path.toStdString());
        useStore(std::make_shared<SettingsPreferenceStore>(path));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name.toStdString());
            c.checkSample();
        }
    }
}

TEST_F(PreferenceKeysTest, AnEmptyGoalListIsAnExistingEntryOnDiskToo) {
    QTemporaryDir dir;
    const QString written = dir.filePath("written.conf"), copied = dir.filePath("copied.conf");
    useStore(std::make_shared<SettingsPreferenceStore>(written));
    // The outer optional is set and the list inside is empty: an existing list without goals is
    // not the same as no entry.
    Preferences::set(PK::goalsOfTheDay,
                     std::optional<std::vector<GoalResponse>>(std::vector<GoalResponse>()));
    Preferences::set(PK::browsers, std::vector<Browser>{});
    // The copy is made while the writing store is still installed, so the entries have to be on
    // disk by the time set returns.
    ASSERT_TRUE(QFile::copy(written, copied));
    for (const QString& path : {written, copied}) {
        useStore(std::make_shared<SettingsPreferenceStore>(path));
        const auto goals = Preferences::get(PK::goalsOfTheDay);
        // The default of this key has no value, so a value here can only come from the entry in
        // the file.
        ASSERT_TRUE(goals.has_value()) << path.toStdString();
        EXPECT_TRUE(goals->empty());
        EXPECT_TRUE(Preferences::get(PK::browsers).empty());
    }
    Preferences::set(PK::goalsOfTheDay, std::optional<std::vector<GoalResponse>>());
    EXPECT_FALSE(Preferences::get(PK::goalsOfTheDay).has_value());
}

TEST_F(PreferenceKeysTest, UnreadableEntriesReadAsTheDefault) {
    struct Fallback {
        QString name;
        QVariant stored;
        std::function<void()> check;
    };
    const auto reads = [](const auto& key, QVariant stored, auto expected) {
        return Fallback{key.name(), std::move(stored),
                        [&key, expected] { EXPECT_EQ(Preferences::get(key), expected); }};
    };
    const Browser defaultBrowser{"Default Browser", "", "", false};
    // Each row plants a raw value and names what the typed read makes of it. Of the rows for
    // showUpcomingMeetingOptions, only the text 15 gives fifteen_min_before: 45 and 999 have no
    // enumerator, "15" in quotes is a JSON string, and the integer 15 is not text, so those give
    // the default. A record with a missing or ill-typed field falls back as a whole, while a list
    // of browsers drops its unreadable elements and keeps the others: of three entries, firefox
    // remains.
    const std::vector<Fallback> cases{
        reads(PK::timeFormat, "24-hour", PK::timeFormat.defaultValue()), // not JSON once bracketed
        reads(PK::timeFormat, "\"24-hour\"", TimeFormat::military),
        reads(PK::timeFormat, "\"12-hour\"", TimeFormat::am_pm),
        reads(PK::showUpcomingMeetingOptions, "999", ShowUpcomingMeetingOptions::always_until_midnight),
        reads(PK::showUpcomingMeetingOptions, "45", ShowUpcomingMeetingOptions::always_until_midnight),
        reads(PK::showUpcomingMeetingOptions, "15", ShowUpcomingMeetingOptions::fifteen_min_before),
        reads(PK::showUpcomingMeetingOptions, "\"15\"", ShowUpcomingMeetingOptions::always_until_midnight),
        reads(PK::showUpcomingMeetingOptions, 15, ShowUpcomingMeetingOptions::always_until_midnight),
        reads(PK::joinEventNotificationTime, "61", JoinEventNotificationTime::atStart),
        reads(PK::selectedAppearanceScheme, "\"Dark\"", AppearanceScheme::system),
        reads(PK::browsers, QString(firefoxJson), std::vector<Browser>{}), // a string, not a list
        reads(PK::browsers, QStringList{"{}", firefoxJson, "\"Firefox\""}, std::vector<Browser>{firefox}),
        reads(PK::goalsOfTheDay, 5, std::optional<std::vector<GoalResponse>>()),
        reads(PK::defaultBrowser, R"({"name":"Firefox","path":"","deletable":true})", defaultBrowser),
        reads(PK::defaultBrowser, "", defaultBrowser),
        reads(PK::dailyFocusSuggestion,
              R"({"lastShownTime":1,"nextTimeToShow":2,"showDuration":3,"postponeCount":1.5})",
              DailyFocusSuggestion{}),
        reads(PK::macDNDAutomationState, R"({"focusEnabled":false,"meetingEnabled":false})",
              DNDShortcutState{}),
        reads(PK::focusFullTime, "abc", qint64(25)),
        reads(PK::focusFullTime, true, qint64(25)),
        reads(PK::loggedIn, "yes", false),
        reads(PK::askInviteFriendPostponedCount, 2.5, qint64(0)),
        reads(PK::reflectionNotificationShownAt, "2026-03-10", std::optional<QDateTime>()),
        reads(PK::browserForMeetLinks, "\"Netscape\"", std::optional<DeprecatedBrowser>()),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.name + " = " + c.stored.toString()).toStdString());
        useStore(std::make_shared<MemoryPreferenceStore>());
        store->setValue(c.name, c.stored);
        c.check();
    }
}

TEST_F(PreferenceKeysTest, WritingNothingRemovesTheEntry) {
    // An ASSERT in here leaves just the lambda, so the remaining keys are still checked.
    const auto removes = [this](const auto& key, auto sample) {
        SCOPED_TRACE(key.name().toStdString());
        Preferences::set(key, std::optional(sample));
        // Proves that the entry was there, so its absence below is the work of the second set.
        ASSERT_TRUE(store->value(key.name()).isValid());
        Preferences::set(key, decltype(std::optional(sample))());
        EXPECT_FALSE(store->value(key.name()).isValid());
        EXPECT_FALSE(Preferences::get(key).has_value());
    };
    removes(PK::macSerialNumber, QString("PF3XK2"));
    removes(PK::reflectionNotificationShownAt, sampleDate);
    removes(PK::summaryViewClosedLastTime, sampleDate);
    removes(PK::summaryViewReflectedLastTime, sampleDate);
    removes(PK::browserForMeetLinks, DeprecatedBrowser::safari);
    removes(PK::useChromeForMeetLinks, true);
    removes(PK::goalsOfTheDay, std::vector<GoalResponse>{openGoal});
}

TEST_F(PreferenceKeysTest, ChangePublisherStartsWithTheCurrentValueAndFollowsEveryWriter) {
    QTemporaryDir dir;
    useStore(std::make_shared<SettingsPreferenceStore>(dir.filePath("kavri.conf")));
    std::vector<ShowUpcomingMeetingOptions> seen;
    // The first value arrives on subscribing, before anything is written: the default, as the
    // store is empty. The checks below run without an event loop, so each later value has to be
    // delivered before the write returns.
    auto subscription = Preferences::publisher(PK::showUpcomingMeetingOptions).sink([&](const auto& value) {
        seen.push_back(value);
    });
    Preferences::set(PK::showUpcomingMeetingOptions, ShowUpcomingMeetingOptions::one_hour_before);
    // The text 240 is read as four_hour_before, so the subscriber gets typed values even from a
    // raw write.
    store->setValue("showUpcomingMeetingOptions", "240"); // written past the typed layer
    Preferences::set(PK::statusbarEventTitleLength, qint64(12));
    // Removal counts as a change and delivers the default again, which is the fourth and last
    // element; the write to the other key adds none.
    Preferences::remove(PK::showUpcomingMeetingOptions);
    using O = ShowUpcomingMeetingOptions;
    EXPECT_EQ(seen, (std::vector<O>{O::always_until_midnight, O::one_hour_before, O::four_hour_before,
                                    O::always_until_midnight}));
    subscription.cancel();
    Preferences::set(PK::showUpcomingMeetingOptions, O::always);
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(PreferenceKeysTest, ADefaultIsComputedOnceAtFirstUse) {
    int made = 0;
    // made counts the calls, and each call would give another value: 100 first, then 200. Reading
    // 100 again after the set and the removal shows that the first result is kept with the key
    // rather than in the store.
    const PreferenceKey<double> key{"startedAt", std::function<double()>([&made] { return ++made * 100.0; })};
    EXPECT_EQ(made, 0) << "nothing is computed before the first use";
    EXPECT_EQ(Preferences::get(key), 100.0);
    Preferences::set(key, 5.0);
    Preferences::remove(key);
    EXPECT_EQ(Preferences::get(key), 100.0);
    EXPECT_EQ(made, 1);
}

TEST(UsesTwelveHourClock, FollowsTheLocalesTimePattern) {
    // Language alone does not decide: en_AU and en_GB share English and differ in the clock.
    EXPECT_TRUE(usesTwelveHourClock(QLocale("en_US")));
    EXPECT_TRUE(usesTwelveHourClock(QLocale("en_AU")));
    EXPECT_FALSE(usesTwelveHourClock(QLocale("en_GB")));
    EXPECT_FALSE(usesTwelveHourClock(QLocale("de_DE")));
    EXPECT_FALSE(usesTwelveHourClock(QLocale("pt_PT")));
}
