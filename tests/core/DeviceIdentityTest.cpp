/*
 * Checks the device identifier derived from the machine ID file and stored in preferences at first
 * use. Tests point the derivation at a file of their own and swap the preference store to play a
 * new run, so derived and stored values can be told apart. The last test uses the system's real
 * file and compares the result with systemd's own tool.
 */
#include "core/DeviceIdentity.h"
#include "core/PreferenceKeys.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using namespace kavri;

namespace {

class DeviceIdentity : public ::testing::Test {
protected:
    void SetUp() override { freshPreferences(); }
    // The path is global to the process, so it is put back; the temporary file disappears with the
    // fixture, and the systemd comparison needs the real one.
    void TearDown() override { setMachineIdPath(QStringLiteral("/etc/machine-id")); }

    void freshPreferences() { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }
    void useMachineId(const QByteArray& contents) {
        const QString path = dir.filePath("machine-id");
        QFile file(path);
        // Truncating lets one test replace the ID under the same path without remains of the
        // longer text.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
        setMachineIdPath(path);
    }

    QTemporaryDir dir;
};

TEST_F(DeviceIdentity, IsStableAppSpecificAndNeverTheMachineId) {
    useMachineId("0123456789abcdef0123456789abcdef\n");
    const QString id = deviceSerialNumber();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(id).hasMatch()) << id.toStdString();
    EXPECT_NE(id, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(Preferences::get(PreferenceKeys::macSerialNumber), std::optional<QString>(id));

    freshPreferences(); // another run on the same machine
    // The new store holds nothing, so the ID is derived again and must depend on the machine ID
    // alone.
    EXPECT_EQ(deviceSerialNumber(), id);

    freshPreferences();
    useMachineId("fedcba9876543210fedcba9876543210\n");
    EXPECT_NE(deviceSerialNumber(), id);
}

TEST_F(DeviceIdentity, KeepsWhatIsStoredEvenWhenEmpty) {
    // In the real preference file, where an empty text must survive as a value.
    Preferences::setStore(std::make_shared<SettingsPreferenceStore>(dir.filePath("prefs.conf")));
    // Contents that are not a machine ID give the empty text, and that result is stored like any
    // other.
    useMachineId("not a machine id\n");
    EXPECT_EQ(deviceSerialNumber(), "");
    EXPECT_EQ(Preferences::get(PreferenceKeys::macSerialNumber), std::optional<QString>(""));

    useMachineId("0123456789abcdef0123456789abcdef\n");
    // A valid machine ID is there now, but the stored empty text wins; treating empty as missing
    // would change the identifier between runs.
    EXPECT_EQ(deviceSerialNumber(), "");
}

TEST_F(DeviceIdentity, MissingMachineIdGivesTheEmptyText) {
    setMachineIdPath(dir.filePath("absent"));
    EXPECT_EQ(readPlatformSerialNumber(), "");
}

// The derivation is systemd's, so the system's own tool must agree on this machine.
TEST_F(DeviceIdentity, AgreesWithSystemdsApplicationSpecificId) {
    const QString tool = QStandardPaths::findExecutable("systemd-id128");
    if (tool.isEmpty() || !QFile::exists("/etc/machine-id"))
        GTEST_SKIP() << "no systemd-id128 or machine id";
    const QString ours = readPlatformSerialNumber();
    if (ours.isEmpty())
        GTEST_SKIP() << "machine id unreadable";
    QProcess process;
    // The application ID given to the tool has to match the one used in the derivation, or the two
    // results differ.
    process.start(tool, {"machine-id", "--app-specific=8b77b5ca49af4afbb05ef99fdc43905c"});
    ASSERT_TRUE(process.waitForFinished(5000));
    // The tool ends its output with a line break, which has to go before comparing.
    EXPECT_EQ(QString::fromLatin1(process.readAllStandardOutput()).trimmed(), ours);
}

} // namespace
