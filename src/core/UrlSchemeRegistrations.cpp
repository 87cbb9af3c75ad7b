/*
 * Binds the URL-scheme parser and its observer to their interfaces in the container.
 */
#include "core/UrlSchemeRegistrations.h"

#include "core/UrlSchemeObserver.h"
#include "platform/Container.h"

namespace kavri {

void registerUrlScheme(Container& container) {
    container.add<URLSchemeParser>([](Container&) { return std::make_shared<URLSchemeParser>(); })
        .as<URLSchemeParsing>()
        .lifetime(Lifetime::perResolution);
    // Each observer owns its own subject, so senders and subscribers must get the same instance
    // for payloads to arrive.
    container
        .add<URLSchemeObserver>(
            [](Container& c) { return std::make_shared<URLSchemeObserver>(c.resolve<URLSchemeParsing>()); })
        .as<URLSchemeObserving>()
        .lifetime(Lifetime::shared);
}

} // namespace kavri
