/*
 * Declares the mood service and the request description it sends. Writing and reading a day's mood
 * share one path and differ in HTTP method and parameters, both settled by the factory function
 * that builds the configuration.
 */
#pragma once

#include "api/ConfigRequestConvertible.h"
#include "api/HTTPServicing.h"
#include "review/MoodTrackingServicing.h"

#include <memory>

namespace kavri {

class MoodTrackingService final : public MoodTrackingServicing {
public:
    class Config final : public ConfigRequestConvertible {
    public:
        enum class Case { dailyMood, fetchDayMood };
        static Config dailyMood(const TrackMoodRequest& request);
        static Config fetchDayMood(const QString& day);

        Case kind() const { return case_; }
        std::optional<QString> path() const override { return QStringLiteral("me/daily-mood"); }
        HTTPMethod method() const override {
            // Only the write is a POST; a case added to the enum would go out as GET unless it is
            // handled here.
            return case_ == Case::dailyMood ? HTTPMethod::post : HTTPMethod::get;
        }
        // The day's mood and reflection are set, not added: a second one sets the same.
        Repetition repetition() const override { return Repetition::sameEffect; }
        QJsonObject parameters() const override { return parameters_; }

    private:
        // Private, so a case is always paired with the parameters its factory builds for it.
        Config(Case c, QJsonObject parameters)
            : case_(c)
            , parameters_(std::move(parameters)) {}
        Case case_;
        QJsonObject parameters_;
    };

    explicit MoodTrackingService(std::shared_ptr<HTTPServicing> httpService);

    Publisher<EmptyResponse, NetworkingError> dailyMood(const TrackMoodRequest& request) override;
    Publisher<TrackMoodRequest, NetworkingError> fetchDayMood(const QString& day) override;

private:
    std::shared_ptr<HTTPServicing> httpService_;
};

} // namespace kavri
