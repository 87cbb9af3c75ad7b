// The calendar accounts of a fixture, and the profile's account list following every change.

#include "local-backend/CalendarStore.h"
#include "local-backend/LocalBackend.h"

#include <httplib.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kavri::backend;

namespace {

// A request that got no response gives an empty object, so the expectations fail on missing values
// instead of reading a null result. The status is not looked at.
QJsonObject json(const httplib::Result& result) {
    return result ? QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object() : QJsonObject();
}

// An account without the flag, or with one that is no boolean, counts as not subscribed.
int subscribedAccounts(const QJsonObject& profile) {
    int count = 0;
    for (const auto& account : profile.value("calendarAccounts").toArray())
        count += account.toObject().value("hasSubscribedCalendar").toBool() ? 1 : 0;
    return count;
}

} // namespace

TEST(CalendarAccountsFixture, TheLargeFixtureServesTwentyAccountsAndTheProfileFollowsChanges) {
    LocalBackend backend;
    QFile file(QStringLiteral(KAVRI_FIXTURES_DIR "/calendar-accounts-500.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The returned optional holds an error, so no value means that the fixture was loaded.
    ASSERT_FALSE(backend.loadCalendarAccounts(QJsonDocument::fromJson(file.readAll()).object()).has_value());
    // A list of the wrong type is refused, and the twenty accounts found below show that the
    // refused load left the earlier one in place.
    EXPECT_TRUE(backend.loadCalendarAccounts(QJsonObject{{"calendarAccounts", "many"}}).has_value());
    ASSERT_GT(backend.start(), 0);
    httplib::Client client("127.0.0.1", backend.port());
    const httplib::Headers bearer{{"Authorization", "Bearer " + backend.state().signIn().accessToken}};

    const auto accounts = json(client.Get("/calendars", bearer)).value("accounts").toArray();
    ASSERT_EQ(accounts.size(), 20);
    // 20 accounts with 25 calendars each make up the 500 of the fixture.
    for (const auto& account : accounts)
        EXPECT_EQ(account.toObject().value("calendars").toArray().size(), 25);
    // Each account starts with at least one subscribed calendar.
    EXPECT_EQ(subscribedAccounts(json(client.Get("/auth/profile", bearer))), 20);

    // Unsubscribing every subscribed calendar of the first account clears its flag.
    for (const auto& value : accounts.first().toObject().value("calendars").toArray()) {
        const QJsonObject calendar = value.toObject();
        // Calendars that are not subscribed are skipped; the flag depends on the subscribed ones,
        // so each of those has to be posted.
        if (!calendar.value("isSubscribed").toBool())
            continue;
        const QJsonObject body{
            {"kavriCalendarSubscriptionId", calendar.value("kavriCalendarSubscriptionId")}};
        const auto answer = client.Post("/calendars/unwatch", bearer,
                                        QJsonDocument(body).toJson().toStdString(), "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 201);
    }
    // Just the first account lost its flag: 20 - 1 = 19.
    EXPECT_EQ(subscribedAccounts(json(client.Get("/auth/profile", bearer))), 19);
}
