/*
 * Supplies the PrintTo overloads GoogleTest looks up when an assertion on a Qt string, string list
 * or date fails.
 */
#pragma once

// Readable GoogleTest failure messages for Qt values.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <ostream>

// Lookup needs the overloads in Qt's own namespace, also when Qt is built inside one.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
// The items a and b print as ["a", "b"].
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '[' << list.join(QStringLiteral("\", \"")).prepend('"').append('"').toStdString() << ']';
}
inline void PrintTo(const QDateTime& date, std::ostream* out) {
    *out << date.toString(Qt::ISODateWithMs).toStdString() << ' '
         << date.timeZoneAbbreviation().toStdString();
}
QT_END_NAMESPACE
