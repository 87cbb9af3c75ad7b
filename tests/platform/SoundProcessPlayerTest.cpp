/*
 * Checks how sounds are played through a separate helper program, first with a shell script in its
 * place that logs its arguments, then with the real helper if the build names one. The player
 * takes candidate paths and is asked for sounds by name; a start happens only once the event loop
 * runs, so the tests wait and then read the log or the captured warnings.
 */
#include "platform/sound/SoundProcessPlayer.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavri;

namespace {

// The script below spells this name out in its own text, so the two must stay equal.
constexpr auto recordVariable = "KAVRI_TEST_SOUND_RECORD";

// A stand-in for kavri-sound: each start appends its arguments as a line to a file.
class StandInHelper {
public:
    StandInHelper() {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // "$*" joins the arguments with spaces, so one start gives one line, and >> keeps the
        // lines of earlier starts.
        file.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >>\"$KAVRI_TEST_SOUND_RECORD\"\n");
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(recordVariable, record.toLocal8Bit());
    }
    ~StandInHelper() { qunsetenv(recordVariable); }

    QStringList starts() const {
        QFile file(record);
        // The file appears with the first start, so a missing one means no starts.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Declared first because path and record are built from it during construction.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kavri-sound"));
    const QString record = dir.filePath(QStringLiteral("starts"));
};

// At namespace scope because a Qt message handler is a plain function pointer, so its lambda
// cannot capture anything.
QStringList warnings;

TEST(SoundProcessPlayer, StartsTheHelperWithTheNameOfABundledSoundOnly) {
    StandInHelper helper;
    SoundProcessPlayer player({helper.path});

    for (const char* refused : {"no_such_sound", "../strings/en", "/tmp/startdong.wav", ""})
        player.play(QString::fromUtf8(refused));
    player.play(QStringLiteral("startdong"));
    EXPECT_TRUE(helper.starts().isEmpty()) << "the caller's turn of the main loop ends first";

    // The refused names came first: had one started a helper, it would be in the file by now.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !helper.starts().isEmpty(); }, 5000));
    EXPECT_EQ(helper.starts(), QStringList{"startdong"});
}

TEST(SoundProcessPlayer, WithoutTheHelperPlaysNothingAndSaysSoOnce) {
    warnings.clear();
    const auto previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                warnings << text;
        });
    QTemporaryDir dir;
    const QString notExecutable = dir.filePath(QStringLiteral("kavri-sound"));
    // Created without an execute bit, so the second candidate exists but cannot be started.
    QFile(notExecutable).open(QIODevice::WriteOnly);
    SoundProcessPlayer player({dir.filePath(QStringLiteral("missing")), notExecutable});

    player.play(QStringLiteral("startdong"));
    player.play(QStringLiteral("success_chime"));
    const bool warned = QTest::qWaitFor([] { return !warnings.isEmpty(); }, 5000);
    // Gives a second warning, if one is pending, the chance to be counted.
    QCoreApplication::processEvents();
    // Put back before the assertions, since a failing ASSERT returns at once and would leave the
    // handler installed.
    qInstallMessageHandler(previous);

    ASSERT_TRUE(warned);
    EXPECT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
}

#ifdef KAVRI_SOUND_HELPER
// The real helper on a session without an audio server: whatever it is asked, it exits by itself
// within its lifetime (5 s), and plays nothing it does not carry.
TEST(SoundHelper, ExitsByItselfWithoutAnAudioServer) {
    const std::vector<QStringList> cases{
        {"startdong"}, {"no_such_sound"}, {"../strings/en"}, {}, {"startdong", "success_chime"}};
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess helper;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent"));
        helper.setProcessEnvironment(environment);
        helper.start(QStringLiteral(KAVRI_SOUND_HELPER), arguments);
        ASSERT_TRUE(helper.waitForStarted(5000));
        // Three seconds of slack over the lifetime; a helper that exceeds it is killed so that it
        // does not outlive the test.
        if (!helper.waitForFinished(8000)) {
            helper.kill();
            helper.waitForFinished(1000);
            FAIL() << "still running after 8 s";
        }
        EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(helper.exitCode(), 0) << "nothing was played";
    }
}
#endif

} // namespace
