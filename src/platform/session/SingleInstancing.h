#pragma once

#include "platform/Reactive.h"

#include <QUrl>

namespace kavri {

// The application was started again, without a URL, while it was running.
struct LaunchedAgain {};

// What later launches of the application hand to the running one. Both publishers deliver on
// the main thread; what arrived before anyone subscribed goes to the first subscriber.
class SingleInstancing {
public:
    virtual ~SingleInstancing() = default;
    // Each URL a later launch was asked to open (the desktop opening a link of our scheme).
    virtual Publisher<QUrl> urlOpenedPublisher() const = 0;
    // Each later launch without a URL: the user asked for the application again.
    virtual Publisher<LaunchedAgain> launchedAgainPublisher() const = 0;
};

} // namespace kavri
