/*
 * Turns a session length into a list of focus and break frames, and reads or follows the stored
 * durations. Lengths are chosen in minutes by `bestFocusCycle`; `makeFocusTimeFrames` takes such
 * values and produces seconds, the unit that `planLeft` and the JSON form use. Nothing here keeps
 * state between calls: the durations live in `Preferences`.
 */
#include "account/FocusPlan.h"

#include "core/PreferenceKeys.h"
#include "platform/Json.h"
#include "platform/Preferences.h"

#include <QJsonObject>

#include <algorithm>
#include <array>
#include <tuple>

namespace kavri {

QJsonValue toJson(const FocusTimeFrame& value) {
    return QJsonObject{{"id", value.id.toString(QUuid::WithoutBraces).toUpper()},
                       {"isBreak", value.isBreak},
                       {"duration", value.duration}};
}

// `out` is meaningful only when this returns true: a refused value may already have filled some of
// its fields.
bool fromJson(const QJsonValue& json, FocusTimeFrame& out) {
    const QJsonObject o = json.toObject();
    QString id;
    // A stored length outside what a session can last would overflow the plan's sums.
    constexpr qint64 longestSession = 366LL * 24 * 3600;
    if (!json.isObject() || !json::read(o, "id", id) || !json::read(o, "isBreak", out.isBreak) ||
        !json::read(o, "duration", out.duration) || out.duration < 0 || out.duration > longestSession)
        return false;
    // Malformed text yields a null id, which is refused. Letter case doesn't matter to the parser,
    // so the upper-case form written by `toJson` reads back.
    out.id = QUuid::fromString(id);
    return !out.id.isNull();
}

FocusDurationPreferences storedFocusDurationPreferences() {
    return {Preferences::get(PreferenceKeys::focusFullTime),
            Preferences::get(PreferenceKeys::focusFulBreakTime), Preferences::get(PreferenceKeys::focusCycle),
            Preferences::get(PreferenceKeys::focusWithBreaks)};
}

// The shortest pair tried is 19 + 3 = 22 minutes, so anything less becomes one focus frame, with
// breaks off even if they were wanted: 20 gives {20, 0, 1, false}.
FocusCycle bestFocusCycle(qint64 minutes, bool withBreaks) {
    if (!withBreaks || minutes < 22)
        return {minutes, 0, 1, false};
    static constexpr std::array<qint64, 13> focusLengths{25, 26, 27, 28, 29, 30, 25, 24, 23, 22, 21, 20, 19};
    static constexpr std::array<qint64, 3> breakLengths{3, 4, 5};
    std::optional<qint64> bestRemainder;
    FocusCycle best{minutes, 0, 1, withBreaks};
    for (const qint64 focus : focusLengths) {
        for (const qint64 pause : breakLengths) {
            const qint64 cycle = focus + pause;
            // A pair longer than the session gives zero cycles and leaves the whole length over,
            // so it loses to any pair that fits.
            const qint64 cycles = minutes / cycle;
            const qint64 remainder = minutes - cycles * cycle;
            // Among equal remainders the later pair wins.
            if (!bestRemainder || remainder <= *bestRemainder) {
                bestRemainder = remainder;
                best = {focus, pause, cycles, withBreaks};
            }
            // The first exact fit ends the search, so the order of the lengths decides: 60 stops
            // at 25 + 5, two cycles, while 50 runs on to 22 + 3, also two.
            if (remainder == 0)
                return best;
        }
    }
    return best;
}

// Two cycles of 25 and 5 give 1500, 300, 1500, 300. Ids are new on each call, so equal arguments
// still give plans that compare unequal.
std::vector<FocusTimeFrame> makeFocusTimeFrames(qint64 cycles, qint64 focusMinutes, qint64 breakMinutes,
                                                bool withBreaks) {
    std::vector<FocusTimeFrame> frames;
    for (qint64 i = 0; i < cycles; ++i) {
        frames.push_back({QUuid::createUuid(), false, focusMinutes * 60});
        if (withBreaks)
            frames.push_back({QUuid::createUuid(), true, breakMinutes * 60});
    }
    return frames;
}

// Walks from the end and cuts the last frame it takes. With 1500, 300, 1500, 300 and 2000 seconds
// it keeps 300 and 1500, then 200 of the earlier break: 200, 1500, 300. Zero or negative seconds
// give an empty plan. Frames keep their ids.
std::vector<FocusTimeFrame> planLeft(const std::vector<FocusTimeFrame>& frames, qint64 seconds) {
    std::vector<FocusTimeFrame> left;
    qint64 kept = 0;
    for (auto frame = frames.rbegin(); frame != frames.rend() && kept < seconds; ++frame) {
        left.insert(left.begin(), *frame);
        left.front().duration = std::min(frame->duration, seconds - kept);
        kept += left.front().duration;
    }
    return left;
}

Publisher<FocusDurationPreferences> FocusDurationObserver::focusDurationPublisher() const {
    const FocusDurationPreferences atBuild = storedFocusDurationPreferences();
    auto combined = combineLatest<Never>(Preferences::publisher(PreferenceKeys::focusFullTime),
                                         Preferences::publisher(PreferenceKeys::focusFulBreakTime),
                                         Preferences::publisher(PreferenceKeys::focusCycle),
                                         Preferences::publisher(PreferenceKeys::focusWithBreaks))
                        .map([](const std::tuple<qint64, qint64, qint64, bool>& values) {
                            // The positions follow the argument order of `combineLatest` above.
                            // Three of them share a type, so a swap would compile unnoticed.
                            return FocusDurationPreferences{std::get<0>(values), std::get<1>(values),
                                                            std::get<2>(values), std::get<3>(values)};
                        });
    return merge(std::vector<Publisher<FocusDurationPreferences>>{just(atBuild), combined});
}

} // namespace kavri
