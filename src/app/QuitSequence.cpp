#include "app/QuitSequence.h"

#include "focus/FocusSessionRegistering.h"

namespace kavri {

void runQuitSequence(const QString& page, const std::shared_ptr<FocusSessionRegistering>& focus,
                     const std::function<void()>& terminate, const AnalyticsLogger& log) {
    log(QStringLiteral("quitClicked"), {{QStringLiteral("page"), page}});
    if (focus)
        focus->endFocusSession(true, terminate, terminate);
    else
        terminate();
}

} // namespace kavri
