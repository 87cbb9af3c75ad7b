/*
 * Checks the rewriting of JSON string escapes into the bytes they stand for. The first test
 * compares exact bytes, the second has Qt parse both the original and the rewritten text and
 * compares the outcomes, and the third makes sure the caller's array is left as it was.
 */
#include "platform/JsonText.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace kavri;

namespace {

struct Rewrite {
    const char* why;
    QByteArray text;
    QByteArray expected;
};

TEST(JsonText, WritesOutTheEscapesThatMayStandAsTheyAre) {
    const std::vector<Rewrite> cases{
        {"no backslash", R"({"a":"b c"})", R"({"a":"b c"})"},
        {"line breaks and tabs", R"({"notes":"one\ntwo\tthree\r\n"})", "{\"notes\":\"one\ntwo\tthree\r\n\"}"},
        {"backspace, form feed, solidus", R"(["\b\f\/"])", "[\"\b\f/\"]"},
        {"\\u escapes to one, two and three UTF-8 bytes", R"(["\u0041\u00e9\u20AC"])",
         "[\"A\xC3\xA9\xE2\x82\xAC\"]"},
        {"a quote, a backslash, controls and surrogates stay escaped",
         R"(["\"\\\u0022\u005c\u0000\u001f\ud83d\ude00\uFFFF"])",
         R"(["\"\\\u0022\u005c\u0000\u001f\ud83d\ude00\uFFFF"])"},
        {"an escaped quote does not end the string", R"(["a\"\n","\n"])", "[\"a\\\"\n\",\"\n\"]"},
        {"an escaped backslash is not the start of the next escape", R"(["\\n"])", R"(["\\n"])"},
        {"keys too", R"({"a\nb":1})", "{\"a\nb\":1}"},
        {"outside a string nothing changes", R"({"a":1}\n)", R"({"a":1}\n)"},
        {"unknown and cut escapes stay", R"(["\x\u12", "\u00zz", "\)", R"(["\x\u12", "\u00zz", "\)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(json::writeOutEscapes(c.text), c.expected) << c.why;
}

// Qt reads the rewritten text as it reads the original, valid or not.
TEST(JsonText, QtReadsTheRewrittenTextAsTheOriginal) {
    // Valid texts stand beside broken ones: a missing comma, an unknown or cut escape, a byte that
    // is not UTF-8, an open string, and escapes outside a string.
    const std::vector<QByteArray> texts{
        R"({"notes":"Agenda\n1. Numbers \u2014 owner: Grace\n\nJoin: https:\/\/meet.google.com\/abc"})",
        R"([{"a\tb":"x\u00e9\"y\\z\b\f\r"},"\u0001\u007f\u00ff\u0800\uFDD0\uFFFD",true,null,1.5])",
        R"(["\ud83d\ude00 and \ud800 alone"])",
        R"(["a\nb" "c\nd"])",
        R"(["\n\q"])",
        R"(["\n\u12"])",
        "[\"\\n\xFF\"]",
        R"(["\n)",
        R"({"a":"\n"}\n)",
        R"(\n{"a":1})",
    };
    for (const auto& text : texts) {
        QJsonParseError originalError, rewrittenError;
        const auto original = QJsonDocument::fromJson(text, &originalError);
        const auto rewritten = QJsonDocument::fromJson(json::writeOutEscapes(text), &rewrittenError);
        EXPECT_EQ(rewritten, original) << text.constData();
        // Only the kind of error is compared. Its offset may differ, as the rewritten text is
        // shorter.
        EXPECT_EQ(rewrittenError.error, originalError.error) << text.constData();
    }
}

TEST(JsonText, RewritesItsOwnCopyOnly) {
    // Copies of a QByteArray share one buffer, so writing into it without detaching first would
    // change this one too.
    const QByteArray shared = R"(["a\nb"])";
    const QByteArray rewritten = json::writeOutEscapes(shared);
    EXPECT_EQ(shared, QByteArray(R"(["a\nb"])"));
    EXPECT_EQ(rewritten, QByteArray("[\"a\nb\"]"));
}

} // namespace
