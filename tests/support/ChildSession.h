#pragma once

// Runs this test binary again, filtered, under `dbus-run-session`: a session bus, home and
// runtime folder of its own, so a child can meet a Secret Service in another state (absent,
// locked) than the one of the test run.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavri::test {

// `variables` are added to the child's environment; `busConfig`, when given, is the bus's
// configuration (one without service folders activates nothing).
inline void runInChildSession(const QString& gtestFilter, const QList<std::pair<QString, QString>>& variables,
                              const QByteArray& busConfig = {}) {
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

    QStringList arguments;
    if (!busConfig.isEmpty()) {
        QFile config(scratch.filePath("bus.conf"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(busConfig);
        arguments << "--config-file=" + config.fileName();
    }
    arguments << "--" << QCoreApplication::applicationFilePath() << "--gtest_filter=" + gtestFilter;
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start("dbus-run-session", arguments);
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}

} // namespace kavri::test
