#pragma once

// Connecting and disconnecting the chat workspace, the same from every page that offers it.

#include "core/Analytics.h"
#include "platform/Reactive.h"

#include <functional>

namespace kavri {

class SlackServicing;
class TokenStoring;
class UrlOpening;

// Opens the workspace's install page in the browser chosen in the preferences and logs
// "connectSlack" with `page`. The address carries the access token: it goes to the browser
// only. Nothing happens without a token.
void connectSlack(const TokenStoring* tokens, UrlOpening* opener, const AnalyticsProperties& page);

// Logs "disconnectSlack" with `page` and disconnects at the back-end; on success the stored
// profile's flag turns false and the current profile follows it. `finished` runs when the call
// ends, either way, while the returned subscription lives.
AnyCancellable disconnectSlack(SlackServicing& service, const AnalyticsProperties& page,
                               std::function<void()> finished = nullptr);

} // namespace kavri
