#pragma once

// Runs this test binary again, filtered, under `dbus-run-session`: a session bus, home and
// runtime folder of its own, so a child can meet a Secret Service in another state (absent,
// locked) than the one of the test run.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavri::test {

// A session-bus configuration in `folder` that activates only the installed services named in
// `services` (none when empty): desktop portals, notification servers and other desktops'
// services installed on the machine stay out of the test. Returns the file's path, or an empty
// text when it could not be written.
inline QString writeBusConfig(const QString& folder, const QStringList& services) {
    const QString serviceFolder = QDir(folder).filePath("dbus-services");
    if (!QDir().mkpath(serviceFolder))
        return {};
    for (const QString& name : services)
        for (const char* installed : {"/usr/share/dbus-1/services", "/usr/local/share/dbus-1/services"}) {
            const QDir dir(QString::fromLatin1(installed));
            bool found = false;
            for (const QString& file : dir.entryList({"*.service"}, QDir::Files)) {
                QFile service(dir.filePath(file));
                if (service.open(QIODevice::ReadOnly) &&
                    service.readAll().split('\n').contains("Name=" + name.toUtf8())) {
                    found = QFile::link(service.fileName(), QDir(serviceFolder).filePath(name + ".service"));
                    break;
                }
            }
            if (found)
                break;
        }
    QFile system(QStringLiteral("/usr/share/dbus-1/session.conf"));
    QFile config(QDir(folder).filePath("bus.conf"));
    if (!system.open(QIODevice::ReadOnly) || !config.open(QIODevice::WriteOnly))
        return {};
    // The system's session configuration (its limits, its policy) with our folder alone.
    QByteArray text = system.readAll();
    text.replace("<standard_session_servicedirs />",
                 "<servicedir>" + QFile::encodeName(serviceFolder) + "</servicedir>");
    config.write(text);
    return config.fileName();
}

// `variables` are added to the child's environment; its bus activates only `services`.
inline void runInChildSession(const QString& gtestFilter, const QList<std::pair<QString, QString>>& variables,
                              const QStringList& services = {}) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString runtime = scratch.filePath("runtime");
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DBUS_SESSION_BUS_ADDRESS");
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    environment.insert("HOME", scratch.path());
    environment.insert("XDG_RUNTIME_DIR", runtime);
    environment.insert("XDG_DATA_HOME", scratch.filePath("data"));

    const QString config = writeBusConfig(scratch.path(), services);
    ASSERT_FALSE(config.isEmpty());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start("dbus-run-session", {"--config-file=" + config, "--", QCoreApplication::applicationFilePath(),
                                     "--gtest_filter=" + gtestFilter});
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}

// Runs the disabled test `filter` of this binary again in a session bus of its own, on the test
// display, activating only `services`. With `dunstActivatable`, the bus starts dunst for the
// notification name, as on a machine where it is installed beside the desktop's own server.
inline void runOnDunstBus(const QString& filter, const QStringList& services, bool dunstActivatable = false) {
    const QString display = qEnvironmentVariable("KAVRI_TEST_DISPLAY");
    const QString dunst = QStandardPaths::findExecutable("dunst");
    if (display.isEmpty() || dunst.isEmpty() || QStandardPaths::findExecutable("dbus-run-session").isEmpty())
        GTEST_SKIP() << "needs dunst, dbus-run-session and the test display";
    QTemporaryDir scratch;
    const QString config = writeBusConfig(scratch.path(), services);
    ASSERT_FALSE(config.isEmpty());
    if (dunstActivatable) {
        QFile service(
            QDir(scratch.filePath("dbus-services")).filePath("org.freedesktop.Notifications.service"));
        ASSERT_TRUE(service.open(QIODevice::WriteOnly));
        service.write(
            "[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=" + QFile::encodeName(dunst) + "\n");
    }
    QProcess child;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    // xfconfd keeps its channels under the home's configuration folder.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath("config"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("dbus-run-session"),
                {"--config-file=" + config, "--", QCoreApplication::applicationFilePath(),
                 "--gtest_also_run_disabled_tests", "--gtest_filter=" + filter});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace kavri::test
