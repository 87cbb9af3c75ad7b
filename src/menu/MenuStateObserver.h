/*
 * Holds the id of the event whose detail is open and can blank and restore it.
 */
#pragma once

#include "core/contracts/MenuStateObservable.h"

#include <chrono>
#include <memory>

namespace kavri {

class Clock;

// Must be owned by a shared_ptr: refresh takes a weak pointer to itself, and an empty one would
// never restore the id.
class MenuStateObserver final : public MenuStateObservable,
                                public std::enable_shared_from_this<MenuStateObserver> {
public:
    static constexpr std::chrono::milliseconds reopenDelay{1000};

    explicit MenuStateObserver(std::shared_ptr<Clock> clock);

    const CurrentValueSubject<std::optional<QString>>& eventDetailIDPipeline() const override {
        return eventDetailIDPipeline_;
    }
    void refresh() override;

private:
    std::shared_ptr<Clock> clock_;
    CurrentValueSubject<std::optional<QString>> eventDetailIDPipeline_{std::nullopt};
    AnyCancellable reopen_;
};

} // namespace kavri
