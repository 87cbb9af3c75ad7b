/*
 * Checks how record fields are read from and written to JSON, using a small struct and an enum
 * with a table of raw names. Text goes through parse to fromJson, where the chained reads stop at
 * the first bad field and the whole record is refused. The tolerating and writing tests call the
 * helpers on a QJsonObject directly.
 */
#include "platform/Json.h"
#include "platform/RawEnum.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace kavri;

namespace {

enum class Kind { a, b };
struct Item {
    QString id;
    qint64 count = 0;
    std::optional<QString> note;
    std::optional<Kind> kind;
    std::vector<int> values;
};

} // namespace

namespace kavri {
// Specialized in kavri, the template's own namespace, and ahead of fromJson, which is the first
// code to read a Kind.
template <> struct RawValues<Kind> {
    static constexpr std::array<std::pair<Kind, const char*>, 2> table{{{Kind::a, "a"}, {Kind::b, "b"}}};
};
} // namespace kavri

namespace {

bool fromJson(const QJsonValue& json, Item& out) {
    const QJsonObject o = json.toObject();
    return json.isObject() && json::read(o, "id", out.id) && json::read(o, "count", out.count) &&
           json::read(o, "note", out.note) && json::read(o, "kind", out.kind) &&
           json::read(o, "values", out.values);
}

std::optional<Item> parse(const char* text) {
    Item item;
    // Malformed text or a top-level array gives an empty object here, so it is refused for its
    // missing id and not by the isObject test.
    if (!fromJson(QJsonDocument::fromJson(text).object(), item))
        return std::nullopt;
    return item;
}

TEST(Json, StrictFieldRules) {
    struct Case {
        const char* json;
        bool decodes;
    } cases[] = {
        {R"({"id":"x","count":2,"values":[1,2]})", true},
        {R"({"id":"x","count":2,"note":null,"kind":"b","values":[]})", true},
        {R"({"count":2,"values":[]})", false},                     // required key missing
        {R"({"id":1,"count":2,"values":[]})", false},              // wrong type
        {R"({"id":"x","count":2.5,"values":[]})", false},          // integer must be integral
        {R"({"id":"x","count":2,"kind":"c","values":[]})", false}, // unknown raw value
        {R"({"id":"x","count":2,"values":[1,"2"]})", false},       // one bad element fails the list
        {R"({"id":"x","count":2,"note":3,"values":[]})", false},   // optional present with wrong type
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.json).has_value(), c.decodes) << c.json;
    EXPECT_EQ(parse(R"({"id":"x","count":2,"kind":"b","values":[]})")->kind, Kind::b);
}

TEST(Json, TolerateLeavesABadFieldEmpty) {
    const QJsonObject o = QJsonDocument::fromJson(R"({"kind":"zzz"})").object();
    // Starts with a value, so the test shows that a bad field clears it and does not merely leave
    // it alone.
    std::optional<Kind> kind = Kind::a;
    json::tolerate(o, "kind", kind);
    EXPECT_FALSE(kind.has_value());
}

TEST(Json, WriteSkipsEmptyOptionals) {
    QJsonObject o;
    json::write(o, "note", std::optional<QString>());
    json::write(o, "kind", std::optional<Kind>(Kind::a));
    // Written last but printed first, because QJsonObject keeps its keys sorted.
    json::write(o, "count", qint64(3));
    EXPECT_EQ(QJsonDocument(o).toJson(QJsonDocument::Compact), R"({"count":3,"kind":"a"})");
}

} // namespace
