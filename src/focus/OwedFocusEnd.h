#pragma once

#include "core/RetryWaits.h"
#include "focus/FocusServicing.h"
#include "platform/Clock.h"

#include <functional>
#include <memory>
#include <optional>

namespace kavri {

// The end of a session whose planned end passed, which ends here whether or not the back-end can
// take it now: sent until the back-end takes it or refuses it (signed out, it refuses), after the
// day fetches' waits, one at a time. The back-end ends whatever session it holds, so nothing is
// sent while a start is on its way, and a start waits for the end on its way.
class OwedFocusEnd final : public std::enable_shared_from_this<OwedFocusEnd> {
public:
    struct Dependencies {
        std::shared_ptr<Clock> clock;
        std::shared_ptr<FocusServicing> focusService;
        // Each answer: "focusEventEnded" or "focusEventEndFailed".
        std::function<void(const char* event)> log;
        // The back-end took the end owed.
        std::function<void()> taken;
    };

    explicit OwedFocusEnd(Dependencies dependencies);

    // Owes this session's end in place of any other, and sends it.
    void owe(const QString& sessionId);
    // Another session took the place of the one owed at the back-end.
    void drop();
    const std::optional<QString>& sessionId() const { return sessionId_; }
    // Runs `start` once no end is on its way (at once when none is); the retries wait meanwhile.
    void beforeStart(std::function<void()> start);
    // The start did not come through: the end is still owed.
    void startFailed() { retryLater(); }

private:
    void send();
    void answered(const QString& sessionId, const std::optional<NetworkingError>& error);
    void retryLater();

    Dependencies d_;
    std::optional<QString> sessionId_;
    bool inFlight_ = false;
    AnyCancellable retry_;
    RetryWaits waits_;
    std::function<void()> startAfterAnswer_;
};

} // namespace kavri
