#include "platform/LoadTimePages.h"

#include <QFile>
#include <QString>

#include <dlfcn.h>
#include <unistd.h>

#include <stdexcept>

#include <gtest/gtest.h>

namespace kavri {
namespace {

// Resident kB of the executable's first mapping, where its headers and relocation tables lie.
long residentHeadOfExecutable() {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    bool inHead = false;
    // A file of /proc has no size: read to its end.
    for (const QByteArray& raw : smaps.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.endsWith(exe) && line.contains(QStringLiteral(" 00000000 ")))
            inHead = true;
        else if (inHead && line.startsWith(QStringLiteral("Rss:")))
            return line.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty).toLong();
    }
    return -1;
}

TEST(LoadTimePagesTest, TheRelocationTablesPagesLeaveAndTheProcessGoesOn) {
    const long before = residentHeadOfExecutable();
    ASSERT_GT(before, 0);
    const long released = releaseRelocationTables();
    ASSERT_GT(released, 0) << "a test executable linked to Qt has a relocation table of many pages";
    EXPECT_EQ(released % sysconf(_SC_PAGESIZE), 0);
    const long after = residentHeadOfExecutable();
    EXPECT_LE(after, before - released / 1024 / 2) << before << " kB before, " << after << " kB after";

    // What reads the executable's other load-time data later still works: functions bound at
    // their first call, unwinding, symbol lookups.
    EXPECT_THROW(throw std::runtime_error("unwound"), std::runtime_error);
    EXPECT_NE(dlsym(RTLD_DEFAULT, "malloc"), nullptr);
    EXPECT_EQ(QString::number(42).toInt(), 42);
    EXPECT_EQ(releaseRelocationTables(), released) << "again: nothing is lost";
}

} // namespace
} // namespace kavri
