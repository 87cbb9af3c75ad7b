// The local back-end's focus endpoints through a plain HTTP client: what they refuse, the
// profile's session and the blocker event they keep in the day.

#include "local-backend/LocalBackend.h"
#include "platform/HttpSession.h"

#include <httplib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kavri::backend;

namespace {

// A request that got no response, or a body that is not a JSON object, gives an empty object. A
// failed call then shows as missing values in the expectations instead of dereferencing an empty
// result.
QJsonObject json(const httplib::Result& result) {
    return result ? QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object() : QJsonObject();
}

class FocusEndpointsTest : public ::testing::Test {
protected:
    // The assertion stops the setup before a client is built on a port that was never opened. The
    // token from signIn goes into the shared headers, so a test that wants an unauthorised call
    // uses the client directly and leaves them out.
    void SetUp() override {
        ASSERT_GT(backend.start(), 0);
        client = std::make_unique<httplib::Client>("127.0.0.1", backend.port());
        headers = {{"Authorization", "Bearer " + backend.state().signIn().accessToken}};
    }
    httplib::Result post(const std::string& path, const std::string& body) {
        return client->Post(path, headers, body, "application/json");
    }
    // Fetches the day's events again on each call, so the answer is the back-end's present state
    // and not a copy from before an update. No match gives nullopt, which callers assert on before
    // they dereference.
    std::optional<QJsonObject> event(const QString& id) {
        for (const auto& e : json(client->Get("/calendars/events", headers)).value("calendarItems").toArray())
            if (e.toObject().value("eventIdentifier").toString() == id)
                return e.toObject();
        return std::nullopt;
    }

    // Declared before the client, so it is destroyed after it: members go in reverse order, and
    // the back-end outlives the connection to it.
    LocalBackend backend;
    std::unique_ptr<httplib::Client> client;
    httplib::Headers headers;
};

TEST_F(FocusEndpointsTest, RefusedBodies) {
    const std::vector<std::pair<std::string, std::string>> refused{
        {"/focus/start", R"({})"},
        {"/focus/start", R"({"durationInSeconds": 0})"},
        {"/focus/start", R"({"durationInSeconds": 60, "slack": {"status": "x"}})"},
        {"/focus/start", R"({"durationInSeconds": 60, "extra": true})"},
        {"/focus/update", R"({})"},
        {"/focus/update", R"({"extensionInSeconds": 60})"},
        {"/focus/update", R"({"durationInSeconds": 60})"},
    };
    for (const auto& [path, body] : refused)
        EXPECT_EQ(post(path, body)->status, 400) << path << " " << body;
    // No session has been started in this test, and this update gets the same status as the bodies
    // above, so the code in its body is checked too.
    const auto noSession = post("/focus/update", R"({"goal": "x"})");
    EXPECT_EQ(noSession->status, 400);
    EXPECT_EQ(json(noSession).value("code").toInt(), 116);
    // Posted without the shared headers, hence 401 and not 400.
    EXPECT_EQ(client->Post("/focus/end", "{}", "application/json")->status, 401);
}

TEST_F(FocusEndpointsTest, SessionAndBlockerFollowStartUpdateAndEnd) {
    const auto started = json(post("/focus/start", R"({"goal": "Plan", "durationInSeconds": 1500,
        "slack": {"status": "in focus mode", "emoji": ":umbrella:", "snoozeNotifications": false}})"));
    EXPECT_TRUE(started.value("startTime").toString().contains('.')) << "milliseconds";
    EXPECT_EQ(started.value("goal").toString(), "Plan");
    // The default is true, so a missing field fails here instead of passing for false.
    EXPECT_EQ(started.value("slack").toObject().value("snoozeNotifications").toBool(true), false);
    // The profile has to give back the very object that start answered, field for field.
    EXPECT_EQ(json(client->Get("/auth/profile", headers)).value("focusMode").toObject(), started);
    const QString blocker = started.value("focusBlockerEventId").toString();
    ASSERT_TRUE(event(blocker));
    EXPECT_TRUE(event(blocker)->value("notes").toString().contains("#focustime"));

    // A negative extension shortens the session: 1500 - 300 = 1200 seconds. The blocker's end has
    // to move with it, which the distance between its two dates checks below.
    const auto shorter = json(post("/focus/update", R"({"extensionInSeconds": -300})"));
    EXPECT_EQ(shorter.value("durationInSeconds").toInt(), 1200);
    const auto start =
        QDateTime::fromString(event(blocker)->value("startDate").toString(), Qt::ISODateWithMs);
    const auto end = QDateTime::fromString(event(blocker)->value("endDate").toString(), Qt::ISODateWithMs);
    EXPECT_EQ(start.secsTo(end), 1200);

    // A second start replaces the session; the first blocker ends.
    const auto second = json(post("/focus/start", R"({"durationInSeconds": 600})"));
    EXPECT_NE(second.value("id"), started.value("id"));
    EXPECT_FALSE(second.contains("slack"));
    // The first blocker was 1200 seconds long. Replaced moments after it began, it now ends within
    // five seconds of its start.
    EXPECT_LT(
        start.secsTo(QDateTime::fromString(event(blocker)->value("endDate").toString(), Qt::ISODateWithMs)),
        5);

    EXPECT_EQ(post("/focus/end", "{}")->status, 204);
    EXPECT_FALSE(json(client->Get("/auth/profile", headers)).contains("focusMode"));
    const auto ended = event(second.value("focusBlockerEventId").toString());
    ASSERT_TRUE(ended);
    // Left alone, this blocker would end ten minutes from now; an end that is not in the future
    // shows that ending the session cut it.
    EXPECT_LE(QDateTime::fromString(ended->value("endDate").toString(), Qt::ISODateWithMs),
              QDateTime::currentDateTimeUtc());

    // The next request to this path gets a 503 in place of the real handling. The request log
    // counts it all the same, so the 204 before it and this one make two.
    backend.respondNext(1, 503, {}, "/focus/end");
    EXPECT_EQ(post("/focus/end", "{}")->status, 503);
    EXPECT_EQ(backend.requests().forPath("/focus/end").size(), 2u);
}

// A session that ran out long ago (the app was away, or the clock jumped) and is ended now keeps
// its blocker's end: ending it never stretches the blocker to the present.
TEST_F(FocusEndpointsTest, EndingASessionThatRanOutKeepsItsBlockersEnd) {
    auto session = json(post("/focus/start", R"({"durationInSeconds": 60})"));
    const QString blocker = session.value("focusBlockerEventId").toString();
    auto event = backend.calendar().event(blocker);
    ASSERT_TRUE(event);
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const QDateTime end = start.addSecs(60);
    // Session and blocker are both moved back in the back-end's own state, so they agree: begun an
    // hour ago, 60 seconds long, over for 59 minutes.
    session.insert("startTime", start.toString(Qt::ISODateWithMs));
    backend.state().setFocusSession(session);
    event->insert("startDate", start.toString(Qt::ISODateWithMs));
    event->insert("endDate", end.toString(Qt::ISODateWithMs));
    backend.calendar().putEvent(*event);

    EXPECT_EQ(post("/focus/end", "{}")->status, 204);
    // The local variable hides the fixture's method of the same name, so this-> is needed to fetch
    // the blocker again over HTTP.
    ASSERT_TRUE(this->event(blocker));
    EXPECT_EQ(QDateTime::fromString(this->event(blocker)->value("endDate").toString(), Qt::ISODateWithMs),
              end);
}

// Every answer carries a Date, as a real server's does, read by the back-end's clock: the clock that
// stamps the sessions it starts. Set behind the real time, it is the road of a client machine whose
// clock is ahead.
TEST_F(FocusEndpointsTest, TheSessionsStartAndEveryAnswersDateFollowTheBackEndsClock) {
    backend.state().setClockOffset(std::chrono::seconds(-90));
    // The expected time is read once, before the requests. The two seconds allowed below cover the
    // time they take and the Date header, which holds whole seconds only.
    const QDateTime behind = QDateTime::currentDateTimeUtc().addSecs(-90);
    // No response and no Date header both give nullopt, so one assertion catches either.
    const auto dateOf = [](const httplib::Result& result) {
        return result && result->has_header("Date")
                   ? kavri::HttpSession::dateOf(QByteArray::fromStdString(result->get_header_value("Date")))
                   : std::nullopt;
    };

    const auto started = post("/focus/start", R"({"durationInSeconds": 1500})");
    ASSERT_TRUE(dateOf(started));
    EXPECT_LE(std::abs(dateOf(started)->secsTo(behind)), 2);
    const auto startTime =
        QDateTime::fromString(json(started).value("startTime").toString(), Qt::ISODateWithMs);
    EXPECT_LE(std::abs(startTime.secsTo(behind)), 2);

    // The loop takes three answers made in different ways: this prepared 503, a path that does not
    // exist and a post without a token. Each must carry the shifted Date, not just the successful
    // ones.
    backend.respondNext(1, 503, {}, "/auth/profile");
    for (const auto& answer : {client->Get("/auth/profile", headers), client->Get("/no/such/path", headers),
                               client->Post("/focus/end", "{}", "application/json")}) {
        ASSERT_TRUE(dateOf(answer)) << (answer ? answer->status : 0);
        EXPECT_LE(std::abs(dateOf(answer)->secsTo(behind)), 2);
    }
}

} // namespace
