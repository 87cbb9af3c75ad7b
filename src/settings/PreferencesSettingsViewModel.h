/*
 * Exposes stored preferences as Qt properties and passes the page's actions to the objects in
 * Dependencies. Getters return cached members, which the constructor fills and the setters or the
 * version subscription then keep current. Sign-out progress is published in the same way, as a
 * property with a change signal but no public setter.
 */
#pragma once

// The preferences page's state: three switches kept in their preferences, the theme, the
// version text, the working-hours link and the two ways of signing out.

#include "core/Constants.h"
#include "platform/Reactive.h"

#include <QObject>

#include <memory>

namespace kavri {

class ActivationPolicySetting;
class AppUpdateHandling;
class MetaServicing;
class SigningOut;
class TokenStoring;
class UrlOpening;

class PreferencesSettingsViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool openWhenComputerWakesUp READ openWhenComputerWakesUp WRITE setOpenWhenComputerWakesUp
                   NOTIFY openWhenComputerWakesUpChanged)
    Q_PROPERTY(
        bool showKavriInDock READ showKavriInDock WRITE setShowKavriInDock NOTIFY showKavriInDockChanged)
    Q_PROPERTY(bool automaticallyUpdate READ automaticallyUpdate WRITE setAutomaticallyUpdate NOTIFY
                   automaticallyUpdateChanged)
    Q_PROPERTY(QString appVersion READ appVersion NOTIFY appVersionChanged)
    Q_PROPERTY(bool requestInProgress READ requestInProgress NOTIFY requestInProgressChanged)
public:
    // Moved into d_ by the constructor. updateHandler, metaService, tokenStorage and signOut are
    // dereferenced directly, so they must not be null when the methods using them are called.
    struct Dependencies {
        std::shared_ptr<AppUpdateHandling> updateHandler;
        std::shared_ptr<MetaServicing> metaService;
        std::shared_ptr<TokenStoring> tokenStorage;
        std::shared_ptr<SigningOut> signOut;
        std::shared_ptr<UrlOpening> urlOpener;
        // Absent: the taskbar switch only stores its choice.
        std::shared_ptr<ActivationPolicySetting> activationPolicy;
    };
    explicit PreferencesSettingsViewModel(Dependencies dependencies, QObject* parent = nullptr);
    ~PreferencesSettingsViewModel() override;

    bool openWhenComputerWakesUp() const { return openWhenComputerWakesUp_; }
    bool showKavriInDock() const { return showKavriInDock_; }
    bool automaticallyUpdate() const { return automaticallyUpdate_; }
    QString appVersion() const { return appVersion_; }
    bool requestInProgress() const { return requestInProgress_; }
    AppUpdateHandling& updateHandler() const { return *d_.updateHandler; }

    // Each stores, applies and logs only when the value differs from the stored one.
    void setOpenWhenComputerWakesUp(bool value);
    void setShowKavriInDock(bool value);
    void setAutomaticallyUpdate(bool value);

    // Has no matching property or signal here, so a view has to follow the stored preference to
    // learn the selected theme.
    void selectTheme(AppearanceScheme scheme);
    void openWorkingHoursOnWeb();
    void logout();
    void logoutFromAllSessions();

Q_SIGNALS:
    void openWhenComputerWakesUpChanged(bool value);
    void showKavriInDockChanged(bool value);
    void automaticallyUpdateChanged(bool value);
    void appVersionChanged(const QString& value);
    void requestInProgressChanged(bool value);

private:
    void setRequestInProgress(bool value);
    // Builds the completion callback that both sign-outs hand to signOut.
    std::function<void()> requestFinished();

    Dependencies d_;
    // The value last shown by the switch; it can differ from the preference if that is written
    // elsewhere.
    bool openWhenComputerWakesUp_;
    bool showKavriInDock_;
    bool automaticallyUpdate_;
    QString appVersion_;
    // One flag for both sign-outs, so a running one blocks the other until its callback arrives.
    bool requestInProgress_ = false;
    // Declared last and therefore destroyed first, before the members that the version callback
    // reads.
    CancellableSet cancellables_;
};

} // namespace kavri
