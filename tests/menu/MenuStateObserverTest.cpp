/*
 * Opens identifiers on the observer's detail pipeline, calls refresh and moves a manual clock,
 * then compares what the pipeline sent with the expected sequence. The fixture subscribes before
 * the test body runs, so the one-second gap between the empty identifier and the returning one is
 * measured without real waiting.
 */
#include "menu/MenuStateObserver.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

using Sent = std::vector<std::optional<QString>>;

class MenuStateObserverTest : public ::testing::Test {
protected:
    MenuStateObserverTest() {
        subscription = observer->eventDetailIDPipeline().sink([this](const auto& id) { sent.push_back(id); });
        // Drops whatever arrived during subscription, so sent starts empty for the test body.
        sent.clear();
    }
    void open(const std::optional<QString>& id) { observer->eventDetailIDPipeline().send(id); }

    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    std::shared_ptr<MenuStateObserver> observer = std::make_shared<MenuStateObserver>(clock);
    Sent sent;
    // Declared after sent, so it is destroyed before the vector its sink writes to.
    AnyCancellable subscription;
};

TEST_F(MenuStateObserverTest, WithoutAnOpenDetailRefreshSendsNothing) {
    observer->refresh();
    open(QString());
    observer->refresh();
    clock->advance(2s);
    EXPECT_EQ(sent, Sent{QString()});
}

TEST_F(MenuStateObserverTest, RefreshSendsAnEmptyIdentifierThenTheSameOneASecondLater) {
    open("item-1");
    observer->refresh();
    EXPECT_EQ(sent, (Sent{"item-1", QString()}));
    clock->advance(999ms);
    EXPECT_EQ(sent.size(), 2u);
    clock->advance(1ms);
    EXPECT_EQ(sent, (Sent{"item-1", QString(), "item-1"}));
}

TEST_F(MenuStateObserverTest, AnotherEventOpenedWithinTheSecondStaysOpen) {
    open("item-1");
    observer->refresh();
    clock->advance(500ms);
    open("item-2");
    // Reaches 1.5 s after the refresh, past the moment item-1 was due back.
    clock->advance(1s);
    EXPECT_EQ(sent, (Sent{"item-1", QString(), "item-2"}));
    EXPECT_EQ(observer->eventDetailIDPipeline().value(), "item-2");
}

TEST_F(MenuStateObserverTest, NothingIsSentOnceTheObserverIsGone) {
    open("item-1");
    observer->refresh();
    observer.reset();
    clock->advance(2s);
    EXPECT_EQ(sent, (Sent{"item-1", QString()}));
}

} // namespace
