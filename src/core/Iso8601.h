#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace kavri::iso8601 {

// Strict internet date-time: YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM).
// With `requireFraction` the fraction (1 to 9 digits) must be there, without it it must not.
// Qt's own reader accepts more (no zone, no seconds, a space separator), which the back-end
// contract does not.
std::optional<QDateTime> parse(const QString& text, bool requireFraction = true);

// Either form: the back-end writes milliseconds, but a time written without them is the same moment.
std::optional<QDateTime> parseWithOrWithoutFraction(const QString& text);

// "2024-03-05T09:30:00.000Z" (UTC, milliseconds).
QString format(const QDateTime& date);

} // namespace kavri::iso8601
