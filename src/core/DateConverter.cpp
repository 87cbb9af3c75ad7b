#include "core/DateConverter.h"

#include "core/Iso8601.h"
#include "core/PreferenceKeys.h"

#include <QStringList>

#include <array>
#include <cmath>

namespace kavri {

namespace {

const QLocale& displayLocale() {
    static const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    return locale;
}

} // namespace

std::optional<QString> DurationFormatter::string(double seconds) const {
    // Beyond the whole seconds a qint64 holds there is no count to write.
    if (!std::isfinite(seconds) || std::abs(seconds) >= 9.223372036854775808e18)
        return std::nullopt;
    static constexpr std::array<std::pair<Unit, std::pair<qint64, const char*>>, 4> units{
        {{day, {86'400, "d"}}, {hour, {3'600, "h"}}, {minute, {60, "m"}}, {second, {1, "s"}}}};
    const char* smallestSuffix = nullptr;
    for (const auto& [unit, size] : units)
        if (allowedUnits & unit)
            smallestSuffix = size.second;
    if (!smallestSuffix)
        return std::nullopt;

    qint64 remaining = static_cast<qint64>(std::abs(seconds));
    QStringList parts;
    for (const auto& [unit, size] : units) {
        if (!(allowedUnits & unit))
            continue;
        const qint64 count = remaining / size.first;
        remaining -= count * size.first;
        if (count != 0)
            parts << QString::number(count) + QLatin1String(size.second);
    }
    if (parts.isEmpty())
        return QStringLiteral("0") + QLatin1String(smallestSuffix);
    QString text = parts.join(QLatin1Char(' '));
    return seconds < 0 ? QLatin1Char('-') + text : text;
}

DateConverter::DateConverter(std::shared_ptr<Internationalizing> i18n)
    : i18n_(std::move(i18n))
    , timeFormat_(Preferences::get(PreferenceKeys::timeFormat)) {
    // The publisher starts with the current value, then follows every change.
    Preferences::publisher(PreferenceKeys::timeFormat)
        .sink([this](const TimeFormat& format) { timeFormat_ = format; })
        .store(cancellables_);
}

QDateTime DateConverter::inUserZone(const QDateTime& date) const {
    return date.toTimeZone(i18n_->timeZone());
}

QString DateConverter::eventHour(const QDateTime& date) const {
    const QDateTime local = inUserZone(date);
    if (timeFormat_ == TimeFormat::military)
        return displayLocale().toString(local, QStringLiteral("HH:mm"));
    // "h:mm a" as the application shows it ("2:05 PM"). Qt's own "h:mm AP" follows the
    // locale's day-period texts (lower case for en_GB), so it is written out here.
    const QTime time = local.time();
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(hour)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QLatin1String("AM") : QLatin1String("PM"));
}

QString DateConverter::hourMinute(const QDateTime& date) const {
    return displayLocale().toString(inUserZone(date), QStringLiteral("HH:mm"));
}

std::optional<QTime> DateConverter::parseHourMinute(const QString& text) const {
    // One or two hour digits, a colon, two minute digits ("9:00", "09:30"). Read by hand: the
    // working day's hours are read at every opening of the menu, and Qt's format parser is slow.
    const qsizetype colon = text.indexOf(u':');
    if ((colon != 1 && colon != 2) || text.size() != colon + 3)
        return std::nullopt;
    int hour = 0, minute = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == colon)
            continue;
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        int& part = i < colon ? hour : minute;
        part = part * 10 + (c - u'0');
    }
    const QTime time(hour, minute);
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

QString DateConverter::day(const QDateTime& date) const {
    return inUserZone(date).date().toString(Qt::ISODate);
}

std::optional<QDate> DateConverter::parseDay(const QString& text) const {
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString DateConverter::format(const QDateTime& date, const QString& pattern) const {
    return displayLocale().toString(inUserZone(date), pattern);
}

std::optional<QDateTime> DateConverter::parseIso8601(const QString& text) const {
    return iso8601::parse(text, true);
}

QString DateConverter::iso8601(const QDateTime& date) const {
    return iso8601::format(date);
}

} // namespace kavri
