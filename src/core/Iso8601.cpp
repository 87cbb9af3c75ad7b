/*
 * Parses and writes the back-end's date-time text. Both parse functions go through read(), which
 * walks the text once with a Reader, checks the ranges and converts the moment to UTC; they differ
 * only in whether the presence of a fraction matters. Reader moves a single position forward and
 * never back, so the calls in read() must follow the order of the text.
 */
#include "core/Iso8601.h"

#include <QTimeZone>

namespace kavri::iso8601 {

namespace {

// Reads YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM) by hand: this runs for every date of
// every event, and a regular expression without its JIT costs several times as much.
class Reader {
public:
    explicit Reader(QStringView text)
        : text_(text) {
        // As a `$` did: the text may end in one line break.
        if (text_.endsWith(u'\n'))
            text_.chop(1);
    }

    // The number written with exactly `count` ASCII digits, or -1.
    int digits(qsizetype count) {
        // The length is checked up front, so the loop can index without a test of its own. Callers
        // ask for at most 4 digits, which keeps the value far inside an int.
        if (at_ + count > text_.size())
            return -1;
        int value = 0;
        for (qsizetype end = at_ + count; at_ < end; ++at_) {
            const char16_t c = text_[at_].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    }
    bool take(char16_t c) {
        if (at_ >= text_.size() || text_[at_] != c)
            return false;
        ++at_;
        return true;
    }
    // The milliseconds of a fraction of 1 to 9 digits, or -1.
    int fractionMilliseconds() {
        int ms = 0;
        qsizetype count = 0;
        // Digits after the third are counted but cut off, not rounded: "1239" gives 123. The count
        // is still needed for the limit of 9.
        for (; at_ < text_.size() && text_[at_] >= u'0' && text_[at_] <= u'9'; ++at_, ++count)
            if (count < 3)
                ms = ms * 10 + (text_[at_].unicode() - u'0');
        if (count < 1 || count > 9)
            return -1;
        // Short fractions are filled up to milliseconds: "5" becomes 50, then 500.
        for (; count < 3; ++count)
            ms *= 10;
        return ms;
    }
    bool atEnd() const { return at_ == text_.size(); }

private:
    QStringView text_;
    qsizetype at_ = 0;
};

struct Reading {
    QDateTime moment;
    bool hasFraction = false;
};

std::optional<Reading> read(QStringView text) {
    Reader r(text);
    const int year = r.digits(4);
    // A missing separator gives -1 just as bad digits do, so one test after the six fields catches
    // either.
    const int month = r.take(u'-') ? r.digits(2) : -1;
    const int day = r.take(u'-') ? r.digits(2) : -1;
    const int hour = r.take(u'T') ? r.digits(2) : -1;
    const int minute = r.take(u':') ? r.digits(2) : -1;
    const int second = r.take(u':') ? r.digits(2) : -1;
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    const bool hasFraction = r.take(u'.');
    // A "." without digits after it gives -1 and fails the whole text.
    const int ms = hasFraction ? r.fractionMilliseconds() : 0;
    if (ms < 0)
        return std::nullopt;
    int offsetSeconds = 0;
    if (!r.take(u'Z')) {
        const bool east = r.take(u'+');
        if (!east && !r.take(u'-'))
            return std::nullopt;
        const int hours = r.digits(2);
        const int minutes = r.take(u':') ? r.digits(2) : -1;
        if (hours < 0 || minutes < 0 || hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 3600 + minutes * 60) * (east ? 1 : -1);
    }
    if (!r.atEnd())
        return std::nullopt;
    // digits() checks only the form; here values such as month 13, 30 February or second 60 are
    // refused.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // The offset is subtracted to reach UTC: "09:30:00.5+02:00" has an offset of 7200 seconds and
    // becomes 07:30:00.500.
    return Reading{QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds), hasFraction};
}

} // namespace

std::optional<QDateTime> parse(const QString& text, bool requireFraction) {
    auto reading = read(text);
    // The fraction must match the request in both directions, so a text with a fraction fails when
    // none is asked for.
    if (!reading || reading->hasFraction != requireFraction)
        return std::nullopt;
    return std::move(reading->moment);
}

std::optional<QDateTime> parseWithOrWithoutFraction(const QString& text) {
    auto reading = read(text);
    if (!reading)
        return std::nullopt;
    return std::move(reading->moment);
}

QString format(const QDateTime& date) {
    return date.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace kavri::iso8601
