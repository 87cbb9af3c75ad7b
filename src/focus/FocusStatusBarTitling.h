#pragma once

#include <QString>

namespace kavri {

// The running focus session's text for the status item.
class FocusStatusBarTitling {
public:
    virtual ~FocusStatusBarTitling() = default;
    // Fitted to `length` characters; empty when no session runs.
    virtual QString statusBarTitle(qint64 length) const = 0;
};

} // namespace kavri
