#include "platform/session/DesktopEntry.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

using namespace kavri;

namespace {

// The user-level installer of the desktop entry, run against a private home.
class InstallDesktopEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(home.filePath("build")));
        QFile cache(home.filePath("build/CMakeCache.txt"));
        ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
        cache.write("KAVRI_URL_SCHEME:STRING=kavri-dev\n");
    }

    // The private home, and xdg-utils told to run in their generic mode, as under i3, sway or a
    // bare X session. Without a desktop named they probe for one (the session bus, the X root
    // window's properties), and on a machine with GNOME, Plasma or Xfce installed a probe that
    // answers hands the link to gio, kde-open or exo-open instead of the desktop entry.
    QProcessEnvironment environment() const {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        environment.insert("KAVRI_BUILD_DIR", home.filePath("build"));
        environment.remove("SUDO_USER");
        for (const char* desktop : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
                                    "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID",
                                    "LXQT_SESSION_CONFIG", "DESKTOP", "BROWSER", "WAYLAND_DISPLAY"})
            environment.remove(desktop);
        environment.insert("XDG_CURRENT_DESKTOP", "X-Generic");
        // Where no handler is found, generic mode goes on to the web browsers it knows, which
        // would open a window and not return: fail at once instead.
        environment.insert("BROWSER", "/bin/false");
        return environment;
    }

    void install(const QString& binary) {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(
            QDir(QStringLiteral(KAVRI_TEST_SOURCE_DIR)).filePath("../../scripts/install-desktop-entry"),
            {binary});
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    QString entryPath() const { return home.filePath("data/applications/kavri.desktop"); }
    QString installedExec() const {
        QFile file(entryPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return desktopEntry::value(QString::fromUtf8(file.readAll()), "Exec").value_or(QString());
    }

    QTemporaryDir home;
};

ino_t inodeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(InstallDesktopEntryTest, PointsTheSchemeHandlerAtTheBuiltBinaryOnce) {
    const QString binary = QStringLiteral(R"(/opt/My "Apps" $HOME\50%/kavri)");
    install(binary);
    QFile file(entryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto entry = QString::fromUtf8(file.readAll());
    EXPECT_EQ(desktopEntry::value(entry, "MimeType"), "x-scheme-handler/kavri-dev;");
    const auto exec = desktopEntry::value(entry, "Exec").value_or(QString());
    EXPECT_EQ(desktopEntry::splitExecProgram(exec), std::make_pair(binary, QStringLiteral(" %u")));

    if (const auto validator = QStandardPaths::findExecutable("desktop-file-validate");
        !validator.isEmpty()) {
        QProcess validate;
        validate.start(validator, {entryPath()});
        ASSERT_TRUE(validate.waitForFinished(10000));
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    }
    if (!QStandardPaths::findExecutable("xdg-mime").isEmpty()) {
        QFile associations(home.filePath("config/mimeapps.list"));
        ASSERT_TRUE(associations.open(QIODevice::ReadOnly));
        EXPECT_TRUE(associations.readAll().contains("x-scheme-handler/kavri-dev=kavri.desktop"));
    }

    // The icon the entry names, found as an application menu looks it up: in the hicolor theme
    // of the user's data folder, whose index the system's theme folder holds.
    const QString iconName = desktopEntry::value(entry, "Icon").value_or(QString());
    ASSERT_FALSE(iconName.isEmpty());
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths({home.filePath("data/icons"), "/usr/share/icons"});
    QIcon::setThemeName("hicolor");
    const QIcon themed = QIcon::fromTheme(iconName);
    EXPECT_FALSE(themed.isNull()) << iconName.toStdString() << " is not installed";
    EXPECT_FALSE(themed.pixmap(48, 48).isNull());
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);

    // The tray's symbolic icon, for panels that recolour symbolic icons.
    const QString icon = home.filePath("data/icons/hicolor/symbolic/apps/kavri-symbolic.svg");
    QFile iconFile(icon);
    ASSERT_TRUE(iconFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(iconFile.readAll().contains("ColorScheme-Text"));

    const auto inode = inodeOf(entryPath());
    const auto iconInode = inodeOf(icon);
    install(binary);
    EXPECT_EQ(inodeOf(entryPath()), inode); // not rewritten
    EXPECT_EQ(inodeOf(icon), iconInode);
}

// Quotes only where the Exec rules require them: a quoted program is run literally, quotes
// included, by launchers that do not implement those rules.
TEST_F(InstallDesktopEntryTest, QuotesTheProgramOnlyWhenItHoldsAReservedCharacter) {
    const struct {
        const char* binary;
        const char* exec; // as read back, string escapes resolved
    } cases[] = {
        {"/usr/local/bin/kavri", "/usr/local/bin/kavri %u"},
        {"/home/ana/src/kavri-1.2_x+y=z,w@h/build/kavri", "/home/ana/src/kavri-1.2_x+y=z,w@h/build/kavri %u"},
        {"/opt/100%/kavri", "/opt/100%%/kavri %u"},
        {"/opt/My Apps/kavri", R"("/opt/My Apps/kavri" %u)"},
        {"/opt/~me/kavri", R"("/opt/~me/kavri" %u)"},
        {"/opt/a'b/kavri", R"("/opt/a'b/kavri" %u)"},
        {R"(/opt/a\b/kavri)", R"("/opt/a\\b/kavri" %u)"},
    };
    for (const auto& c : cases) {
        install(QString::fromUtf8(c.binary));
        EXPECT_EQ(installedExec(), QString::fromUtf8(c.exec)) << c.binary;
    }
}

// xdg-open itself, with no desktop detected, hands a link of the scheme to the installed binary.
TEST_F(InstallDesktopEntryTest, XdgOpenInItsGenericModeStartsTheInstalledBinaryWithTheLink) {
    const auto xdgOpen = QStandardPaths::findExecutable("xdg-open");
    if (xdgOpen.isEmpty())
        GTEST_SKIP() << "xdg-open is not installed";
    const QString binary = home.filePath("bin/kavri");
    ASSERT_TRUE(QDir().mkpath(home.filePath("bin")));
    {
        QFile script(binary);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >\"$(dirname \"$0\")/arguments\"\n");
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    install(binary);
    EXPECT_EQ(installedExec(), binary + " %u");

    QProcess open;
    auto environment = this->environment();
    // Only that a display is named matters to xdg-open here: it then looks for a handler.
    const auto display = qEnvironmentVariable("KAVRI_TEST_DISPLAY");
    environment.insert("DISPLAY", display.isEmpty() ? QStringLiteral(":4095") : display);
    // Its log (the desktop it chose, the handler it found) explains a failure.
    environment.insert("XDG_UTILS_DEBUG_LEVEL", "2");
    open.setProcessEnvironment(environment);
    // A group of its own, so what it started goes with it.
    open.setChildProcessModifier([] { ::setsid(); });
    const QString link = QStringLiteral("kavri-dev://signin?token=t0-k3n");
    open.start(xdgOpen, {link});
    // It reads a few files and runs our script, which returns at once: anything longer is
    // xdg-open waiting on a program it chose in place of the desktop entry.
    if (!open.waitForFinished(10000)) {
        ::kill(-pid_t(open.processId()), SIGKILL);
        open.waitForFinished(5000);
        FAIL() << "xdg-open did not return within 10 s; it said:\n"
               << open.readAllStandardError().toStdString();
    }
    EXPECT_EQ(open.exitCode(), 0) << open.readAllStandardError().toStdString();
    QFile arguments(home.filePath("bin/arguments"));
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    EXPECT_EQ(arguments.readAll(), (link + '\n').toUtf8());
}

} // namespace
