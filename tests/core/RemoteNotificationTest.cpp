/*
 * Turns loosely typed maps of notification fields into payloads and checks what comes out. The
 * parser tests compare the optional that parse() returns; the observer test goes in through
 * receive() and collects what the payload pipeline emits. message() supplies a fixed valid
 * context, so that a case differs in its code alone.
 */
#include "core/RemoteNotificationObserver.h"
#include "core/RemoteNotificationParser.h"

#include <gtest/gtest.h>

using namespace kavri;

namespace {

// Taking a QVariant instead of a string lets a case send a real number, as QVariant(7) does below,
// with its type intact.
QVariantMap message(const QVariant& code) {
    return {{"context", "/calendar/updates/refresh-calendar"}, {"code", code}};
}

} // namespace

TEST(RemoteNotificationParser, ReadsTheCodeAsStrictBase10Text) {
    const RemoteNotificationParser parser;
    const struct {
        QVariant code;
        std::optional<qint64> expected;
    } cases[] = {
        {"0", 0},
        {"-5", -5},
        {"+7", 7},
        {"007", 7},
        {"9223372036854775807", 9223372036854775807LL},
        {"9223372036854775808", std::nullopt},
        {"12a", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {" 7", std::nullopt},
        {"7 ", std::nullopt},
        {"٣", std::nullopt}, // a digit, but not an ASCII one
        {QVariant(7), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto payload = parser.parse(message(c.code));
        // Reducing the payload to its code lets a refused message compare equal to an expected
        // nullopt. 9223372036854775807 is 2^63 - 1, the top of qint64; one more is refused and
        // does not wrap round.
        EXPECT_EQ(payload ? std::optional<qint64>(payload->code) : std::nullopt, c.expected)
            << c.code.toString().toStdString();
    }
}

TEST(RemoteNotificationParser, ContextIsRequiredAndTheRestIsOptional) {
    const RemoteNotificationParser parser;
    EXPECT_FALSE(parser.parse({{"code", "0"}}).has_value());
    EXPECT_FALSE(parser.parse({{"context", 3}, {"code", "0"}}).has_value());
    EXPECT_FALSE(parser.parse({{"context", "/focus/start"}}).has_value());

    auto full = message("0");
    full.insert("integration", "GOOGLE");
    full.insert("message", "Calendar changed");
    full.insert("unknown", "ignored");
    EXPECT_EQ(parser.parse(full),
              (RemoteNotificationPayload{"/calendar/updates/refresh-calendar", 0, "Calendar changed",
                                         RemoteNotificationIntegration::google}));
    full.insert("integration", "SLACK");
    EXPECT_EQ(parser.parse(full)->integration, RemoteNotificationIntegration::slack);
    // Integration names are case-sensitive. An unknown name or a value of the wrong type empties
    // that optional field alone, whereas a bad context or code rejects the whole message.
    for (const QVariant& other : {QVariant("google"), QVariant("OUTLOOK"), QVariant(1)}) {
        full.insert("integration", other);
        full.insert("message", 42);
        const auto payload = parser.parse(full);
        ASSERT_TRUE(payload.has_value());
        EXPECT_FALSE(payload->integration.has_value());
        EXPECT_FALSE(payload->message.has_value());
    }
}

TEST(RemoteNotificationObserver, PublishesWhatParsesAndNothingElse) {
    RemoteNotificationObserver observer(std::make_shared<RemoteNotificationParser>());
    std::vector<RemoteNotificationPayload> received;
    auto subscription = observer.payloadPipeline().sink([&](const auto& p) { received.push_back(p); });
    // The unreadable message goes first: one payload with code 3 shows that it was dropped and did
    // not stop the next.
    observer.receive(message("x"));
    observer.receive(message("3"));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].code, 3);
}
