#pragma once

#include "core/contracts/FeatureSetupObserving.h"
#include "platform/Reactive.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace kavri {

class AppUpdateHandling;
class Clock;
class FocusDNDHandling;
class SettingsWindowRouting;
class TokenStoring;
class UrlOpening;

// One set-up card: its texts, its action and its dismissal. Acting or dismissing moves
// "featureSetup", the moment the cards come back, one day, a week or thirty days ahead by how
// often they were dismissed before ("featureSetupPostponedCount").
class FeatureSetupViewModel final : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        std::function<std::shared_ptr<FocusDNDHandling>()> dndHelper;
        std::shared_ptr<AppUpdateHandling> updateHandler;
        std::shared_ptr<TokenStoring> tokenStorage;
        std::shared_ptr<SettingsWindowRouting> settingsRouter;
        std::shared_ptr<UrlOpening> urlOpener;
        std::shared_ptr<Clock> clock;
    };

    // The action postpones after this long, so the card is seen to react first.
    static constexpr std::chrono::milliseconds postponeDelay{2000};

    FeatureSetupViewModel(Feature feature, Dependencies dependencies, QObject* parent = nullptr);
    ~FeatureSetupViewModel() override;

    Feature feature() const { return feature_; }
    const QString& description() const { return description_; }
    const QString& actionButtonTitle() const { return actionButtonTitle_; }

    void performAction();
    void dismiss();

    void installDNDShortcut();
    void connectSlack();
    void postpone();

private:
    Feature feature_;
    Dependencies d_;
    QString description_;
    QString actionButtonTitle_;
    AnyCancellable delayedPostpone_;
};

} // namespace kavri
