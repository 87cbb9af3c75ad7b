/*
 * Checks where the settings-backed preference store keeps its file, how it reports writes it
 * cannot save, and what a read returns after writes and removals. The tests work on real files
 * under a temporary directory, so the user's own configuration stays out of reach. The first one
 * also changes process-wide state, namely environment variables and the store behind Preferences,
 * and puts a memory store in place when it ends.
 */
#include "platform/Preferences.h"
#include "support/UnwritableConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavri;

namespace {

// Points the XDG config directory somewhere else for the duration of a test.
class ConfigHome {
public:
    // Both members read the environment before the body overwrites it, so they hold the state from
    // before the test.
    explicit ConfigHome(const QString& path)
        : saved_(qgetenv("XDG_CONFIG_HOME"))
        , wasSet_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", path.toUtf8());
    }
    ~ConfigHome() {
        // An unset variable and an empty one both read as an empty array, so the flag decides
        // between restoring and unsetting.
        if (wasSet_)
            qputenv("XDG_CONFIG_HOME", saved_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

private:
    QByteArray saved_;
    bool wasSet_;
};

} // namespace

TEST(SettingsPreferenceStore, TheTestHostKeepsItsOwnFileAndLeavesTheUsersAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Declared after the directory, so the variable is restored before the directory is deleted.
    ConfigHome home(dir.path());
    const QString usersFile = dir.filePath("kavri/kavri.conf");
    const QString testFile = dir.filePath("kavri/kavriUnitTest.conf");

    // An assertion rather than an expectation: with a wrong path the test stops before anything is
    // written.
    ASSERT_EQ(SettingsPreferenceStore::defaultFilePath(), testFile);
    Preferences::setStore(nullptr); // the process default: the file of the running host
    Preferences::set(PreferenceKey<bool>("loggedIn", false), true);
    EXPECT_TRUE(QFileInfo::exists(testFile));
    EXPECT_FALSE(QFileInfo::exists(usersFile));

    // The path is taken while the variable is absent and compared only after it is back, so the
    // rest of the run still counts as a test host.
    qunsetenv("KAVRI_TEST_HOST");
    const QString outsideTests = SettingsPreferenceStore::defaultFilePath();
    qputenv("KAVRI_TEST_HOST", "1");
    EXPECT_EQ(outsideTests, usersFile);
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
}

TEST(SettingsPreferenceStore, AWriteThatCannotBeKeptIsReportedAndStaysReadableForTheRun) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SettingsPreferenceStore store(test::unwritableConfigFile(dir));
    int failures = 0;
    auto watch = store.writeFailures().sink([&](const Unit&) { ++failures; });
    store.setValue("loggedIn", true);
    // At least one report is required; the number of reports per write is left open.
    EXPECT_GE(failures, 1);
    EXPECT_EQ(store.value("loggedIn"), QVariant(true));

    // The counterpart: a store that reported a failure for every write would pass the part above
    // but fail here.
    SettingsPreferenceStore writable(dir.filePath("elsewhere/kavri.conf"));
    int writableFailures = 0;
    auto watchWritable = writable.writeFailures().sink([&](const Unit&) { ++writableFailures; });
    writable.setValue("loggedIn", true);
    writable.remove("loggedIn");
    EXPECT_EQ(writableFailures, 0);
}

TEST(SettingsPreferenceStore, AValueKeptAsReadGivesWayToEveryWriteAndRemoval) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SettingsPreferenceStore store(dir.filePath("kavri/kavri.conf"));
    QList<QVariant> seenAtChange;
    // Reading the store inside the callback records what a listener would see at that moment; a
    // stale cached value would show up in the list.
    auto watch = store.changes().sink([&](const QString& name) { seenAtChange.append(store.value(name)); });

    EXPECT_FALSE(store.value("dailyGoal").isValid()); // kept as "no entry"
    store.setValue("dailyGoal", 3);
    EXPECT_EQ(store.value("dailyGoal"), QVariant(3));
    store.setValue("dailyGoal", 4);
    EXPECT_EQ(store.value("dailyGoal").toInt(), 4);
    store.setValue("hiddenCalendars", QStringList());
    EXPECT_EQ(store.value("hiddenCalendars").toStringList(), QStringList());
    store.remove("dailyGoal");
    EXPECT_FALSE(store.value("dailyGoal").isValid());

    // The four changes are the writes of 3, 4 and the empty list, then the removal at index 3. The
    // size is asserted first because the indexing below relies on it.
    ASSERT_EQ(seenAtChange.size(), 4); // a listener reads what was just written
    EXPECT_EQ(seenAtChange[0].toInt(), 3);
    EXPECT_EQ(seenAtChange[1].toInt(), 4);
    EXPECT_FALSE(seenAtChange[3].isValid());
}
