// The set-up card with the application's own registrations, signed in against the local
// back-end on the manual clock: a due card shows the set-up view, and dismissing it puts the
// cards off, which the action card follows at once.

#include "api/ApiRegistrations.h"
#include "api/TokenStoring.h"
#include "app/AppRegistrations.h"
#include "core/PreferenceKeys.h"
#include "design/buttons/StyledButton.h"
#include "local-backend/LocalBackend.h"
#include "menu/day/action/ActionWrapperViewModel.h"
#include "menu/shell/MenuNeighbourViews.h"
#include "platform/PreferenceStore.h"
#include "settings/FeatureSetupView.h"
#include "settings/FeatureSetupViewModel.h"
#include "support/AppOnLocalBackend.h"
#include "support/Await.h"
#include "support/FakeNetworkReachability.h"
#include "support/FakeTimeZoneSource.h"
#include "support/LocalBackendApi.h"
#include "support/ManualClock.h"
#include "support/MemoryKeychain.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// Runs the set-up card through the application's own container, with the back-end, clock, keychain
// and preferences replaced by local ones. SetUp fills the preferences that decide which card is
// due, then starts the back-end and registers the app on it. The test signs in, waits for the
// action card's model to choose a feature, builds that feature's view and clicks dismiss. The
// click reaches the model through state the two share, as the test passes nothing between them.
class FeatureSetupCompositionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh store comes before the sets below, which would otherwise land in the store being
        // replaced.
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        // Only the three set-up cards are due; the invitation waits.
        Preferences::set(PreferenceKeys::featureSetup, 0.0);
        Preferences::set(PreferenceKeys::askInviteFriend, 4102444800.0);
        Preferences::set(PreferenceKeys::demoEvent, false);
        Preferences::set(PreferenceKeys::latestBuild, qint64(1000));
        ASSERT_GT(backend.start(), 0);

        registerAppOnLocalBackend(container, backend, clock, keychain, QStringLiteral("feature-setup-key"));
    }
    void TearDown() override {
        // Lets go of the model while the store it ran with is still in place.
        model.reset();
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    }

    // Declared first and so destroyed last, after the container and model that were set up on it.
    backend::LocalBackend backend;
    // After working hours: no focus suggestion comes first.
    std::shared_ptr<ManualClock> clock =
        std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(22, 30), QTimeZone::utc()));
    std::shared_ptr<MemoryKeychain> keychain = std::make_shared<MemoryKeychain>();
    Container container;
    std::shared_ptr<ActionWrapperViewModel> model;
};

} // namespace

TEST_F(FeatureSetupCompositionTest, ADueCardShowsTheSetUpViewAndDismissPutsItOff) {
    signInOnLocalBackend(container, backend);
    ASSERT_EQ(await(container.resolve<UserProfileManagement>()->fetchProfile("a test")).values.size(), 1u);
    model = container.resolve<ActionWrapperViewModel>();
    ASSERT_TRUE(waitUntil([&] {
        return model->actionViewType().kind() == ActionViewType::Case::featureSetup;
    })) << "still "
        << int(model->actionViewType().kind());
    // Copied, because the model's view type changes after the dismissal. The wait above has
    // ensured the featureSetup kind before the dereference.
    const Feature feature = *model->actionViewType().feature();
    EXPECT_NE(feature, Feature::inviteFriend);

    std::unique_ptr<QWidget> card(container.resolve<MenuNeighbourViews>()->makeFeatureSetup(feature));
    auto* view = dynamic_cast<FeatureSetupView*>(card.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->viewModel().feature(), feature);
    std::unique_ptr<QWidget> invite(
        container.resolve<MenuNeighbourViews>()->makeFeatureSetup(Feature::inviteFriend));
    EXPECT_EQ(dynamic_cast<FeatureSetupView*>(invite.get()), nullptr) << "the invitation card is not ours";

    view->dismissButton()->click();
    const double now = double(clock->now().toMSecsSinceEpoch()) / 1000.0;
    // Counted in seconds from the manual clock: 1773181800 (22:30 UTC on 10 March 2026) gives
    // 1773268200, the same time a day later.
    EXPECT_DOUBLE_EQ(Preferences::get(PreferenceKeys::featureSetup), now + 86400);
    EXPECT_EQ(Preferences::get(PreferenceKeys::featureSetupPostponedCount), 1);
    // Waits instead of checking at once, since the model may follow the preference only after
    // further events run.
    EXPECT_TRUE(
        waitUntil([&] { return model->actionViewType().kind() != ActionViewType::Case::featureSetup; }));
}
