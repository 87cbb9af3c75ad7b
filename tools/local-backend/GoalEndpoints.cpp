/*
 * Checks goal requests and passes them to the goal store, which does its own locking and keeps the
 * data. The store takes days and texts as given, so the format checks here are what keeps
 * malformed days from being added through these endpoints.
 */
#include "local-backend/Endpoints.h"
#include "local-backend/GoalStore.h"

#include <QDate>

namespace kavri::backend {

namespace {

// Checks the calendar as well as the format: February 30 fails, and so does the empty text that a
// missing "day" reads as.
bool isDay(const QString& text) {
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

} // namespace

void registerGoalEndpoints(BackendRouter& router, GoalStore& store) {
    router.api("GET", "me/goals", Access::signedIn, [&store](Call& call) {
        const auto day = call.query("day");
        if (!day || !isDay(QString::fromStdString(*day))) {
            call.error(400, "day must be yyyy-MM-dd");
            return;
        }
        call.json(200, store.goalsOf(QString::fromStdString(*day)));
    });

    router.api("POST", "me/goals", Access::signedIn, [&store](Call& call) {
        const auto body = call.jsonBody();
        if (!body || !isDay(body->value("day").toString()) || !body->value("goal").isString()) {
            call.error(400, "{\"day\": yyyy-MM-dd, \"goal\": text} is required");
            return;
        }
        for (const QString& key : body->keys()) {
            if (key != QLatin1String("day") && key != QLatin1String("goal")) {
                call.error(400, "unknown key " + key.toStdString());
                return;
            }
        }
        call.json(201, store.add(body->value("day").toString(), body->value("goal").toString()));
    });

    // Exactly {goalId, goal} or {goalId, isCompleted}, the id matching the path.
    router.api("PUT", R"(me/goals/([^/]+))", Access::signedIn, [&store](Call& call) {
        const QString id = QString::fromStdString(call.request.matches[1].str());
        const auto body = call.jsonBody();
        // Two keys, one of them the matching "goalId", leave room for just one change. A body of
        // "goal" and "isCompleted" alone sets both flags, but its missing id reads as empty and
        // cannot equal the path's id, which has at least one character.
        const bool rename = body && body->size() == 2 && body->value("goal").isString();
        const bool check = body && body->size() == 2 && body->value("isCompleted").isBool();
        if (!body || body->value("goalId").toString() != id || !(rename || check)) {
            call.error(400, "{\"goalId\", \"goal\"} or {\"goalId\", \"isCompleted\"} is required");
            return;
        }
        // The completion time is fetched, and the store's lock released, before update() locks
        // again. A rename passes it too, but update() uses it only when checking a goal.
        const auto updated =
            store.update(id, rename ? std::optional(body->value("goal").toString()) : std::nullopt,
                         check ? std::optional(body->value("isCompleted").toBool()) : std::nullopt,
                         store.completionTime());
        if (!updated) {
            call.error(404, "Goal not found");
            return;
        }
        call.json(200, *updated);
    });
}

} // namespace kavri::backend
