/*
 * Lets a test play a later launch: openUrl() and launchAgain() each send through their own subject
 * to whoever has subscribed to the matching publisher by then.
 */
#pragma once

#include "platform/session/SingleInstancing.h"

namespace kavri::test {

// Later launches on demand.
class FakeSingleInstance final : public SingleInstancing {
public:
    Publisher<QUrl> urlOpenedPublisher() const override { return urlOpened_.publisher(); }
    Publisher<LaunchedAgain> launchedAgainPublisher() const override { return launchedAgain_.publisher(); }

    void openUrl(const QUrl& url) const { urlOpened_.send(url); }
    void launchAgain() const { launchedAgain_.send({}); }

private:
    PassthroughSubject<QUrl> urlOpened_;
    PassthroughSubject<LaunchedAgain> launchedAgain_;
};

} // namespace kavri::test
