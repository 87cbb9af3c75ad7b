// How the process starts: set up without leaving anything in the environment of the programs it
// starts, and started through the dynamic loader as relocatable bundles and sandboxes do.

#include "platform/session/SingleInstance.h"
#include "support/ManualClock.h"
#include "support/TestDisplay.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <elf.h>

#include <optional>

using namespace kavri;

namespace {

constexpr int waitLimitMs = 20000;

// Runs `program` to its end with exactly `environment`, the event loop turning meanwhile.
struct Finished {
    // Stays -1 when the program ran out of time or crashed, so a check against 0 fails in both
    // cases.
    int exitCode = -1;
    QByteArray output;
};
// Waits by turning the event loop and not with a blocking wait: in the loader test this very
// process is the running instance that must answer the program it started.
Finished run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    const bool finished =
        QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, waitLimitMs);
    // A program that outlives the limit is killed and given a second to go, so that its process
    // object is not destroyed with the child still running and what it wrote can still be read.
    if (!finished) {
        process.kill();
        process.waitForFinished(1000);
    }
    Finished result;
    // Standard output goes first, so a caller can index its lines from 0 even when the program
    // also wrote warnings to standard error.
    result.output = process.readAllStandardOutput() + process.readAllStandardError();
    if (finished && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

// Starts from an empty environment, not this process's own, so what a child sees can be compared
// exactly. The temporary home doubles as the runtime directory, the same path the loader test
// gives its running instance. KAVRI_GIVEN is a marker that has to reach the child unchanged.
QProcessEnvironment baseEnvironment(const QTemporaryDir& home) {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("KAVRI_GIVEN"), QStringLiteral("kept as given"));
    return environment;
}

// Parses the output of `env`, one variable a line; a value that held a newline would not survive.
// A file that can't be opened gives an empty map, which then fails the comparison.
QMap<QString, QString> readEnvironment(const QString& path) {
    QFile file(path);
    QMap<QString, QString> variables;
    if (!file.open(QIODevice::ReadOnly))
        return variables;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const auto equals = line.indexOf('=');
        // Only the first equals sign splits, so A=b=c gives the name A and the value b=c. The
        // empty piece after the last newline has none (-1) and is passed over.
        if (equals > 0)
            variables.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    // What the shell that runs `env` adds of its own.
    for (const char* own : {"PWD", "SHLVL", "_", "OLDPWD"})
        variables.remove(QString::fromLatin1(own));
    return variables;
}

// Brings the given environment into the same type as readEnvironment returns, so the two compare
// directly.
QMap<QString, QString> asMap(const QProcessEnvironment& environment) {
    QMap<QString, QString> variables;
    for (const QString& name : environment.keys())
        variables.insert(name, environment.value(name));
    return variables;
}

// The dynamic loader named in the executable (PT_INTERP).
QString programInterpreter(const QString& executable) {
    QFile file(executable);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The structures are the 64-bit ELF ones, so the executable has to be a 64-bit one.
    Elf64_Ehdr header{};
    if (file.read(reinterpret_cast<char*>(&header), sizeof header) != sizeof header)
        return {};
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        // Program headers lie e_phentsize apart from e_phoff on: with a table at 64 and entries of
        // 56 bytes, entry 2 starts at 64 + 2 * 56 = 176.
        file.seek(static_cast<qint64>(header.e_phoff + i * header.e_phentsize));
        if (file.read(reinterpret_cast<char*>(&segment), sizeof segment) != sizeof segment)
            return {};
        if (segment.p_type == PT_INTERP) {
            file.seek(static_cast<qint64>(segment.p_offset));
            // The size in the file counts the terminating zero byte, which is cut off to leave a
            // usable path.
            return QString::fromLocal8Bit(file.read(static_cast<qint64>(segment.p_filesz)).chopped(1));
        }
    }
    // Reached when no segment names an interpreter, as in a statically linked program; the caller
    // asserts that the path is not empty.
    return {};
}

TEST(ProcessStart, ProgramsTheAppStartsGetTheEnvironmentItWasStartedWith) {
    const struct {
        const char* what;
        QList<QPair<QString, QString>> given;
        bool needsDisplay;
        QString platform;
    } cases[] = {
        {"the user's own choices",
         {{"QT_QPA_PLATFORM", "offscreen"}, {"QT_ENABLE_REGEXP_JIT", "0"}},
         false,
         "offscreen"},
        // Last: skips the rest of the test where there is no X display.
        {"X11 chosen by the app", {}, true, "xcb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsDisplay)
            SKIP_WITHOUT_TEST_DISPLAY();
        QTemporaryDir home;
        QProcessEnvironment environment = baseEnvironment(home);
        if (c.needsDisplay) {
            // The base environment leaves the display out. Added here, it is also part of what the
            // child is expected to see.
            environment.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("DISPLAY"));
            if (qEnvironmentVariableIsSet("XAUTHORITY"))
                environment.insert(QStringLiteral("XAUTHORITY"), qEnvironmentVariable("XAUTHORITY"));
        }
        for (const auto& [name, value] : c.given)
            environment.insert(name, value);
        const QString seen = home.filePath(QStringLiteral("child.env"));

        const Finished probe = run(QStringLiteral(KAVRI_PROCESS_SETUP_PROBE), {seen}, environment);
        ASSERT_EQ(probe.exitCode, 0) << probe.output.toStdString();
        const QList<QByteArray> lines = probe.output.split('\n');
        ASSERT_GE(lines.size(), 3) << probe.output.toStdString();
        EXPECT_EQ(lines[0], c.platform.toUtf8());
        EXPECT_EQ(lines[1], seen.toUtf8()) << "the platform option is Qt's, not the app's";
        // The second case gives no QT_ENABLE_REGEXP_JIT, yet patterns must still be interpreted
        // there, and the comparison below shows that no such variable reached the child.
        EXPECT_EQ(lines[2], "interpreted");

        // The child is started detached, so the probe's exit does not mean that `env` has run. Its
        // shell writes to a .part file and renames it, so once the file exists under this name it
        // is complete.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(seen); }, waitLimitMs));
        EXPECT_EQ(readEnvironment(seen), asMap(environment));
    }
}

TEST(ProcessStart, TheAppStartsThroughTheDynamicLoader) {
    const QString loader = programInterpreter(QStringLiteral(KAVRI_APP));
    ASSERT_FALSE(loader.isEmpty());
    QTemporaryDir home;
    auto clock = std::make_shared<test::ManualClock>();
    // This test is the running instance; the app started through the loader is a later start and
    // hands its link over, which it does only once it runs its own code.
    SingleInstance running(clock, home.path());
    std::optional<InstanceRole> role;
    running.start({}, [&](InstanceRole chosen) { role = chosen; });
    // No event loop turns between start and this check, so the role has to be reported before
    // start returns.
    ASSERT_EQ(role, InstanceRole::primary);
    std::vector<QUrl> handedOver;
    // Subscribed before the app is run, so the link cannot arrive unheard.
    auto urls = running.urlOpenedPublisher().sink([&](const QUrl& url) { handedOver.push_back(url); });

    QProcessEnvironment environment = baseEnvironment(home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The loader takes the program to run as its first argument and passes the rest on to it.
    const Finished app =
        run(loader, {QStringLiteral(KAVRI_APP), QStringLiteral("kavri://signin?token=through-the-loader")},
            environment);
    EXPECT_EQ(app.exitCode, 0) << app.output.toStdString();
    ASSERT_EQ(handedOver.size(), 1u) << app.output.toStdString();
    EXPECT_EQ(handedOver.front().toEncoded(), "kavri://signin?token=through-the-loader");
}

} // namespace
