#pragma once

#include "platform/Reactive.h"

#include <QString>

namespace kavri {

// The global hot keys: one element, the shortcut's name, per key-up.
class ShortcutObservable {
public:
    virtual ~ShortcutObservable() = default;
    virtual void startObserving() = 0;
    virtual Publisher<QString> keyUpStream() const = 0;
};

} // namespace kavri
