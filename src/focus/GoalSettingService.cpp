/*
 * Sends goal requests to the server and hands back the replies as typed publishers. Each public
 * call builds a Config from its arguments, which supplies the path, method and repetition rule for
 * the HTTP service. Setting and fetching are bound to the current day, while updates go by goal id
 * alone. One kind of update serves both text edits and ticks, with the other field left unset.
 */
#include "focus/GoalSettingService.h"

#include "platform/Json.h"

namespace kavri {

QJsonValue toJson(const GoalRequest& value) {
    QJsonObject o;
    json::write(o, "day", value.day);
    json::write(o, "goal", value.goal);
    return o;
}

// Fields are read in order into out, so a false result can leave it partly filled. A value that is
// no object fails, since toObject() alone would give an empty one.
bool fromJson(const QJsonValue& json, GoalRequest& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "day", out.day) && json::read(o, "goal", out.goal);
}

QJsonValue toJson(const GoalCompletionRequest& value) {
    QJsonObject o;
    json::write(o, "goalId", value.goalId);
    json::write(o, "isCompleted", value.isCompleted);
    json::write(o, "goal", value.goal);
    return o;
}

bool fromJson(const QJsonValue& json, GoalCompletionRequest& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "goalId", out.goalId) &&
           json::read(o, "isCompleted", out.isCompleted) && json::read(o, "goal", out.goal);
}

GoalSettingService::Config GoalSettingService::Config::setGoal(const GoalRequest& request) {
    return {Case::setGoal, toJson(request).toObject()};
}

GoalSettingService::Config GoalSettingService::Config::fetchGoal(const QString& day) {
    return {Case::fetchGoal, QJsonObject{{"day", day}}};
}

GoalSettingService::Config GoalSettingService::Config::updateGoal(const GoalCompletionRequest& request) {
    // The id goes into the body and is also passed separately, for path() to build the address
    // from it.
    return {Case::updateGoal, toJson(request).toObject(), request.goalId};
}

std::optional<QString> GoalSettingService::Config::path() const {
    switch (case_) {
    case Case::setGoal:
    case Case::fetchGoal:
        return QStringLiteral("me/goals");
    case Case::updateGoal:
        // The server's id is one segment: a "/" in it must not reach another resource.
        return joinPath({QStringLiteral("me/goals"), pathSegment(goalId_)});
    }
    // Reached only if case_ holds none of the listed values; a new case needs its own branch here,
    // in method() and in repetition().
    return std::nullopt;
}

HTTPMethod GoalSettingService::Config::method() const {
    switch (case_) {
    case Case::setGoal:
        return HTTPMethod::post;
    case Case::fetchGoal:
        return HTTPMethod::get;
    case Case::updateGoal:
        return HTTPMethod::put;
    }
    return HTTPMethod::get;
}

Repetition GoalSettingService::Config::repetition() const {
    switch (case_) {
    // A second add is a second goal; a lost answer is checked by reading the day's goals.
    case Case::setGoal:
        return Repetition::once;
    // Sets the goal's text or tick.
    case Case::updateGoal:
        return Repetition::sameEffect;
    case Case::fetchGoal:
        break;
    }
    // Fetching has no special rule and takes the base class's.
    return ConfigRequestConvertible::repetition();
}

GoalSettingService::GoalSettingService(std::shared_ptr<HTTPServicing> httpService,
                                       std::shared_ptr<DateConverting> dateConverter,
                                       std::shared_ptr<Clock> clock)
    : httpService_(std::move(httpService))
    , dateConverter_(std::move(dateConverter))
    , clock_(std::move(clock)) {}

QString GoalSettingService::today() const {
    // Worked out for each request, so one made after the day changes carries the new day.
    return dateConverter_->day(clock_->utcNow());
}

Publisher<GoalResponse, NetworkingError> GoalSettingService::setGoal(const QString& goal) {
    return httpService_->authorizedRequest<GoalResponse>(Config::setGoal({today(), goal}));
}

Publisher<std::vector<GoalResponse>, NetworkingError> GoalSettingService::fetchGoals() {
    return httpService_->authorizedRequest<std::vector<GoalResponse>>(Config::fetchGoal(today()));
}

Publisher<GoalResponse, NetworkingError> GoalSettingService::updateGoal(const QString& goalId,
                                                                        const QString& goal) {
    // The tick is left unset so that an edit of the text doesn't state a completion.
    return httpService_->authorizedRequest<GoalResponse>(Config::updateGoal({goalId, std::nullopt, goal}));
}

Publisher<GoalResponse, NetworkingError> GoalSettingService::completeGoal(const QString& goalId,
                                                                          bool isCompleted) {
    // Here only the tick is given, and false takes it back.
    return httpService_->authorizedRequest<GoalResponse>(
        Config::updateGoal({goalId, isCompleted, std::nullopt}));
}

} // namespace kavri
