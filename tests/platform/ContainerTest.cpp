/*
 * Checks which resolves hand back the same object and which get a new one, for each lifetime the
 * container offers. Every case gives the container a routine that registers factories, then
 * compares the returned pointers or counts the factory runs. The structs carry next to no data,
 * because identity is what matters. A case controls lifetime through the shared pointers it holds,
 * so the order of resets and resolves is part of each check.
 */
#include "platform/Container.h"

#include <gtest/gtest.h>

using namespace kavri;

namespace {

struct Servicing {
    virtual ~Servicing() = default;
};
struct Managing {
    virtual ~Managing() = default;
};
struct Service final : Servicing, Managing {};
struct Dependency {};
struct Consumer {
    std::shared_ptr<Dependency> a;
    std::shared_ptr<Dependency> b;
};
enum class Variation { daily, weekly };
struct Summary {
    Variation variation;
};

TEST(Container, ProcessLifetimeIsOneInstanceUnderEveryInterface) {
    Container c([](Container& c) {
        c.add<Service>([](Container&) { return std::make_shared<Service>(); })
            .as<Servicing>()
            .as<Managing>()
            .lifetime(Lifetime::process);
    });
    auto concrete = c.resolve<Service>();
    // Service has two polymorphic bases, so its Servicing and Managing parts lie at different
    // addresses. The cast moves the pointer to the right part before it is compared.
    EXPECT_EQ(static_cast<Servicing*>(concrete.get()), c.resolve<Servicing>().get());
    EXPECT_EQ(static_cast<Managing*>(concrete.get()), c.resolve<Managing>().get());
    concrete.reset();
    EXPECT_NE(c.resolve<Managing>(), nullptr);
}

TEST(Container, SharedInstanceIsRecreatedAfterTheLastHolderLetsGo) {
    int made = 0;
    Container c([&](Container& c) {
        c.add<Service>([&](Container&) {
             ++made;
             return std::make_shared<Service>();
         })
            .as<Servicing>()
            .lifetime(Lifetime::shared);
    });
    auto first = c.resolve<Servicing>();
    auto again = c.resolve<Service>();
    EXPECT_EQ(first.get(), static_cast<Servicing*>(again.get()));
    first.reset();
    // Both pointers own the same object, so the instance ends only here. The next resolve has to
    // run the factory again, which makes two runs in all.
    again.reset();
    auto fresh = c.resolve<Service>();
    EXPECT_EQ(made, 2);
}

TEST(Container, PerResolutionIsNewEachTimeButSharedWithinOneResolution) {
    Container c([](Container& c) {
        c.add<Dependency>([](Container&) { return std::make_shared<Dependency>(); });
        c.add<Consumer>([](Container& c) {
            // Both inner resolves run while the Consumer is being resolved, so they count as one
            // resolution and yield one Dependency.
            return std::make_shared<Consumer>(Consumer{c.resolve<Dependency>(), c.resolve<Dependency>()});
        });
    });
    auto one = c.resolve<Consumer>();
    auto two = c.resolve<Consumer>();
    EXPECT_NE(one, two);
    EXPECT_EQ(one->a, one->b);
    EXPECT_NE(one->a, two->a);
    // Two calls from outside are two resolutions. Both results live until the comparison is done,
    // so equal addresses could not come from reused memory.
    EXPECT_NE(c.resolve<Dependency>(), c.resolve<Dependency>());
}

TEST(Container, SharedWithArgumentKeepsOneInstancePerArgumentValue) {
    Container c([](Container& c) {
        c.addWithArgument<Summary, Variation>([](Container&, const Variation& v) {
             return std::make_shared<Summary>(Summary{v});
         }).lifetime(Lifetime::shared);
    });
    auto daily = c.resolve<Summary>(Variation::daily);
    auto weekly = c.resolve<Summary>(Variation::weekly);
    EXPECT_EQ(daily->variation, Variation::daily);
    EXPECT_EQ(weekly->variation, Variation::weekly);
    // daily is still held, so its instance is alive; resolving weekly in between has not displaced
    // it.
    EXPECT_EQ(c.resolve<Summary>(Variation::daily), daily);
}

TEST(Container, RoutineRunsOnceAtFirstUse) {
    int runs = 0;
    Container c([&](Container& c) {
        ++runs;
        c.add<Dependency>([](Container&) { return std::make_shared<Dependency>(); });
    });
    // Constructing the container only keeps the routine; the first resolve below runs it.
    EXPECT_EQ(runs, 0);
    c.resolve<Dependency>();
    c.resolve<Dependency>();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(c.isRegistered<Service>());
    EXPECT_THROW(c.resolve<Service>(), std::logic_error);
}

TEST(Container, LazyResolvesOnFirstReadAndWeakLazyLetsGo) {
    int made = 0;
    Container c([&](Container& c) {
        c.add<Service>([&](Container&) {
             ++made;
             return std::make_shared<Service>();
         }).lifetime(Lifetime::shared);
    });
    Lazy<Service> lazy(c);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(lazy.get(), lazy.get());
    EXPECT_EQ(made, 1);

    WeakLazy<Service> weak(c);
    auto holder = c.resolve<Service>();
    // The new Lazy has not been read and owns nothing. Assigning it drops the old one's reference,
    // which leaves holder as the only owner.
    lazy = Lazy<Service>(c);
    EXPECT_EQ(weak.get(), holder);
    holder.reset();
    // A weak lazy that was already read gives null once the instance is gone; it does not make
    // another.
    EXPECT_EQ(weak.get(), nullptr);
}

} // namespace
