#pragma once

#include <QString>

namespace kavri {

// The text of `key` from the application's string tables (resources/strings/*.json); a key
// with no text shows as "$key$".
QString localized(const QString& key);
// The text of `key` used as a format with one integer ("%d", "%ld" or "%lld") or one
// string ("%@") argument; a missing key gives "$key$" without the argument.
QString localizedWithCount(const QString& key, qint64 count);
QString localizedWithArgument(const QString& key, const QString& argument);

} // namespace kavri
