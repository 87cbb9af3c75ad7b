/*
 * Keeps at most one session id whose end is owed and works it off one request at a time. An answer
 * settles the id or arms a timed resend, then runs a start that was parked while the request was
 * out, or sends an end that became owed meanwhile. The callbacks hold weak references, so the
 * object must be owned by a shared_ptr, and an answer or timer that comes after its destruction
 * does nothing.
 */
#include "focus/OwedFocusEnd.h"

namespace kavri {

OwedFocusEnd::OwedFocusEnd(Dependencies dependencies)
    : d_(std::move(dependencies)) {}

void OwedFocusEnd::owe(const QString& sessionId) {
    drop();
    sessionId_ = sessionId;
    send();
}

// Leaves inFlight_ alone: a request already sent still answers, and send() holds back until it
// does.
void OwedFocusEnd::drop() {
    sessionId_.reset();
    retry_.cancel();
    waits_.reset();
}

void OwedFocusEnd::beforeStart(std::function<void()> start) {
    if (inFlight_) {
        // One start is kept; a second call before the answer replaces the first.
        startAfterAnswer_ = std::move(start);
        return;
    }
    retry_.cancel();
    start();
}

void OwedFocusEnd::send() {
    retry_.cancel();
    if (!sessionId_ || inFlight_)
        return;
    inFlight_ = true;
    const std::weak_ptr<OwedFocusEnd> weak = weak_from_this();
    // sessionId_ may change while the request is out, so answered() compares against this copy.
    const QString sessionId = *sessionId_;
    sinkUntilDone<EmptyResponse, NetworkingError>(
        d_.focusService->endFocus(),
        [weak, sessionId](const EmptyResponse&) {
            if (const auto self = weak.lock())
                self->answered(sessionId, std::nullopt);
        },
        [weak, sessionId](const Completion<NetworkingError>& completion) {
            if (const auto self = weak.lock(); self && completion.isFailure())
                self->answered(sessionId, completion.error());
        });
}

void OwedFocusEnd::answered(const QString& sessionId, const std::optional<NetworkingError>& error) {
    inFlight_ = false;
    if (d_.log)
        d_.log(error ? "focusEventEndFailed" : "focusEventEnded");
    // Unless another session took its place meanwhile.
    if (sessionId_ == sessionId) {
        if (error && mayGoThroughLater(*error)) {
            retryLater();
        } else {
            drop();
            if (!error && d_.taken)
                d_.taken();
        }
    }
    if (const auto start = std::exchange(startAfterAnswer_, nullptr)) {
        start();
        return;
    }
    // An end owed meanwhile for a later session waited for this one.
    if (sessionId_ && sessionId_ != sessionId)
        send();
}

void OwedFocusEnd::retryLater() {
    if (!sessionId_ || inFlight_)
        return;
    const std::weak_ptr<OwedFocusEnd> weak = weak_from_this();
    retry_ = d_.clock->after(waits_.next(), [weak] {
        if (const auto self = weak.lock())
            self->send();
    });
}

} // namespace kavri
