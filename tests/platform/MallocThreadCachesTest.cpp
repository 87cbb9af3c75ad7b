/*
 * Checks how the process restarts itself with malloc's thread caches off. The first test covers
 * the text of the setting alone; the second runs a probe program and compares the one line it
 * prints with its process id, name, arguments and both views of the environment.
 */
#include "platform/MallocThreadCaches.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace kavri {
namespace {

TEST(MallocThreadCaches, TheSettingKeepsWhatTheUserAskedFor) {
    EXPECT_EQ(tunablesWithoutThreadCaches(nullptr), "glibc.malloc.tcache_count=0");
    EXPECT_EQ(tunablesWithoutThreadCaches(""), "glibc.malloc.tcache_count=0");
    EXPECT_EQ(tunablesWithoutThreadCaches("glibc.malloc.check=3"),
              "glibc.malloc.check=3:glibc.malloc.tcache_count=0");
    // An empty result means there is nothing to add, as the count is already given.
    EXPECT_EQ(tunablesWithoutThreadCaches("glibc.malloc.tcache_count=4"), "") << "the user's own choice";
}

// The probe starts itself again as the application does: same process, same name and arguments,
// the caches off while it starts, and the environment it was given back for its children.
TEST(MallocThreadCaches, TheProcessStartsAgainOnceAndGivesItsChildrenTheGivenEnvironment) {
    struct Case {
        const char* given; // nullptr: unset
        const char* atStart;
        const char* left;
    };
    const Case cases[] = {
        {nullptr, "glibc.malloc.tcache_count=0", "(unset)"},
        {"glibc.malloc.check=3", "glibc.malloc.check=3:glibc.malloc.tcache_count=0", "glibc.malloc.check=3"},
        {"glibc.malloc.tcache_count=2", "glibc.malloc.tcache_count=2", "glibc.malloc.tcache_count=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given ? c.given : "unset");
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Both variables are cleared first, so that what the test run itself was started with
        // cannot decide a case.
        environment.remove(QStringLiteral("GLIBC_TUNABLES"));
        environment.remove(QStringLiteral("KAVRI_GIVEN_GLIBC_TUNABLES"));
        if (c.given)
            environment.insert(QStringLiteral("GLIBC_TUNABLES"), QString::fromLatin1(c.given));
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(KAVRI_MALLOC_PROBE),
                    {QStringLiteral("kavri://sign-in?x=1"), QStringLiteral("b c")});
        ASSERT_TRUE(probe.waitForStarted(10000));
        // Read while the probe runs, since QProcess gives 0 once it has finished. The same id in
        // the output shows that the restart replaced the process and did not start a second one.
        const qint64 pid = probe.processId();
        ASSERT_TRUE(probe.waitForFinished(10000));
        const QString out = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
        // The kernel keeps 15 characters of a process name, hence the cut one here. The last two
        // values are filled in by one call, so a percent sign in the first could not be taken for
        // a placeholder.
        EXPECT_EQ(out, QStringLiteral("%1 malloc_restart_ kavri://sign-in?x=1 b c|%2|%3")
                           .arg(pid)
                           .arg(QString::fromLatin1(c.atStart), QString::fromLatin1(c.left)));
    }
}

} // namespace
} // namespace kavri
