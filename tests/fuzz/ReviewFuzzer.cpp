// Feeds arbitrary bytes to the review and goal decoders: the daily and weekly summaries, the day's
// mood entry and the goals. Besides crashes, hangs and undefined arithmetic it stops on a record
// that decodes with a value out of its range, on totals whose seconds or duration text cannot be
// worked out, and on one that does not come back equal after encoding and decoding again.

#include "FuzzRules.h"
#include "core/DateConverter.h"
#include "core/StoredRecords.h"
#include "review/MoodTrackingServicing.h"
#include "review/SummaryModels.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace kavri;

namespace {

template <class T> void checkRoundTrip(const T& decoded) {
    T again{};
    REQUIRE(fromJson(toJson(decoded), again));
    REQUIRE(again == decoded);
}

// What the summary card does with a total: minutes to seconds, then the duration text.
void checkTotal(const DurationSummary& total) {
    REQUIRE(total.totalDuration >= 0 && total.totalDuration <= DurationSummary::maxTotalDuration);
    const qint64 seconds = total.totalDuration * 60;
    DurationFormatter formatter;
    formatter.allowedUnits = DurationFormatter::day | DurationFormatter::hour | DurationFormatter::minute;
    REQUIRE(formatter.string(double(seconds)).has_value());
    checkRoundTrip(total);
}

void checkMood(const TrackMoodRequest& entry) {
    REQUIRE(entry.mood.has_value() == entry.selectedMood.has_value());
    if (entry.selectedMood) {
        REQUIRE(*entry.mood >= -1 && *entry.mood <= 1);
        REQUIRE(moodScore(*entry.selectedMood) == *entry.mood);
        REQUIRE(!moodSymbol(*entry.selectedMood).isEmpty());
    }
    checkRoundTrip(entry);
}

void decodeAll(const QJsonValue& input) {
    DailySummaryResponse daily;
    if (fromJson(input, daily)) {
        checkTotal(daily.meetingTime);
        checkTotal(daily.focusTime);
    }
    WeeklySummaryResponse weekly;
    if (fromJson(input, weekly)) {
        checkTotal(weekly.meetingTime);
        checkTotal(weekly.focusTime);
    }
    TrackMoodRequest entry;
    if (fromJson(input, entry))
        checkMood(entry);
    GoalResponse goal;
    if (fromJson(input, goal))
        checkRoundTrip(goal);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (document.isObject()) {
        decodeAll(document.object());
        return 0;
    }
    // A list of goals, as the goals endpoint answers.
    for (const auto& element : document.array())
        decodeAll(element);
    return 0;
}
