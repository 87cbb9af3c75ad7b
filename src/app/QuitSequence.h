#pragma once

#include "core/Analytics.h"

#include <chrono>
#include <functional>
#include <memory>

namespace kavri {

class DoNotDisturbSwitching;
class FocusSessionRegistering;

using AnalyticsLogger = std::function<void(const QString& name, const AnalyticsProperties& properties)>;

// How long quitting waits for the back-end's answer to the end of a running session.
inline constexpr std::chrono::milliseconds focusEndAnswerBound{5000};
// How long leaving waits for our own do-not-disturb switch to be undone.
inline constexpr std::chrono::milliseconds doNotDisturbUndoBound{2000};

// Every quit action: logs "quitClicked" with the screen it came from, ends a running focus
// session as completed and quits once the back-end answered, success or failure alike (at
// once when no session runs, or without a focus-session owner; after `answerBound` when the
// back-end does not answer).
void runQuitSequence(const QString& page, const std::shared_ptr<FocusSessionRegistering>& focus,
                     const std::function<void()>& terminate, const AnalyticsLogger& log = &logAnalyticsEvent,
                     std::chrono::milliseconds answerBound = focusEndAnswerBound);

// The last step before the process ends, whatever ended the event loop: undoes a
// do-not-disturb switch we made (a focus session's or a joined meeting's) and waits for it,
// at most `bound`, running the event loop meanwhile.
void undoDoNotDisturbBeforeLeaving(DoNotDisturbSwitching& doNotDisturb,
                                   std::chrono::milliseconds bound = doNotDisturbUndoBound);

// SIGTERM (the desktop session's end, a service manager), SIGHUP and SIGINT: `quit` runs on the
// main loop at each one (the handler itself only writes a byte).
void quitOnTerminationSignals(std::function<void()> quit);

// Ends the application's event loops now. Unlike QCoreApplication::quit(), which first asks every
// window to close and gives up when one refuses, nothing can keep the process.
void leaveEventLoops();

} // namespace kavri
