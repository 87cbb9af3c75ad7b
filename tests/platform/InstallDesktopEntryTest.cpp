#include "platform/session/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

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

    void install(const QString& binary) {
        QProcess process;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        environment.insert("KAVRI_BUILD_DIR", home.filePath("build"));
        environment.remove("SUDO_USER");
        process.setProcessEnvironment(environment);
        process.start(
            QDir(QStringLiteral(QT_TESTCASE_SOURCEDIR)).filePath("../../scripts/install-desktop-entry"),
            {binary});
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    QString entryPath() const { return home.filePath("data/applications/kavri.desktop"); }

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

    const auto inode = inodeOf(entryPath());
    install(binary);
    EXPECT_EQ(inodeOf(entryPath()), inode); // not rewritten
}

} // namespace
