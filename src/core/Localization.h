#pragma once

#include <QHash>
#include <QLocale>
#include <QString>

namespace kavri {

// The text of `key` from the application's string tables (resources/strings/*.json); a key
// with no text shows as "$key$".
QString localized(const QString& key);
// The text of `key` used as a format with one integer ("%d", "%ld" or "%lld") or one
// string ("%@") argument; a missing key gives "$key$" without the argument.
QString localizedWithCount(const QString& key, qint64 count);
QString localizedWithArgument(const QString& key, const QString& argument);

namespace localization {

// Every table under ":/strings", read once.
const QHash<QString, QString>& stringTable();

// printf-style filling as the string tables write it: "%d", "%i", "%ld", "%lld" take the
// count (written with the locale's digit grouping), "%@" the text, "%%" is a percent sign;
// "%1$d" and "%1$@" name the one argument. Anything else stays as written.
QString formatWithCount(const QString& format, qint64 count, const QLocale& locale = QLocale());
QString formatWithArgument(const QString& format, const QString& argument);

} // namespace localization

} // namespace kavri
