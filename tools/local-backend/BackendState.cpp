/*
 * Keeps the back-end's data for a single user in memory, guarded by one mutex because requests may
 * arrive on several threads. An access token leads to the refresh token it was made from, and that
 * leads to the user, so removing a refresh token also ends the access tokens that depend on it.
 * Settings, calendar accounts, the chat flag and the focus session are stored inside the user's
 * JSON, and the profile therefore shows changes to them at once. Values are handed out as copies.
 */
#include "local-backend/BackendState.h"

#include "local-backend/SeedData.h"

#include <QDateTime>

#include <random>

namespace kavri::backend {

namespace {

const std::set<QString> kEventStatuses{"PAST", "TOMORROW", "DECLINED", "PENDING", "NO_ATTENDEES", "ALL_DAY"};
const std::set<int> kLeadTimes{5, 60, 180, 300};

// Returns the reason for a refusal, or nothing when the value is accepted. It reads no member,
// which lets updateSetting call it before taking the lock.
std::optional<std::string> checkSetting(const QString& key, const QJsonValue& value) {
    if (key == QLatin1String("focusEventCalendar")) {
        const auto id = value.toObject().value("kavriCalendarSubscriptionId");
        // The empty identifier is how the picker clears the choice.
        if (!value.isObject() || !id.isString())
            return "focusEventCalendar needs a kavriCalendarSubscriptionId";
        return std::nullopt;
    }
    if (key == QLatin1String("slack_pauseNotificationsInFocus") ||
        key == QLatin1String("slack_shareFocusGoalInStatus")) {
        if (!value.isBool())
            return key.toStdString() + " must be a boolean";
        return std::nullopt;
    }
    if (key == QLatin1String("meetings_showEvents")) {
        if (!value.isArray())
            return "meetings_showEvents must be an array";
        // An empty array passes, which leaves no event status selected; repeated statuses pass
        // too.
        for (const auto& status : value.toArray())
            if (!status.isString() || !kEventStatuses.count(status.toString()))
                return "meetings_showEvents holds an unknown event status";
        return std::nullopt;
    }
    if (key == QLatin1String("meetings_sendNotificationBeforeMeetingInSec")) {
        // toInt(-1) gives -1 for a number that is not whole, so 60.5 is refused while 60 passes.
        // The string "60" already fails isDouble.
        if (!value.isDouble() || !kLeadTimes.count(value.toInt(-1)) || value.toDouble() != value.toInt())
            return "meetings_sendNotificationBeforeMeetingInSec must be 5, 60, 180 or 300";
        return std::nullopt;
    }
    // Refusing unknown keys keeps a misspelled name from being added to the settings.
    return "unknown setting " + key.toStdString();
}

} // namespace

BackendState::BackendState()
    : user_(seedUser())
    , appVersion_(seedAppVersion()) {}

// Joins the prefix, 32 random hex digits and a counter, which keeps tokens distinct even if the
// random part repeats. The generator is per thread but counter_ is shared, so callers must hold
// mutex_. The digits need at most 16 + 16 + 20 = 52 of the 64 bytes, leaving 11 for the prefix and
// one for the terminator.
std::string BackendState::issue(const char* prefix) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char text[64];
    std::snprintf(text, sizeof text, "%s%016llx%016llx%llu", prefix,
                  static_cast<unsigned long long>(random()), static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(++counter_));
    return text;
}

std::optional<std::string> BackendState::createSignInToken(const std::string& email) {
    std::lock_guard lock(mutex_);
    if (QString::fromStdString(email).compare(user_.value("email").toString(), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const auto token = issue("sl_");
    // Each token gets its own entry, so asking for a second link leaves the first one usable.
    signInTokens_[token] = user_.value("id").toString().toStdString();
    lastSignInToken_ = token;
    return token;
}

std::optional<TokenPair> BackendState::redeemSignInToken(const std::string& token) {
    std::lock_guard lock(mutex_);
    const auto it = signInTokens_.find(token);
    if (it == signInTokens_.end())
        return std::nullopt;
    // The user is copied out before the erase, which invalidates the iterator. The erase is what
    // makes a sign-in token work once.
    const auto userId = it->second;
    signInTokens_.erase(it);
    TokenPair pair{issue("at_"), issue("rt_")};
    refreshTokens_[pair.refreshToken] = userId;
    // Points to the refresh token instead of the user, so that revoking the refresh token reaches
    // this access token too.
    accessTokens_[pair.accessToken] = pair.refreshToken;
    return pair;
}

std::optional<std::string> BackendState::lastSignInToken() const {
    std::lock_guard lock(mutex_);
    return lastSignInToken_;
}

// Gives the same kind of session as redeeming a link, without needing a sign-in token.
TokenPair BackendState::signIn() {
    std::lock_guard lock(mutex_);
    TokenPair pair{issue("at_"), issue("rt_")};
    refreshTokens_[pair.refreshToken] = user_.value("id").toString().toStdString();
    accessTokens_[pair.accessToken] = pair.refreshToken;
    return pair;
}

std::optional<std::string> BackendState::refreshAccessToken(const std::string& refreshToken) {
    std::lock_guard lock(mutex_);
    // Counted before the token is looked up, so refused attempts are included.
    ++refreshCount_;
    if (!refreshTokens_.count(refreshToken))
        return std::nullopt;
    const auto token = issue("at_");
    // Earlier access tokens from the same refresh token remain valid beside the new one.
    accessTokens_[token] = refreshToken;
    return token;
}

std::optional<std::string> BackendState::userForAccessToken(const std::string& accessToken) const {
    std::lock_guard lock(mutex_);
    const auto access = accessTokens_.find(accessToken);
    if (access == accessTokens_.end())
        return std::nullopt;
    // An access token may still be in its map after its refresh token was revoked; this second
    // lookup is what refuses it.
    const auto refresh = refreshTokens_.find(access->second);
    if (refresh == refreshTokens_.end())
        return std::nullopt;
    return refresh->second;
}

void BackendState::revokeRefreshToken(const std::string& refreshToken) {
    std::lock_guard lock(mutex_);
    refreshTokens_.erase(refreshToken);
}

void BackendState::revokeAllSessions(const std::string& userId) {
    std::lock_guard lock(mutex_);
    std::erase_if(refreshTokens_, [&](const auto& entry) { return entry.second == userId; });
}

// Leaves the refresh tokens in place, so a client gets 401 on its next call but can obtain a new
// access token.
void BackendState::expireAccessTokens() {
    std::lock_guard lock(mutex_);
    accessTokens_.clear();
}

// Ends every session completely: refreshing fails, and existing access tokens no longer lead to a
// user.
void BackendState::revokeAllRefreshTokens() {
    std::lock_guard lock(mutex_);
    refreshTokens_.clear();
}

int BackendState::refreshCount() const {
    std::lock_guard lock(mutex_);
    return refreshCount_;
}

QString BackendState::userId() const {
    std::lock_guard lock(mutex_);
    return user_.value("id").toString();
}

QString BackendState::email() const {
    std::lock_guard lock(mutex_);
    return user_.value("email").toString();
}

QJsonObject BackendState::profile() const {
    std::lock_guard lock(mutex_);
    return user_;
}

std::optional<std::string> BackendState::updateSetting(const QString& key, const QJsonValue& value) {
    if (auto refused = checkSetting(key, value))
        return refused;
    std::lock_guard lock(mutex_);
    // value() and toObject() give a copy, so the changed settings have to be inserted back into
    // user_ to take effect.
    QJsonObject settings = user_.value("settings").toObject();
    settings.insert(key, value);
    settings.insert("updatedAt", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    user_.insert("settings", settings);
    return std::nullopt;
}

// Skips checkSetting and leaves updatedAt alone, so it can store values that updateSetting
// refuses, such as a lead time of 7.
void BackendState::overrideSetting(const QString& key, const QJsonValue& value) {
    std::lock_guard lock(mutex_);
    QJsonObject settings = user_.value("settings").toObject();
    settings.insert(key, value);
    user_.insert("settings", settings);
}

void BackendState::setSlackIntegration(bool integrated) {
    std::lock_guard lock(mutex_);
    user_.insert("slackIntegration", integrated);
}

void BackendState::setCalendarAccounts(const QJsonArray& accounts) {
    std::lock_guard lock(mutex_);
    user_.insert("calendarAccounts", accounts);
}

QJsonObject BackendState::startFocusSession(const QString& startTime, qint64 durationInSeconds,
                                            const QString& goal) {
    std::lock_guard lock(mutex_);
    // Read straight from user_, since calling userId() here would lock mutex_ a second time on the
    // same thread.
    const QString userId = user_.value("id").toString();
    const QJsonObject calendar = user_.value("settings").toObject().value("focusEventCalendar").toObject();
    // If no focus calendar was chosen, its subscription id is undefined, and QJsonObject leaves
    // out a key with an undefined value.
    QJsonObject session{
        {"id", QString::fromStdString(issue("fs_"))},
        {"startTime", startTime},
        {"durationInSeconds", durationInSeconds},
        {"userId", userId},
        {"slack",
         QJsonObject{{"status", "Focusing"}, {"emoji", ":umbrella:"}, {"snoozeNotifications", true}}},
        {"calendarSettings",
         QJsonObject{{"provider", "GOOGLE"},
                     {"providerAccountId", user_.value("email").toString()},
                     {"providerCalendarId", "primary"},
                     {"kavriCalendarSubscriptionId", calendar.value("kavriCalendarSubscriptionId")}}},
        {"focusBlockerEventId", QString::fromStdString(issue("evt_"))},
    };
    if (!goal.isEmpty())
        session.insert("goal", goal);
    // Replaces a session that is already running. Being part of the user, it also shows up in
    // profile().
    user_.insert("focusMode", session);
    return session;
}

void BackendState::endFocusSession() {
    std::lock_guard lock(mutex_);
    user_.remove("focusMode");
}

std::optional<QJsonObject> BackendState::focusSession() const {
    std::lock_guard lock(mutex_);
    // Checks the type first, because toObject() would turn a missing session into an empty object
    // that looks like a real one.
    if (!user_.value("focusMode").isObject())
        return std::nullopt;
    return user_.value("focusMode").toObject();
}

void BackendState::setFocusSession(const QJsonObject& session) {
    std::lock_guard lock(mutex_);
    user_.insert("focusMode", session);
}

std::set<QString> BackendState::invitations() const {
    std::lock_guard lock(mutex_);
    return invitations_;
}

// Refuses just the account's own address, in any case. Others go into a set, so a repeat returns
// true without a second entry, though spellings that differ in case are kept apart.
bool BackendState::invite(const QString& email) {
    std::lock_guard lock(mutex_);
    if (email.compare(user_.value("email").toString(), Qt::CaseInsensitive) == 0)
        return false;
    invitations_.insert(email);
    return true;
}

QString BackendState::referralCode() const {
    std::lock_guard lock(mutex_);
    // An id shorter than eight characters is returned whole.
    return user_.value("id").toString().left(8);
}

void BackendState::registerPushToken(const QString& token) {
    std::lock_guard lock(mutex_);
    pushToken_ = token;
}

std::optional<QString> BackendState::pushToken() const {
    std::lock_guard lock(mutex_);
    return pushToken_;
}

QJsonObject BackendState::appVersion() const {
    std::lock_guard lock(mutex_);
    return appVersion_;
}

void BackendState::setAppVersion(const QJsonObject& version) {
    std::lock_guard lock(mutex_);
    appVersion_ = version;
}

QDateTime BackendState::now() const {
    std::lock_guard lock(mutex_);
    // The offset applies to either clock: 3600 turns 10:00 into 11:00, and a negative one goes
    // back. The clock function runs while mutex_ is held, so it must not call methods of this
    // object.
    return (clock_ ? clock_().toUTC() : QDateTime::currentDateTimeUtc()).addSecs(clockOffset_.count());
}

void BackendState::followClock(std::function<QDateTime()> now) {
    std::lock_guard lock(mutex_);
    // An empty function brings back the system clock.
    clock_ = std::move(now);
}

void BackendState::setClockOffset(std::chrono::seconds offset) {
    std::lock_guard lock(mutex_);
    // Replaces the previous offset: setting 60 and then 30 leaves 30, not 90.
    clockOffset_ = offset;
}

} // namespace kavri::backend
