// The local back-end's goal endpoints through a plain HTTP client: the seed, what they refuse,
// the completion stamp and fixture days.

#include "local-backend/LocalBackend.h"

#include <httplib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kavri::backend;

namespace {

// A request that got no response tests false and gives a null document, so the array or object
// read from it is empty and the checks fail without touching a missing body.
QJsonDocument json(const httplib::Result& result) {
    return result ? QJsonDocument::fromJson(QByteArray::fromStdString(result->body)) : QJsonDocument();
}

// Counts from the machine's local date at the time of the call: day(-1) is yesterday.
std::string day(int offset) {
    return QDate::currentDate().addDays(offset).toString("yyyy-MM-dd").toStdString();
}

class GoalEndpointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The port exists only once the back-end has started, and a failed ASSERT leaves SetUp
        // here, so no client is made for a port that is not open.
        ASSERT_GT(backend.start(), 0);
        client = std::make_unique<httplib::Client>("127.0.0.1", backend.port());
        headers = {{"Authorization", "Bearer " + backend.state().signIn().accessToken}};
    }
    httplib::Result put(const std::string& path, const std::string& body) {
        return client->Put(path, headers, body, "application/json");
    }

    // Declared before the client, so it is destroyed after it: the server outlives the connection
    // to it.
    LocalBackend backend;
    std::unique_ptr<httplib::Client> client;
    httplib::Headers headers;
};

TEST_F(GoalEndpointsTest, SeedGivesTodayAndYesterdayGoals) {
    const QJsonArray today = json(client->Get("/me/goals?day=" + day(0), headers)).array();
    ASSERT_EQ(today.size(), 3);
    const QJsonObject done = today.at(0).toObject();
    EXPECT_TRUE(done.value("isCompleted").toBool());
    EXPECT_TRUE(QDateTime::fromString(done.value("completedAt").toString(), Qt::ISODateWithMs).isValid());
    // Qt's ISO parser also takes a time without a fraction, so the milliseconds are asked for
    // separately.
    EXPECT_TRUE(done.value("completedAt").toString().contains('.'));
    EXPECT_EQ(json(client->Get("/me/goals?day=" + day(-1), headers)).array().size(), 2);
    // The same path without the bearer header: the list is refused, not given empty.
    EXPECT_EQ(client->Get("/me/goals?day=" + day(0))->status, 401);
}

TEST_F(GoalEndpointsTest, UpdatesTakeExactlyARenameOrACheck) {
    const QJsonObject created =
        json(client->Post("/me/goals", headers, R"({"day":"2024-03-07","goal":"Plan"})", "application/json"))
            .object();
    const std::string id = created.value("id").toString().toStdString();
    ASSERT_FALSE(id.empty());
    const std::string path = "/me/goals/" + id;
    // In order: no fields, a rename and a check at once, an id without a change, an id that is not
    // the path's, and a check that is not a boolean.
    for (const std::string& body :
         std::vector<std::string>{R"({})", R"({"goalId":")" + id + R"(","goal":"x","isCompleted":true})",
                                  R"({"goalId":")" + id + R"("})", R"({"goalId":"other","goal":"x"})",
                                  R"({"goalId":")" + id + R"(","isCompleted":"yes"})"})
        EXPECT_EQ(put(path, body)->status, 400) << body;
    // Path and body agree here, so the body passes the rules above and only the missing goal is
    // left to refuse.
    EXPECT_EQ(put("/me/goals/none", R"({"goalId":"none","goal":"x"})")->status, 404);

    const QJsonObject checked = json(put(path, R"({"goalId":")" + id + R"(","isCompleted":true})")).object();
    EXPECT_TRUE(checked.value("isCompleted").toBool());
    EXPECT_TRUE(checked.contains("completedAt"));
    // Taking the check back removes the `completedAt` key altogether; it does not stay behind with
    // an old time.
    const QJsonObject unchecked =
        json(put(path, R"({"goalId":")" + id + R"(","isCompleted":false})")).object();
    EXPECT_FALSE(unchecked.contains("completedAt"));
    EXPECT_EQ(json(put(path, R"({"goalId":")" + id + R"(","goal":"Plan more"})")).object().value("goal"),
              "Plan more");
}

// A fixture's own ids ("goal-1" among them) are never handed out again, to its other goals or
// to goals created later, and a fixture may not give one id twice.
TEST(GoalFixture, NewGoalsNeverTakeAFixturesId) {
    GoalStore store;
    const QDateTime anchor(QDate(2024, 3, 7), QTime(9, 0), QTimeZone::utc());
    // A result that tests false means the fixture was accepted. "Plan" has no id and gets
    // "goal-2": "goal-1" is taken before it, and "goal-3" is held by the goal after it.
    ASSERT_FALSE(store.loadFixture(QJsonDocument::fromJson(R"({"goals": [{"goal": "Mail", "id": "goal-1"},
        {"goal": "Plan"}, {"goal": "Call", "id": "goal-3"}]})")
                                       .object(),
                                   anchor));
    // Added goals go on after the fixture's ids: "goal-4" for "Write" and "goal-5" for "Read".
    store.add("2024-03-07", "Write");
    store.add("2024-03-07", "Read");
    QStringList ids;
    for (const auto& goal : store.goals())
        ids << goal.toObject().value("id").toString();
    EXPECT_EQ(ids, (QStringList{"goal-1", "goal-2", "goal-3", "goal-4", "goal-5"}));

    EXPECT_TRUE(store.loadFixture(
        QJsonDocument::fromJson(R"({"goals": [{"goal": "A", "id": "x"}, {"goal": "B", "id": "x"}]})")
            .object(),
        anchor));
}

TEST(GoalFixture, DaysAreRelativeToTheAnchor) {
    GoalStore store;
    // 23:30 UTC on 7 March is 08:30 on 8 March in Tokyo. The fixture's zone decides, so "today" is
    // the 8th and "-1d" the 7th, while a written date stays as it is.
    const QDateTime anchor(QDate(2024, 3, 7), QTime(23, 30), QTimeZone::utc());
    const auto fixture = QJsonDocument::fromJson(R"({"timeZone": "Asia/Tokyo", "goals": [
        {"day": "today", "goal": "A", "isCompleted": true}, {"day": "-1d", "goal": "B"},
        {"day": "2024-01-02", "goal": "C", "id": "kept"}]})")
                             .object();
    ASSERT_FALSE(store.loadFixture(fixture, anchor));
    const QJsonArray goals = store.goals();
    EXPECT_EQ(goals.at(0)["day"], "2024-03-08");
    // The fixture gives no completion time for this completed goal, so loading has to supply one.
    EXPECT_TRUE(goals.at(0)["completedAt"].isString());
    EXPECT_EQ(goals.at(1)["day"], "2024-03-07");
    EXPECT_EQ(goals.at(2)["id"], "kept");
    // "soon" is neither "today", a day offset nor a date, and the fixture is refused.
    EXPECT_TRUE(store.loadFixture(
        QJsonDocument::fromJson(R"({"goals": [{"day": "soon", "goal": "X"}]})").object(), anchor));
}

} // namespace
