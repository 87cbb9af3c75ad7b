/*
 * Pins the strict date-time form the parser takes and the UTC form the formatter writes. The first
 * test shows the rule on a few texts; the second runs a table through all three ways of parsing,
 * where a fraction is required, optional or refused. Results are compared as instants in UTC, so
 * offsets must be worked in, across day and year ends too.
 */
#include "core/Iso8601.h"

#include <gtest/gtest.h>

using namespace kavri;

TEST(Iso8601, AcceptsOnlyTheInternetFormWithFraction) {
    struct Case {
        const char* text;
        bool parses;
    } cases[] = {
        {"2024-03-05T09:30:00.000Z", true},      {"2024-03-05T09:30:00.5+01:00", true},
        {"2024-03-05T09:30:00Z", false},         // no fraction
        {"2024-03-05T09:30:00.000", false},      // no zone
        {"2024-03-05 09:30:00.000Z", false},     // space separator
        {"2024-02-30T09:30:00.000Z", false},     // no such day
        {"2024-03-05T24:00:00.000Z", false},     // no such hour
        {"2024-03-05T09:30:00.000+01:60", false} // no such offset
    };
    for (const auto& c : cases)
        EXPECT_EQ(iso8601::parse(c.text).has_value(), c.parses) << c.text;
    // An offset ahead of UTC is subtracted: 09:30 at +01:00 is 08:30 UTC, and the 250 milliseconds
    // stay.
    EXPECT_EQ(*iso8601::parse("2024-03-05T09:30:00.250+01:00"),
              QDateTime(QDate(2024, 3, 5), QTime(8, 30, 0, 250), Qt::UTC));
    EXPECT_TRUE(iso8601::parse("2024-03-05T09:30:00Z", false).has_value());
    // The formatter does not keep the original offset; it writes UTC with three fraction digits
    // and a Z.
    EXPECT_EQ(iso8601::format(*iso8601::parse("2024-03-05T09:30:00.250+01:00")), "2024-03-05T08:30:00.250Z");
}

// Each text read both ways: with a fraction required, and with or without one.
TEST(Iso8601, ReadsEachPartOfTheFormStrictly) {
    // Returns an optional so that a row's expectation compares directly with a parse result,
    // failure included.
    const auto utc = [](int y, int mo, int d, int h, int mi, int s, int ms) {
        return std::optional<QDateTime>(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC));
    };
    const std::optional<QDateTime> none;
    struct Case {
        const char* why;
        QString text;
        // The first value is expected when a fraction is required, the second when it may be
        // absent. A text with a valid fraction has the same value in both; one without has none in
        // the first.
        std::optional<QDateTime> withFraction, eitherForm;
    };
    // Offsets can move the date: 00:30 at +01:30 is 23:00 the day before, 23:00 at -02:00 on 31
    // December is 01:00 on 1 January, and 09:30 at -23:59 is 09:29 the next day. A fraction has
    // one to nine digits, read from the left, so .5 is 500 milliseconds and .123456789 is cut to
    // 123. Digits from other scripts are refused even though Unicode counts them as digits.
    const std::vector<Case> cases{
        {"milliseconds in UTC", "2024-03-05T09:30:00.000Z", utc(2024, 3, 5, 9, 30, 0, 0),
         utc(2024, 3, 5, 9, 30, 0, 0)},
        {"no fraction", "2024-03-05T09:30:07Z", none, utc(2024, 3, 5, 9, 30, 7, 0)},
        {"one digit is tenths", "2024-03-05T09:30:00.5Z", utc(2024, 3, 5, 9, 30, 0, 500),
         utc(2024, 3, 5, 9, 30, 0, 500)},
        {"digits past milliseconds are dropped", "2024-03-05T09:30:00.123456789Z",
         utc(2024, 3, 5, 9, 30, 0, 123), utc(2024, 3, 5, 9, 30, 0, 123)},
        {"ten fraction digits", "2024-03-05T09:30:00.1234567890Z", none, none},
        {"a dot without digits", "2024-03-05T09:30:00.Z", none, none},
        {"positive offset", "2024-03-05T00:30:00.000+01:30", utc(2024, 3, 4, 23, 0, 0, 0),
         utc(2024, 3, 4, 23, 0, 0, 0)},
        {"negative offset into the next day", "2024-12-31T23:00:00-02:00", none, utc(2025, 1, 1, 1, 0, 0, 0)},
        {"widest offsets", "2024-03-05T09:30:00.000-23:59", utc(2024, 3, 6, 9, 29, 0, 0),
         utc(2024, 3, 6, 9, 29, 0, 0)},
        {"offset hour 24", "2024-03-05T09:30:00.000+24:00", none, none},
        {"offset minute 60", "2024-03-05T09:30:00+01:60", none, none},
        {"offset without colon", "2024-03-05T09:30:00.000+0100", none, none},
        {"offset without minutes", "2024-03-05T09:30:00.000+01", none, none},
        {"no zone", "2024-03-05T09:30:00.000", none, none},
        {"lower-case zone and separator", "2024-03-05t09:30:00.000z", none, none},
        {"space separator", "2024-03-05 09:30:00Z", none, none},
        {"no seconds", "2024-03-05T09:30Z", none, none},
        {"one-digit month", "2024-3-05T09:30:00Z", none, none},
        {"leap day", "2024-02-29T12:00:00Z", none, utc(2024, 2, 29, 12, 0, 0, 0)},
        {"no leap day", "2023-02-29T12:00:00Z", none, none},
        {"month 13", "2024-13-01T12:00:00Z", none, none},
        {"day 0", "2024-03-00T12:00:00Z", none, none},
        {"year 0", "0000-03-05T12:00:00Z", none, none},
        {"hour 24", "2024-03-05T24:00:00.000Z", none, none},
        {"minute 60", "2024-03-05T09:60:00Z", none, none},
        {"leap second", "2024-03-05T09:30:60Z", none, none},
        {"digits other than ASCII", QStringLiteral("2024-03-05T09:30:0\u0667Z"), none, none},
        {"a final line break is let through", "2024-03-05T09:30:00Z\n", none, utc(2024, 3, 5, 9, 30, 0, 0)},
        {"two final line breaks", "2024-03-05T09:30:00Z\n\n", none, none},
        {"a final space", "2024-03-05T09:30:00Z ", none, none},
        {"a leading space", " 2024-03-05T09:30:00Z", none, none},
        {"text after the zone", "2024-03-05T09:30:00ZZ", none, none},
        {"empty", "", none, none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(iso8601::parse(c.text), c.withFraction) << c.why;
        EXPECT_EQ(iso8601::parseWithOrWithoutFraction(c.text), c.eitherForm) << c.why;
        // Passing false refuses a fraction instead of making it optional, so a text that parses
        // with one must fail here. For example, 09:30:07Z parses and 09:30:00.000Z does not.
        EXPECT_EQ(iso8601::parse(c.text, false), c.withFraction ? none : c.eitherForm) << c.why;
    }
}
