// Whether Plasma shows critical notices while our hold silences it: its own switch, read from
// plasmanotifyrc, decides (shown unless turned off).

#include "platform/dnd/KdeDndBackend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavri::dnd {
namespace {

TEST(KdeCriticalNotices, FollowPlasmasOwnSwitch) {
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    // A null array means the variable was unset, which differs from set but empty; the end of the
    // test restores whichever it was.
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const struct {
        const char* what;
        QByteArray file; // empty: no plasmanotifyrc
        bool shown;
    } cases[] = {
        {"no settings written: Plasma's default", {}, true},
        {"switched off",
         "[Applications][org.kde.kmail2]\nShowPopups=false\n\n[Notifications]\nCriticalInDndMode=false\n",
         false},
        {"switched on", "[Notifications]\nCriticalInDndMode=true\nLowPriorityPopups=false\n", true},
        {"other settings only", "[DoNotDisturb]\nWhenScreensMirrored=false\n", true},
    };
    for (const auto& c : cases) {
        QFile file(QDir(config.path()).filePath("plasmanotifyrc"));
        // Each case starts without the file of the one before. In the first case there is nothing
        // to remove, and the failure is ignored.
        file.remove();
        if (!c.file.isEmpty()) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.file);
            // Closing flushes the text to disk before the backend reads it.
            file.close();
        }
        // A new backend for each case, so that no answer held by an earlier one can be taken for
        // this one.
        EXPECT_EQ(KdeDndBackend().showsCriticalWhileSilenced(), c.shown) << c.what;
    }
    if (previous.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", previous);
}

} // namespace
} // namespace kavri::dnd
