#pragma once

#include "core/Constants.h"
#include "core/DateConverting.h"
#include "core/Internationalizing.h"
#include "platform/Reactive.h"

#include <memory>

namespace kavri {

// Dates as the application shows them: locale "en_GB", the user's zone from
// Internationalizing (asked at every call, so a zone change applies at once), and event
// times following the `timeFormat` preference while it changes.
class DateConverter final : public DateConverting {
public:
    explicit DateConverter(std::shared_ptr<Internationalizing> i18n);

    QString eventHour(const QDateTime& date) const override;
    QString hourMinute(const QDateTime& date) const override;
    std::optional<QTime> parseHourMinute(const QString& text) const override;
    QString day(const QDateTime& date) const override;
    std::optional<QDate> parseDay(const QString& text) const override;
    QString format(const QDateTime& date, const QString& pattern) const override;
    std::optional<QDateTime> parseIso8601(const QString& text) const override;
    QString iso8601(const QDateTime& date) const override;

    TimeFormat timeFormat() const { return timeFormat_; }

private:
    QDateTime inUserZone(const QDateTime& date) const;

    std::shared_ptr<Internationalizing> i18n_;
    TimeFormat timeFormat_ = TimeFormat::military;
    CancellableSet cancellables_;
};

} // namespace kavri
