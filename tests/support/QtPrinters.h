/*
 * GoogleTest finds these PrintTo overloads by argument-dependent lookup, so they sit in the global
 * namespace beside Qt's types.
 */
#pragma once

// Readable Qt values in test failure messages.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& value, std::ostream* os) {
    *os << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QPoint& value, std::ostream* os) {
    *os << '(' << value.x() << ", " << value.y() << ')';
}

inline void PrintTo(const QSize& value, std::ostream* os) {
    *os << value.width() << 'x' << value.height();
}

// Size comes before position: QRect(10, 20, 300, 40) prints as 300x40 at (10, 20).
inline void PrintTo(const QRect& value, std::ostream* os) {
    *os << value.width() << 'x' << value.height() << " at (" << value.x() << ", " << value.y() << ')';
}
