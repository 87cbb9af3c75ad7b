#pragma once

// The back-end's data, in memory: one realistic user, the sign-in links and token pairs it
// issued, and the published version file. Every member locks, so handlers on the server's
// threads and the test thread may call them at once.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace kavri::backend {

struct TokenPair {
    std::string accessToken;
    std::string refreshToken;
};

class BackendState {
public:
    BackendState();

    // Sign-in: a one-time token for a known address (compared without letter case); nothing
    // for an unknown one.
    std::optional<std::string> createSignInToken(const std::string& email);
    std::optional<TokenPair> redeemSignInToken(const std::string& token);
    std::optional<std::string> lastSignInToken() const;

    // A new access token for a valid refresh token.
    std::optional<std::string> refreshAccessToken(const std::string& refreshToken);
    // The user of a valid access token.
    std::optional<std::string> userForAccessToken(const std::string& accessToken) const;
    void revokeRefreshToken(const std::string& refreshToken);
    void revokeAllSessions(const std::string& userId);
    // Issues a pair without the e-mail round trip (tests, scripts).
    TokenPair signIn();
    // Every access token issued so far stops working; refresh tokens stay valid.
    void expireAccessTokens();
    // Every refresh token stops working (and with them their access tokens).
    void revokeAllRefreshTokens();
    int refreshCount() const;

    QString userId() const;
    QString email() const;
    QJsonObject profile() const;
    // A profile variant: stores a setting as given, also a value the back-end would refuse (a
    // meeting-reminder lead time outside 5, 60, 180, 300, as older profiles carry).
    void overrideSetting(const QString& key, const QJsonValue& value);
    // Merges one settings key; returns an error text for a body the back-end refuses.
    std::optional<std::string> updateSetting(const QString& key, const QJsonValue& value);
    // The profile's "slackIntegration".
    void setSlackIntegration(bool integrated);
    // Replaces the user's calendar accounts (tests that need a larger profile).
    void setCalendarAccounts(const QJsonArray& accounts);
    // A focus session that runs since `startTime` (the back-end's date-time text), reported as
    // the profile's "focusMode" until it is ended; returns the session.
    QJsonObject startFocusSession(const QString& startTime, qint64 durationInSeconds,
                                  const QString& goal = QString());
    void endFocusSession();
    // The running session ("focusMode"), and its replacement as the focus endpoints change it.
    std::optional<QJsonObject> focusSession() const;
    void setFocusSession(const QJsonObject& session);
    // Addresses invited so far.
    std::set<QString> invitations() const;
    // False when the address already has an account.
    bool invite(const QString& email);
    QString referralCode() const;
    void registerPushToken(const QString& token);
    std::optional<QString> pushToken() const;

    QJsonObject appVersion() const;
    void setAppVersion(const QJsonObject& version);

    // The back-end's clock, which stamps the focus sessions it starts and ends and the Date of
    // its answers: the real time moved by `offset` (negative: behind, as when a client machine's
    // clock is ahead).
    QDateTime now() const;
    void setClockOffset(std::chrono::seconds offset);
    // In place of the real time, a clock of the caller's (a test's, which runs faster than the real
    // time): called from the server's thread, so it must be safe to call from any thread.
    void followClock(std::function<QDateTime()> now);

private:
    std::string issue(const char* prefix);

    mutable std::mutex mutex_;
    QJsonObject user_;
    QJsonObject appVersion_;
    std::map<std::string, std::string> signInTokens_; // token -> user id
    std::optional<std::string> lastSignInToken_;
    std::map<std::string, std::string> accessTokens_;  // token -> refresh token it came from
    std::map<std::string, std::string> refreshTokens_; // token -> user id
    std::set<QString> invitations_;
    std::optional<QString> pushToken_;
    int refreshCount_ = 0;
    std::uint64_t counter_ = 0;
    std::chrono::seconds clockOffset_{0};
    std::function<QDateTime()> clock_;
};

} // namespace kavri::backend
