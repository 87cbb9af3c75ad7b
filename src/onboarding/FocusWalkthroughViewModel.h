#pragma once

#include "account/SlackServicing.h"
#include "account/UserProfileManagement.h"
#include "api/TokenStoring.h"
#include "core/UrlOpening.h"

#include <QObject>

#include <functional>
#include <memory>

namespace kavri {

// The focus page's chat-workspace row: whether the workspace is connected (as the current
// profile says), connecting it in the chosen browser and disconnecting it at the back-end.
class FocusWalkthroughViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool slackIntegrated READ slackIntegrated NOTIFY slackIntegratedChanged)
public:
    struct Dependencies {
        std::shared_ptr<TokenStoring> tokenStorage;
        std::shared_ptr<SlackServicing> slackService;
        std::shared_ptr<UserProfileManagement> userService;
        std::shared_ptr<UrlOpening> urlOpener;
    };

    explicit FocusWalkthroughViewModel(Dependencies dependencies, QObject* parent = nullptr);

    bool slackIntegrated() const { return slackIntegrated_; }

    void connectSlack();
    void disconnectSlack();

Q_SIGNALS:
    void slackIntegratedChanged();

private:
    Dependencies d_;
    bool slackIntegrated_ = false;
    CancellableSet cancellables_;
};

} // namespace kavri
