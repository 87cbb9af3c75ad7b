#pragma once

// A session's plan: focus frames, each followed by a break when breaks are wanted, computed
// from the user's stored durations.

#include "platform/Reactive.h"

#include <QJsonValue>
#include <QUuid>

#include <vector>

namespace kavri {

struct FocusTimeFrame {
    QUuid id;
    bool isBreak = false;
    qint64 duration = 0; // seconds; a skipped break shrinks to the part spent
    bool operator==(const FocusTimeFrame&) const = default;
};
QJsonValue toJson(const FocusTimeFrame& value);
bool fromJson(const QJsonValue& json, FocusTimeFrame& out);

struct FocusDurationPreferences {
    qint64 fullTime = 25;     // minutes of one focus frame
    qint64 fullBreakTime = 5; // minutes of one break frame
    qint64 focusCycle = 1;
    bool focusWithBreaks = true;
    bool operator==(const FocusDurationPreferences&) const = default;
};

// Reads the stored plan now.
FocusDurationPreferences storedFocusDurationPreferences();

struct FocusCycle {
    qint64 focusMinutes = 0;
    qint64 breakMinutes = 0;
    qint64 cycles = 1;
    bool withBreaks = false;
    bool operator==(const FocusCycle&) const = default;
};

// Splits a length into cycles of focus and break; a remainder that fits no cycle is dropped.
FocusCycle bestFocusCycle(qint64 minutes, bool withBreaks);

// `cycles` focus frames, each followed by a break when `withBreaks`, the last one included.
std::vector<FocusTimeFrame> makeFocusTimeFrames(qint64 cycles, qint64 focusMinutes, qint64 breakMinutes,
                                                bool withBreaks);

// The last `seconds` of a plan: the part a session holds that runs only the rest of it (resumed
// after a pause, or shortened by a skipped break), the first frame cut to what is left of it. A
// plan no longer than that is returned whole.
std::vector<FocusTimeFrame> planLeft(const std::vector<FocusTimeFrame>& frames, qint64 seconds);

class FocusDurationObserving {
public:
    virtual ~FocusDurationObserving() = default;
    // The values read when it is built, then the current values at subscription, then one value
    // for every change of any of the four durations.
    virtual Publisher<FocusDurationPreferences> focusDurationPublisher() const = 0;
};

class FocusDurationObserver final : public FocusDurationObserving {
public:
    Publisher<FocusDurationPreferences> focusDurationPublisher() const override;
};

} // namespace kavri
