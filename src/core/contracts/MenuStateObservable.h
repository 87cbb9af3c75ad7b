#pragma once

#include "platform/Reactive.h"

#include <QString>

#include <optional>

namespace kavri {

// Which event's detail the menu shows, so that the day list, the detail and their view models
// agree on it.
class MenuStateObservable {
public:
    virtual ~MenuStateObservable() = default;
    // The calendar item identifier of the event whose detail is open; absent when none is.
    virtual const CurrentValueSubject<std::optional<QString>>& eventDetailIDPipeline() const = 0;
    // Makes the open detail rebuild from its changed event: subscribers see an empty identifier,
    // then the same identifier again a second later.
    virtual void refresh() = 0;
};

} // namespace kavri
