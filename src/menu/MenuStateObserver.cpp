/*
 * Publishes an empty id in place of the open event's, then the same id again after reopenDelay.
 */
#include "menu/MenuStateObserver.h"

#include "platform/Clock.h"

namespace kavri {

MenuStateObserver::MenuStateObserver(std::shared_ptr<Clock> clock)
    : clock_(std::move(clock)) {}

void MenuStateObserver::refresh() {
    const std::optional<QString> open = eventDetailIDPipeline_.value();
    // A second refresh within the delay finds the empty id and returns, leaving the pending
    // reopening as it is.
    if (!open || open->isEmpty())
        return;
    eventDetailIDPipeline_.send(QString());
    std::weak_ptr<MenuStateObserver> weak = weak_from_this();
    reopen_ = clock_->after(reopenDelay, [weak, open] {
        const auto self = weak.lock();
        if (!self)
            return;
        // The user opened another event meanwhile: that one stays.
        const auto& current = self->eventDetailIDPipeline_.value();
        // With "a" waiting, a current "b" returns here.
        if (current && !current->isEmpty() && current != open)
            return;
        self->eventDetailIDPipeline_.send(open);
    });
}

} // namespace kavri
