/*
 * Pins down the delivery rules of the reactive types: what a new subscriber receives, in which
 * order values arrive, and when a subscription ends. Most tests subscribe with a sink that appends
 * to a vector, send values and compare the whole vector, so a lost, extra or reordered value
 * fails. The subscription lives as long as the object returned by sink, which is why the tests
 * keep it in a variable even when they never use it again. Delivery happens inside send, except
 * after receiveOnMain, which waits for the event loop.
 */
#include "platform/Reactive.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <string>

using namespace kavri;

namespace {

// An error type with a value to compare; the equality operator is what lets a test check an
// optional Failure against an expected one.
struct Failure {
    int code = 0;
    bool operator==(const Failure&) const = default;
};

TEST(Reactive, CurrentValueSubjectReplaysThenForwardsInOrder) {
    CurrentValueSubject<int> subject(1);
    std::vector<int> seen;
    auto c = subject.sink([&](int v) { seen.push_back(v); });
    subject.send(2);
    subject.send(3);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(subject.value(), 3);
}

TEST(Reactive, BufferedSubjectKeepsWhatNobodyTookForTheNextSubscriber) {
    // Room for three: sending 1 to 4 with nobody subscribed pushes out 1 and keeps 2, 3 and 4.
    BufferedSubject<int> subject(3);
    for (int v = 1; v <= 4; ++v)
        subject.send(v);
    std::vector<int> first;
    {
        auto c = subject.sink([&](int v) { first.push_back(v); });
        subject.send(5);
    }
    EXPECT_EQ(first, (std::vector<int>{2, 3, 4, 5})) << "the latest three kept, in order, then live";

    // The first subscriber ended with the block above, so 6 is kept again.
    subject.send(6);
    std::vector<int> second;
    auto c = subject.sink([&](int v) { second.push_back(v); });
    // The factor of ten tells the two subscribers apart: a second replay of 6 would appear as 60,
    // while the live 7 gives 7 and 70.
    auto third = subject.sink([&](int v) { second.push_back(v * 10); });
    subject.send(7);
    EXPECT_EQ(second, (std::vector<int>{6, 7, 70})) << "what was kept goes to one subscriber only";
    EXPECT_EQ(subject.keptCount(), 0u);
}

TEST(Reactive, NoCallbackAfterCancelOrDestruction) {
    PassthroughSubject<int> subject;
    std::vector<int> seen;
    {
        auto c = subject.sink([&](int v) { seen.push_back(v); });
        subject.send(1);
        c.cancel();
        subject.send(2);
    }
    // The factors mark who received a value: the send of 3 may leave 30, but 300 would mean the
    // scoped subscription outlived its block.
    auto c2 = subject.sink([&](int v) { seen.push_back(v * 10); });
    {
        auto scoped = subject.sink([&](int v) { seen.push_back(v * 100); });
    }
    subject.send(3);
    EXPECT_EQ(seen, (std::vector<int>{1, 30}));
    EXPECT_EQ(subject.subscriberCount(), 1u);
}

TEST(Reactive, SubscriberMayCancelItselfAndOthersWhileReceiving) {
    PassthroughSubject<int> subject;
    std::vector<std::string> seen;
    // Declared ahead of the first callback, which captures it by reference, and filled in
    // afterwards. Nothing is delivered before the first send, so the callback never runs with it
    // still empty.
    AnyCancellable second;
    AnyCancellable first = subject.sink([&](int v) {
        seen.push_back("first" + std::to_string(v));
        // The callback goes on using its captures after cancelling itself, so the subject must
        // keep a running callback alive until it returns.
        first.cancel();
        second.cancel();
    });
    second = subject.sink([&](int v) { seen.push_back("second" + std::to_string(v)); });
    // The second subscriber was present when this send began, yet it must not get the value,
    // because it is cancelled before its turn.
    subject.send(1);
    subject.send(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"first1"}));
}

TEST(Reactive, SendingFromInsideACallbackDeliversDepthFirst) {
    CurrentValueSubject<int> subject(0);
    std::vector<int> seen;
    auto c = subject.sink([&](int v) {
        seen.push_back(v);
        // The nested send runs to its end before the outer one returns. The condition stops the
        // recursion, since 2 sends nothing more.
        if (v == 1)
            subject.send(2);
    });
    subject.send(1);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

TEST(Reactive, CancellableSetEndsSubscriptionsWithItsOwner) {
    PassthroughSubject<int> subject;
    int calls = 0;
    {
        CancellableSet set;
        // The set takes over the subscription, which would otherwise end with this statement.
        subject.sink([&](int) { ++calls; }).store(set);
        subject.send(1);
    }
    subject.send(2);
    EXPECT_EQ(calls, 1);
}

TEST(Reactive, OperatorsChain) {
    PassthroughSubject<int> subject;
    std::vector<std::string> seen;
    auto c = subject.publisher()
                 .filter([](int v) { return v >= 0; })
                 .removeDuplicates()
                 .map([](int v) { return std::to_string(v); })
                 .sink([&](const std::string& s) { seen.push_back(s); });
    // The filter drops -1, and only neighbouring repeats are removed, so the last 1 passes because
    // 2 came before it.
    for (int v : {1, 1, -1, 2, 2, 1})
        subject.send(v);
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "1"}));
}

TEST(Reactive, CombineLatestWaitsForEverySource) {
    CurrentValueSubject<int> a(1);
    PassthroughSubject<QString> b;
    std::vector<std::pair<int, QString>> seen;
    // Subscribing replays 1 from the first source, but no pair forms until the second has sent.
    // The pairs are then (1, x) and (2, x).
    auto c = combineLatest<Never>(a.publisher(), b.publisher()).sink([&](const auto& t) {
        seen.emplace_back(std::get<0>(t), std::get<1>(t));
    });
    EXPECT_TRUE(seen.empty());
    b.send("x");
    a.send(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], std::make_pair(2, QString("x")));
}

TEST(Reactive, SwitchMapCancelsTheOlderInnerStream) {
    PassthroughSubject<int> outer;
    PassthroughSubject<QString, Failure> first;
    PassthroughSubject<QString, Failure> second;
    std::vector<QString> seen;
    // The outer stream cannot fail while the inner ones can, so its error type is converted before
    // switchMap joins them.
    auto c = outer.publisher()
                 .mapError([](Never) { return Failure{}; })
                 .switchMap([&](int v) { return v == 1 ? first.publisher() : second.publisher(); })
                 .sink([&](const QString& s) { seen.push_back(s); });
    outer.send(1);
    first.send("a");
    outer.send(2);
    EXPECT_EQ(first.subscriberCount(), 0u);
    first.send("stale");
    second.send("b");
    EXPECT_EQ(seen, (std::vector<QString>{"a", "b"}));
}

TEST(Reactive, FailureEndsTheStreamOnce) {
    PassthroughSubject<int, Failure> subject;
    int completions = 0;
    std::optional<Failure> error;
    auto c = subject.sink([](int) {},
                          [&](const Completion<Failure>& cpl) {
                              ++completions;
                              if (cpl.isFailure())
                                  error = cpl.error();
                          });
    // Only the first completion counts: the later finish must neither raise the count to 2 nor
    // replace error 7.
    subject.sendCompletion(Completion<Failure>::failure({7}));
    subject.sendCompletion(Completion<Failure>::finished());
    subject.send(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(error, Failure{7});
}

TEST(Reactive, FirstTakesOneValueAndUnsubscribes) {
    PassthroughSubject<int> subject;
    std::vector<int> seen;
    bool finished = false;
    auto c = subject.publisher()
                 .first([](int v) { return v > 1; })
                 .sink([&](int v) { seen.push_back(v); }, [&](const auto&) { finished = true; });
    // 1 fails the condition and is skipped without ending the stream; 2 is delivered, finishes it
    // and unsubscribes, so 3 finds no subscriber.
    subject.send(1);
    subject.send(2);
    subject.send(3);
    EXPECT_EQ(seen, std::vector<int>{2});
    EXPECT_TRUE(finished);
    EXPECT_EQ(subject.subscriberCount(), 0u);
}

TEST(Reactive, ReceiveOnMainDefersAndDropsAfterCancel) {
    PassthroughSubject<int> subject;
    std::vector<int> seen;
    auto c = subject.publisher().receiveOnMain().sink([&](int v) { seen.push_back(v); });
    subject.send(1);
    EXPECT_TRUE(seen.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, std::vector<int>{1});
    subject.send(2);
    // The value 2 is already queued at this point, so cancelling has to stop it at delivery time
    // too.
    c.cancel();
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, std::vector<int>{1});
}

TEST(Reactive, MergeForwardsBothAndFinishesAfterBoth) {
    PassthroughSubject<int> a, b;
    std::vector<int> seen;
    bool done = false;
    auto c = merge(a.publisher(), b.publisher())
                 .sink([&](int v) { seen.push_back(v); }, [&](const auto&) { done = true; });
    a.send(1);
    b.send(2);
    // One finished source must not end the merged stream, since the other could still send.
    a.sendCompletion(Completion<Never>::finished());
    EXPECT_FALSE(done);
    b.sendCompletion(Completion<Never>::finished());
    EXPECT_TRUE(done);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(Reactive, SubjectDestroyedEndsNothingBadly) {
    std::vector<int> seen;
    // Declared outside the block so that it outlives the subject; the later cancel must cope with
    // a subject that no longer exists.
    AnyCancellable c;
    {
        PassthroughSubject<int> subject;
        c = subject.sink([&](int v) { seen.push_back(v); });
        subject.send(1);
    }
    c.cancel();
    EXPECT_EQ(seen, std::vector<int>{1});
}

} // namespace
