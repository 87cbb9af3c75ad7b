/*
 * Points SystemTimeZoneSource at a localtime link in a temporary directory, moves both TZ and the
 * link from Berlin to New York, and waits for the new zone to be announced.
 */
#include "platform/TimeZoneSource.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavri;

namespace {

class ZoneEnvironment {
public:
    ZoneEnvironment()
        : saved_(qgetenv("TZ"))
        , wasSet_(qEnvironmentVariableIsSet("TZ")) {}
    ~ZoneEnvironment() {
        if (wasSet_)
            qputenv("TZ", saved_);
        else
            qunsetenv("TZ");
    }
    void set(const char* zone) { qputenv("TZ", zone); }

private:
    QByteArray saved_;
    // Tells an unset TZ from an empty one, as qgetenv returns an empty array for both.
    bool wasSet_;
};

TEST(SystemTimeZoneSource, AnnouncesAZoneChangeWhenTheLocaltimeLinkIsReplaced) {
    ZoneEnvironment environment;
    environment.set("Europe/Berlin");
    QTemporaryDir etc;
    const QString localtime = etc.filePath("localtime");
    QFile::link("/usr/share/zoneinfo/Europe/Berlin", localtime);
    SystemTimeZoneSource source(localtime);
    ASSERT_EQ(source.current().id(), "Europe/Berlin");

    std::vector<QByteArray> announced;
    auto subscription = source.changes().sink([&](const QTimeZone& zone) { announced.push_back(zone.id()); });
    // TZ changes before the link does, so a reaction to the replaced link already finds New York
    // in both places.
    environment.set("America/New_York");
    QFile::remove(localtime);
    QFile::link("/usr/share/zoneinfo/America/New_York", localtime);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !announced.empty(); }, 5000));
    EXPECT_EQ(announced, std::vector<QByteArray>{"America/New_York"});
}

} // namespace
