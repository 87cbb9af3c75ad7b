/*
 * Checks the autostart entry that starts the application at login: what is written, which existing
 * entries are left alone, and what happens when writing fails. The fixture gives each test a
 * private folder, and registerFor stands for one launch of the given binary. Most tests register,
 * put their own text in the entry's place, register again and compare the whole file.
 */
#include "platform/session/LaunchAtLogin.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kavri;

namespace {

// Characters the Exec rules treat specially, in a path that must survive a round trip.
const QString unusualBinary = QStringLiteral(R"(/opt/My "Apps" $HOME\50%/kavri)");

class LaunchAtLoginTest : public ::testing::Test {
protected:
    // A missing file and an empty one both read as an empty string.
    QString read() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Replaces the whole file. QFile creates no folders, so a test has to register once before it
    // writes here.
    void write(const QString& content) const {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content.toUtf8());
    }
    QString path() const { return dir.filePath("autostart/kavri.desktop"); }
    // Builds a new object on each call, as a new launch would. An empty result is success; a value
    // reports a problem.
    std::optional<QString> registerFor(const QString& binary) const {
        return LaunchAtLogin(dir.filePath("autostart"), binary).registerLaunchAtLogin();
    }

    QTemporaryDir dir;
};

// The entry must be one the desktop accepts, checked with the reference validator when present.
void expectValidDesktopEntry(const QString& path) {
    const auto validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty())
        return;
    QProcess process;
    process.start(validator, {path});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();
}

TEST_F(LaunchAtLoginTest, WritesTheEntryOnceAndKeepsWhatTheUserAddedToIt) {
    EXPECT_EQ(registerFor(unusualBinary), std::nullopt);
    const auto written = read();
    // Two layers of escaping: quoting for Exec turns the backslash into two, and the entry's
    // string rules double each again, giving four. The percent sign is doubled once.
    EXPECT_TRUE(written.contains(R"(Exec="/opt/My \\"Apps\\" \\$HOME\\\\50%%/kavri")"))
        << written.toStdString();
    EXPECT_TRUE(written.contains("X-GNOME-Autostart-enabled=true"));
    expectValidDesktopEntry(path());

    write(written + "X-User-Note=mine\n");
    EXPECT_EQ(registerFor(unusualBinary), std::nullopt);
    EXPECT_EQ(read(), written + "X-User-Note=mine\n");
}

TEST_F(LaunchAtLoginTest, AnOptOutSurvivesEveryLaunch) {
    ASSERT_EQ(registerFor("/usr/bin/kavri"), std::nullopt);
    for (const char* optOut : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
        // The Exec line names an old place, so there would be a reason to rewrite the entry; the
        // opt-out has to outweigh it.
        const auto entry =
            QStringLiteral("[Desktop Entry]\nType=Application\nName=Kavri\nExec=/old/place/kavri\n%1\n")
                .arg(QString::fromLatin1(optOut));
        write(entry);
        EXPECT_EQ(registerFor("/usr/bin/kavri"), std::nullopt);
        EXPECT_EQ(read(), entry) << optOut;
    }
}

TEST_F(LaunchAtLoginTest, RepointsOnlyItsOwnEntryThatStartsAnOldCopy) {
    ASSERT_EQ(registerFor("/usr/bin/kavri"), std::nullopt);
    // Only the program in the main group may change: the comment, the --quiet argument and the
    // action's own Exec line stay.
    write("# mine\n[Desktop Entry]\nType=Application\nName=Kavri\nExec=/old/place/kavri --quiet\n"
          "[Desktop Action x]\nExec=/old/place/kavri x\n");
    EXPECT_EQ(registerFor(unusualBinary), std::nullopt);
    EXPECT_EQ(read(), R"(# mine
[Desktop Entry]
Type=Application
Name=Kavri
Exec="/opt/My \\"Apps\\" \\$HOME\\\\50%%/kavri" --quiet
[Desktop Action x]
Exec=/old/place/kavri x
)");

    // A program of another name, start-kavri, is the user's own wrapper and is not repointed.
    const QString wrapper = "[Desktop Entry]\nType=Application\nName=Kavri\nExec=/home/me/bin/start-kavri\n";
    write(wrapper);
    EXPECT_EQ(registerFor("/usr/bin/kavri"), std::nullopt);
    EXPECT_EQ(read(), wrapper);
}

TEST_F(LaunchAtLoginTest, ReportsWhatItCannotWrite) {
    QFile blocker(dir.filePath("autostart"));
    // Unlike missing permissions, this stops root as well.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the directory belongs
    EXPECT_TRUE(registerFor("/usr/bin/kavri").has_value());
}

TEST(LaunchAtLogin, LivesInTheUsersConfigDirectory) {
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const auto saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/kavri-config-probe");
    EXPECT_EQ(LaunchAtLogin().entryPath(), "/tmp/kavri-config-probe/autostart/kavri.desktop");
    if (wasSet)
        qputenv("XDG_CONFIG_HOME", saved);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

} // namespace
