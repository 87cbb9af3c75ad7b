#pragma once

// What the desktop portal was last asked to bind, per desktop, so that a start binds only what
// is new: a desktop that answered with no key (and opened its settings instead) is not asked
// the same again at every start, nor at all once it has answered only with no key. What it was
// asked and answered holds for the version of the desktop that answered: another version is
// asked again.

#include "platform/hotkeys/DesktopVersion.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <map>

namespace kavri::AskedShortcuts {

// One preference holding JSON text: each desktop (as XDG_CURRENT_DESKTOP names it) with each id
// asked and its preferred trigger ("" for none). Other desktops' entries are kept untouched.
inline const QString preferenceKey = QStringLiteral("GlobalShortcutsAskedOfPortal");
// One preference holding JSON text: each desktop with what its answers showed ("answers": "noKey"
// or "keys", none before an answer) and the version of the desktop that gave them ("session",
// "portal"). Builds before versions were kept wrote the answer alone, as a string.
inline const QString answersKey = QStringLiteral("GlobalShortcutsPortalAnswers");

// Each id with its preferred trigger, "" where it has none.
using Triggers = std::map<QString, QString>;

// What the desktop's answers showed so far.
enum class Answers {
    // Never answered a binding, nor listed a key of ours.
    none,
    // Answered a binding with no key, and never bound or held one.
    noKey,
    // Bound a key when asked, or held one.
    keys,
};

// What the desktop was asked so far; nothing for a missing or unreadable preference.
Triggers asked(const QString& desktop);
// Adds these ids, with their triggers, to what the desktop was asked.
void remember(const QString& desktop, const Triggers& triggers);

// The version of the desktop that what is kept was asked of and answered by; nothing where none was
// kept with it.
std::optional<DesktopVersion> keptVersion(const QString& desktop);
// Keeps `now` as the desktop's version. What another version was asked and answered, or what was
// kept without a version, is forgotten: true when anything was.
bool followVersion(const QString& desktop, const DesktopVersion& now);

Answers answers(const QString& desktop);
// A binding was answered, or a listing held ids of ours: `withKey` says whether any came with a
// key. A desktop that bound or held a key once stays one that does.
void rememberAnswer(const QString& desktop, bool withKey);

// The wanted ids the desktop should be asked for: those it neither holds nor was asked for,
// and those whose trigger changed since it was asked. Nothing for a desktop that answered only
// with no key: asking again would open its settings with nothing of ours in them.
QStringList toAsk(const Triggers& wanted, const QSet<QString>& held, const Triggers& asked, Answers answers);

} // namespace kavri::AskedShortcuts
