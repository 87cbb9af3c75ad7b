#include "focus/FocusService.h"

#include "account/UserProfile.h"
#include "account/UserProfilePreference.h"
#include "account/UserServiceConfig.h"
#include "core/Iso8601.h"
#include "core/PreferenceKeys.h"
#include "platform/Json.h"
#include "platform/Preferences.h"

namespace kavri {

QJsonValue toJson(const FocusStartRequest& value) {
    QJsonObject o;
    json::write(o, "goal", value.goal);
    json::write(o, "durationInSeconds", value.durationInSeconds);
    if (value.slack)
        o.insert("slack", toJson(*value.slack));
    return o;
}

bool fromJson(const QJsonValue& json, FocusStartRequest& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "goal", out.goal) &&
           json::read(o, "durationInSeconds", out.durationInSeconds) && json::read(o, "slack", out.slack);
}

QJsonValue toJson(const FocusUpdateRequest& value) {
    QJsonObject o;
    json::write(o, "goal", value.goal);
    json::write(o, "extensionInSeconds", value.extensionInSeconds);
    if (value.slack)
        o.insert("slack", toJson(*value.slack));
    return o;
}

bool fromJson(const QJsonValue& json, FocusUpdateRequest& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "goal", out.goal) &&
           json::read(o, "extensionInSeconds", out.extensionInSeconds) && json::read(o, "slack", out.slack);
}

namespace {

using Started = Publisher<StartReadBack, NetworkingError>;

// A session begun up to this long before the start left is still taken as the start's: another
// start would leave a second blocker in the calendar. It also covers a back-end whose clock is
// behind this machine's when no answer told its time.
constexpr qint64 clockLeewaySeconds = 60;

// What the session a read of the profile names tells of a start that left before the read.
enum class Finding {
    thisStart,
    // None runs, or the one the start was to replace, or one begun before the start left: the start
    // would have replaced it.
    neverArrived,
    // Another session begun since the start left, not its own: another device's start overtook it.
    overtaken,
};

struct Found {
    std::optional<ProfileActiveFocusSession> session;
    Finding finding = Finding::neverArrived;
};

// `sentAt` is on the back-end's clock, which stamps the sessions' starts.
Finding findingOf(const std::optional<ProfileActiveFocusSession>& session, const FocusStartRequest& request,
                  const FocusStartOrigin& origin, const QDateTime& sentAt) {
    if (!session || origin.knownSessionIds.contains(session->id))
        return Finding::neverArrived;
    const auto started = iso8601::parse(session->startTime);
    if (started && sentAt.isValid() && *started < sentAt.addSecs(-clockLeewaySeconds))
        return Finding::neverArrived;
    const bool asAsked = session->durationInSeconds == request.durationInSeconds &&
                         (!request.goal || session->goal.value_or(QString()) == *request.goal);
    return asAsked ? Finding::thisStart : Finding::overtaken;
}

// When the start left, on the back-end's clock: from the elapsed time it left at, which no step of
// this machine's clock moves; a start kept over a restart has only its wall stamp. Read while the
// answer that told the back-end's Date is handed on.
QDateTime sentOnBackendClock(const BackendClockOffset* backendClock, const FocusStartOrigin& origin) {
    std::optional<QDateTime> there;
    if (backendClock)
        there = origin.leftAt ? backendClock->atElapsed(*origin.leftAt)
                              : backendClock->onBackendClock(origin.sentAt);
    return there.value_or(origin.sentAt);
}

Publisher<Found, NetworkingError>
readStartedSession(const std::shared_ptr<HTTPServicing>& http,
                   const std::shared_ptr<const BackendClockOffset>& backendClock,
                   const FocusStartRequest& request, const FocusStartOrigin& origin) {
    return http->authorizedRequest<UserProfile>(UserServiceConfig::profile())
        .map([backendClock, request, origin](const UserProfile& profile) {
            const QDateTime sentAt = sentOnBackendClock(backendClock.get(), origin);
            return Found{profile.focusMode, findingOf(profile.focusMode, request, origin, sentAt)};
        });
}

Started checkedStart(const std::shared_ptr<HTTPServicing>& http,
                     const std::shared_ptr<const BackendClockOffset>& backendClock,
                     const FocusStartRequest& request, const FocusStartOrigin& origin, bool mayResend) {
    return http->authorizedRequest<ProfileActiveFocusSession>(FocusService::Config::start(request))
        .map([](const ProfileActiveFocusSession& session) {
            return StartReadBack{session, true};
        })
        .catchError([http, backendClock, request, origin, mayResend](const NetworkingError& lost) -> Started {
            if (!answerMayBeLost(lost))
                return fail<StartReadBack, NetworkingError>(lost);
            // A read that fails tells nothing new: the start stays failed.
            return readStartedSession(http, backendClock, request, origin)
                .catchError([lost](const NetworkingError&) { return fail<Found, NetworkingError>(lost); })
                .flatMap(
                    [http, backendClock, request, origin, mayResend, lost](const Found& read) -> Started {
                        switch (read.finding) {
                        case Finding::thisStart:
                            return just<StartReadBack, NetworkingError>(StartReadBack{read.session, true});
                        case Finding::overtaken:
                            return just<StartReadBack, NetworkingError>(StartReadBack{read.session, false});
                        case Finding::neverArrived:
                            break;
                        }
                        if (!mayResend)
                            return fail<StartReadBack, NetworkingError>(lost);
                        return checkedStart(http, backendClock, request, origin, false);
                    });
        });
}

} // namespace

FocusService::Config FocusService::Config::start(const FocusStartRequest& request) {
    return {Case::start, toJson(request).toObject()};
}

FocusService::Config FocusService::Config::update(const FocusUpdateRequest& request) {
    return {Case::update, toJson(request).toObject()};
}

FocusService::Config FocusService::Config::end() {
    return {Case::end, {}};
}

std::optional<QString> FocusService::Config::path() const {
    switch (case_) {
    case Case::start:
        return QStringLiteral("focus/start");
    case Case::update:
        return QStringLiteral("focus/update");
    case Case::end:
        return QStringLiteral("focus/end");
    }
    return std::nullopt;
}

Repetition FocusService::Config::repetition() const {
    switch (case_) {
    // Each start also writes a blocker event into the user's calendar: a second start would leave
    // a second one. Sent once; a lost answer is checked by reading the profile.
    case Case::start:
        return Repetition::once;
    // A skipped break shortens the session by the seconds sent: twice would shorten it twice.
    case Case::update:
        return Repetition::once;
    case Case::end:
        return Repetition::sameEffect;
    }
    return Repetition::once;
}

FocusService::FocusService(std::shared_ptr<HTTPServicing> httpService,
                           std::shared_ptr<const BackendClockOffset> backendClock)
    : httpService_(std::move(httpService))
    , backendClock_(std::move(backendClock)) {}

Publisher<StartReadBack, NetworkingError> FocusService::startFocus(const FocusStartRequest& request,
                                                                   const FocusStartOrigin& origin) {
    return checkedStart(httpService_, backendClock_, request, origin, true);
}

Publisher<StartReadBack, NetworkingError> FocusService::readBackStart(const FocusStartRequest& request,
                                                                      const FocusStartOrigin& origin) {
    return readStartedSession(httpService_, backendClock_, request, origin).map([](const Found& read) {
        return StartReadBack{read.session, read.finding == Finding::thisStart};
    });
}

Publisher<ProfileActiveFocusSession, NetworkingError>
FocusService::updateFocus(const FocusUpdateRequest& request) {
    return httpService_->authorizedRequest<ProfileActiveFocusSession>(Config::update(request));
}

Publisher<EmptyResponse, NetworkingError> FocusService::endFocus() {
    return httpService_->authorizedRequest<EmptyResponse>(Config::end());
}

FocusModeSlackStatusSettings focusChatStatus(const std::optional<QString>& goal,
                                             const QString& webSiteDomain) {
    const auto profile = Preferences::get(PreferenceKeys::userProfile);
    const auto& settings = profile ? profile->settings : std::nullopt;
    FocusModeSlackStatusSettings slack;
    slack.snoozeNotifications = settings && settings->slack_pauseNotificationsInFocus
                                    ? *settings->slack_pauseNotificationsInFocus
                                    : true;
    const bool shareGoal = settings && settings->slack_shareFocusGoalInStatus.value_or(false);
    const QString via = QStringLiteral(" (via ") + webSiteDomain + QLatin1Char(')');
    slack.status = goal && !goal->isEmpty() && shareGoal ? QStringLiteral("Focusing on: ") + *goal + via
                                                         : QStringLiteral("in focus mode") + via;
    slack.emoji = QStringLiteral(":umbrella:");
    return slack;
}

} // namespace kavri
