#pragma once

#include "core/UrlOpening.h"
#include "core/UserNotificationsHandling.h"
#include "platform/ProcessLauncher.h"

#include <functional>
#include <memory>

namespace kavri {

// Finds the application through the XDG desktop entries and starts it with the URL as one
// argument. Diagnostics name the URL without its query and fragment, which may carry
// sign-in tokens.
class UrlOpener final : public UrlOpening {
public:
    using NoticeProvider = std::function<std::shared_ptr<UserNotificationsHandling>()>;
    UrlOpener(std::shared_ptr<ProcessLauncher> launcher, NoticeProvider notices);

    bool openInDefaultBrowser(const QUrl& url) override;
    void openInBrowser(const QUrl& url, const Browser& browser) override;

private:
    std::shared_ptr<ProcessLauncher> launcher_;
    NoticeProvider notices_;
};

} // namespace kavri
