/*
 * Builds a container with a manual clock and an HTTP service that returns an empty publisher, lets
 * registerFocus add the focus services, then checks which lookups share one object and which do
 * not.
 */
#include "focus/FocusRegistrations.h"
#include "api/HTTPServicing.h"
#include "core/contracts/FocusDNDHandling.h"
#include "focus/FocusActionViewModel.h"
#include "platform/Container.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

using namespace kavri;

namespace {

class UnusedHTTP final : public HTTPServicing {
public:
    Publisher<std::any, NetworkingError> perform(const ConfigRequestConvertible&, TokenCheck,
                                                 BodyDecoder) override {
        return empty<std::any, NetworkingError>(false);
    }
};

TEST(FocusRegistrationsTest, OneSharedModelAnswersForTheTitleAndTheSkip) {
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    Container container([&](Container& c) {
        c.add<test::ManualClock>([](Container&) { return std::make_shared<test::ManualClock>(); })
            .as<Clock>()
            .lifetime(Lifetime::process);
        c.add<UnusedHTTP>([](Container&) { return std::make_shared<UnusedHTTP>(); })
            .as<HTTPServicing>()
            .lifetime(Lifetime::process);
        registerFocus(c, nullptr);
    });
    const auto title = container.resolve<FocusStatusBarTitling>();
    const auto skip = container.resolve<FocusBreakSkipping>();
    // The two interfaces may sit at different addresses inside one object, so both pointers are
    // cast to the model before they are compared.
    EXPECT_EQ(dynamic_cast<FocusActionViewModel*>(title.get()),
              dynamic_cast<FocusActionViewModel*>(skip.get()));
    EXPECT_EQ(container.resolve<FocusSessionRegistering>(), container.resolve<FocusSessionRegistering>());
    // Unlike the session registering above, each lookup here gives a new object.
    EXPECT_NE(container.resolve<FocusDNDHandling>(), container.resolve<FocusDNDHandling>());
    // No session was started, so the title is empty.
    EXPECT_EQ(title->statusBarTitle(20), "");
}

} // namespace
