// The action card model's profile flags, from the local back-end's profile.

#include "MenuBackendFixture.h"
#include "menu/day/action/ActionWrapperViewModel.h"

#include <QJsonArray>
#include <QSignalSpy>

using namespace kavri;
using namespace kavri::test;

namespace {

class ActionCardProfileTest : public MenuBackendTest {
protected:
    // Changes made in the back-end's state reach the model through a fetch by the shared users
    // object, so each change needs this call. A failed assertion here leaves this helper but not
    // the calling test.
    void refetch() {
        const auto fetched = await(users->fetchProfile("a test"));
        ASSERT_EQ(fetched.values.size(), 1u);
        ASSERT_TRUE(fetched.values[0].isSuccess());
    }
    QJsonObject account(const char* id, bool subscribed) {
        return {{"provider", "GOOGLE"},
                {"providerAccountId", QString(id) + "@example.com"},
                {"kavriCalendarAccountId", id},
                {"hasSubscribedCalendar", subscribed}};
    }

    ActionWorld w;
};

} // namespace

TEST_F(ActionCardProfileTest, TheFlagsFollowSignInAndProfileChanges) {
    // Built before signing in, so the flags must start false and follow later profiles.
    ActionWrapperViewModel model(w.observer, std::make_shared<FakeEventsRepresentation>(), users);
    EXPECT_FALSE(model.accountIntegrated());
    EXPECT_FALSE(model.hasSubscribedCalendar());

    signIn();
    refetch();
    EXPECT_TRUE(model.accountIntegrated());
    EXPECT_TRUE(model.hasSubscribedCalendar());

    // The spies are created after the first fetch, so they count later changes and not the initial
    // rise to true.
    QSignalSpy integrated(&model, &ActionWrapperViewModel::accountIntegratedChanged);
    QSignalSpy subscribed(&model, &ActionWrapperViewModel::hasSubscribedCalendarChanged);
    // The account stays but loses its subscription, so just one of the two flags changes.
    backend.state().setCalendarAccounts({account("ca-1", false)});
    refetch();
    EXPECT_TRUE(model.accountIntegrated());
    EXPECT_FALSE(model.hasSubscribedCalendar());
    EXPECT_EQ(integrated.count(), 0) << "unchanged flags are not announced";
    EXPECT_EQ(subscribed.count(), 1);

    // Removing the last account clears the first flag; the subscription flag was already false, so
    // its count stays at 1.
    backend.state().setCalendarAccounts({});
    refetch();
    EXPECT_FALSE(model.accountIntegrated());
    EXPECT_EQ(subscribed.count(), 1);
}
