#pragma once

// The chat-workspace page's state: whether the workspace is connected, the two focus options
// of the server-side settings, and the page's actions (connect in the browser, disconnect, the
// web app's chat-workspace settings).

#include "platform/Reactive.h"

#include <QObject>

#include <memory>
#include <optional>

namespace kavri {

class MetaServicing;
class SettingsUpdateSending;
class SlackServicing;
class TokenStoring;
class UrlOpening;
class UserServicing;

class SlackSettingsViewModel final : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        std::shared_ptr<UserServicing> userService;
        std::shared_ptr<TokenStoring> tokenStorage;
        std::shared_ptr<SlackServicing> slackService;
        std::shared_ptr<MetaServicing> metaService;
        std::shared_ptr<UrlOpening> urlOpener;
        // The process's sender of server-side setting changes.
        std::shared_ptr<SettingsUpdateSending> updates;
    };

    explicit SlackSettingsViewModel(Dependencies dependencies, QObject* parent = nullptr);

    bool requestInProgress() const { return requestInProgress_; }
    bool slackIntegrated() const { return slackIntegrated_; }
    bool showAdvanceSettings() const { return showAdvanceSettings_; }
    bool slackPauseNotifications() const { return slackPauseNotifications_; }
    bool shareFocusGoalOnSlack() const { return shareFocusGoalOnSlack_; }
    // Set when an option did not save (it went back to the back-end's), until the next change.
    QString saveError() const { return saveError_; }

    // The user's choices: a real change is sent to the back-end and logged.
    void setSlackPauseNotifications(bool value);
    void setShareFocusGoalOnSlack(bool value);

    // Opens the install page in the browser chosen in the preferences; nothing without a token.
    void connectSlack();
    void disconnectSlack();
    // Opens the web app's chat-workspace settings through a signed link in the default browser.
    void openSlackSettingsOnWeb();

Q_SIGNALS:
    // Any published value changed.
    void changed();

private:
    void followProfile();
    void followFailures();
    void setPublished(bool& field, bool value);

    Dependencies d_;
    bool requestInProgress_ = false;
    bool slackIntegrated_ = false;
    bool showAdvanceSettings_ = false;
    bool slackPauseNotifications_ = true;
    bool shareFocusGoalOnSlack_ = true;
    QString saveError_;
    CancellableSet cancellables_;
};

} // namespace kavri
