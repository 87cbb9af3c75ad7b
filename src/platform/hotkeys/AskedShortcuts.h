#pragma once

// What the desktop portal was last asked to bind, per desktop, so that a start binds only what
// is new: a desktop that answered with no key (and opened its settings instead) is not asked
// the same again at every start.

#include <QSet>
#include <QString>
#include <QStringList>

#include <map>

namespace kavri::AskedShortcuts {

// One preference holding JSON text: each desktop (as XDG_CURRENT_DESKTOP names it) with each id
// asked and its preferred trigger ("" for none). Other desktops' entries are kept untouched.
inline const QString preferenceKey = QStringLiteral("GlobalShortcutsAskedOfPortal");

// Each id with its preferred trigger, "" where it has none.
using Triggers = std::map<QString, QString>;

// What the desktop was asked so far; nothing for a missing or unreadable preference.
Triggers asked(const QString& desktop);
// Adds these ids, with their triggers, to what the desktop was asked.
void remember(const QString& desktop, const Triggers& triggers);

// The wanted ids the desktop should be asked for: those it neither holds nor was asked for,
// and those whose trigger changed since it was asked.
QStringList toAsk(const Triggers& wanted, const QSet<QString>& held, const Triggers& asked);

} // namespace kavri::AskedShortcuts
