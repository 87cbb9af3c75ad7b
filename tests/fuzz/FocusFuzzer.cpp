// Feeds arbitrary bytes to the focus decoders (the running session as the back-end sends it, the
// stored plan's time frames) and to the countdown's arithmetic on what they decode. Besides
// crashes, hangs and overflows (UBSan) it stops on a decoded length outside a session's range and
// on a record that does not come back equal after encoding and decoding again.

#include "FuzzRules.h"
#include "account/FocusPlan.h"
#include "account/ProfileFocusSession.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>

using namespace kavri;

namespace {

constexpr qint64 longestSession = 366LL * 24 * 3600;

template <class T> void checkRoundTrip(const T& value) {
    T again;
    REQUIRE(fromJson(toJson(value), again));
    REQUIRE(again == value);
}

void checkSession(const ProfileActiveFocusSession& session) {
    REQUIRE(session.durationInSeconds >= 0 && session.durationInSeconds <= longestSession);
    checkRoundTrip(session);
    // What the repository computes at a restore, at moments far from the start.
    for (const QDateTime& now : {QDateTime::fromSecsSinceEpoch(0, Qt::UTC),
                                 QDateTime(QDate(9999, 12, 31), QTime(23, 59), Qt::UTC)}) {
        const qint64 elapsed = session.elapsedSeconds(now).value_or(0);
        REQUIRE(elapsed >= 0);
        [[maybe_unused]] const qint64 remaining = session.durationInSeconds - elapsed;
    }
}

void checkFrames(const QJsonArray& input) {
    qint64 total = 0;
    for (const QJsonValue& value : input) {
        FocusTimeFrame frame;
        if (!fromJson(value, frame))
            continue;
        REQUIRE(frame.duration >= 0 && frame.duration <= longestSession);
        checkRoundTrip(frame);
        total += frame.duration; // a plan of many frames still adds up without overflow
    }
    (void)total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (document.isObject()) {
        ProfileActiveFocusSession session;
        if (fromJson(QJsonValue(document.object()), session))
            checkSession(session);
    } else if (document.isArray()) {
        checkFrames(document.array());
    }
    return 0;
}
