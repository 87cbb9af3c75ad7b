#include "core/Iso8601.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace kavri::iso8601 {

std::optional<QDateTime> parse(const QString& text, bool requireFraction) {
    static const QRegularExpression pattern(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,9}))?(Z|[+-]\d{2}:\d{2})$)");
    const auto m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const bool hasFraction = m.capturedLength(7) > 0;
    if (hasFraction != requireFraction)
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                     hasFraction ? m.captured(7).left(3).leftJustified(3, '0').toInt() : 0);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offsetSeconds = 0;
    const QString zone = m.captured(8);
    if (zone != QLatin1String("Z")) {
        const int hours = zone.mid(1, 2).toInt();
        const int minutes = zone.mid(4, 2).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 3600 + minutes * 60) * (zone.startsWith('-') ? -1 : 1);
    }
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

std::optional<QDateTime> parseWithOrWithoutFraction(const QString& text) {
    if (auto withFraction = parse(text, true))
        return withFraction;
    return parse(text, false);
}

QString format(const QDateTime& date) {
    return date.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace kavri::iso8601
