#include "account/AccountRegistrations.h"

#include "account/MetaService.h"
#include "account/SlackService.h"
#include "account/UserPreferenceObserver.h"
#include "account/UserProfilePreference.h"
#include "account/UserService.h"
#include "core/Analytics.h"
#include "platform/Container.h"

namespace kavri {

namespace {

// Looks the type up when the service first needs it; nothing while it has no registration.
template <class T> UserService::Provider<T> providerOf(Container& container) {
    return [&container]() -> std::shared_ptr<T> {
        return container.isRegistered<T>() ? container.resolve<T>() : nullptr;
    };
}

// The e-mail of the stored profile, with the stored text it was read from.
struct DecodedEmail {
    std::optional<QVariant> from;
    std::optional<QString> email;
};

std::shared_ptr<Clock> clockFrom(Container& container) {
    if (container.isRegistered<Clock>())
        return container.resolve<Clock>();
    return std::make_shared<SystemClock>();
}

} // namespace

void registerAccount(Container& container) {
    container
        .add<UserService>([](Container& c) {
            return std::make_shared<UserService>(c.resolve<HTTPServicing>(), c.resolve<TokenStoring>(),
                                                 clockFrom(c), providerOf<FocusSessionRegistering>(c),
                                                 providerOf<NonFatalErrorLogging>(c));
        })
        .as<UserProfileManagement>()
        .as<UserServiceHTTPHandling>()
        .as<UserServicing>()
        .lifetime(Lifetime::shared);
    container
        .add<MetaService>([](Container& c) {
            return std::make_shared<MetaService>(c.resolve<HTTPServicing>(), c.resolve<TokenStoring>());
        })
        .as<MetaServicing>()
        .lifetime(Lifetime::perResolution);
    container
        .add<SlackService>(
            [](Container& c) { return std::make_shared<SlackService>(c.resolve<HTTPServicing>()); })
        .as<SlackServicing>()
        .lifetime(Lifetime::perResolution);
    container
        .add<UserPreferenceObserver>([](Container& c) {
            return std::make_shared<UserPreferenceObserver>(c.resolve<UserProfileManagement>());
        })
        .as<UserPreferenceObserving>()
        .lifetime(Lifetime::shared);

    // The stored profile is what the user service's current profile mirrors; reading it here
    // needs no service alive. Every analytics event asks (two for each opening of the menu): the
    // profile is decoded again only when its stored text is no longer the one last decoded.
    setUserEmailProvider([decoded = std::make_shared<DecodedEmail>()]() -> std::optional<QString> {
        const QVariant stored = Preferences::store().value(PreferenceKeys::userProfile.name());
        if (decoded->from != stored) {
            const auto profile = Preferences::get(PreferenceKeys::userProfile);
            decoded->email = profile ? std::optional<QString>(profile->email) : std::nullopt;
            decoded->from = stored;
        }
        return decoded->email;
    });
}

} // namespace kavri
