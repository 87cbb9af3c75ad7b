/*
 * Turns the repository's callbacks and background fetches into steps a test can write one after
 * another. SetUp leaves the back-end without goals; a test puts in its own and then calls make,
 * since the repository fetches as soon as it is made. Changes go through run, which waits for
 * either closure. What the repository did is then read from three places: its published list, the
 * stored preference, and the requests the back-end recorded. Events gather in `logged` until a
 * test clears them.
 */
#pragma once

// The goals repository against the local back-end: signed in, today is 2024-03-08 in Tokyo, and
// the repository made once its first fetch came.

#include "api/PipelineFixture.h"
#include "core/DateConverter.h"
#include "core/PreferenceKeys.h"
#include "focus/GoalSettingService.h"
#include "focus/GoalsRepository.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/FixedInternationalizing.h"

#include <QJsonDocument>
#include <QTimeZone>

namespace kavri {
// Lies in the namespace of GoalResponse, where GoogleTest finds it by argument lookup, so a failed
// comparison prints goals as JSON.
inline void PrintTo(const GoalResponse& goal, std::ostream* os) {
    *os << QJsonDocument(toJson(goal).toObject()).toJson(QJsonDocument::Compact).toStdString();
}
} // namespace kavri

namespace kavri::test {

inline QJsonObject bodyOf(const backend::RecordedRequest& request) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
}

inline GoalResponse goal(const QString& id, const QString& day,
                         const QString& text = QStringLiteral("Plan")) {
    // Not completed is `false` here, not absent. The two compare as different, and a goal the
    // back-end was given without the field comes back with it absent.
    return {id, day, text, false, std::nullopt};
}

inline std::optional<std::vector<GoalResponse>> stored() {
    return Preferences::get(PreferenceKeys::goalsOfTheDay);
}

class GoalsRepositoryTest : public PipelineTest {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        PipelineTest::SetUp();
        // 23:30 UTC: already the next day east of Greenwich.
        clock->setWallClock(QDateTime(QDate(2024, 3, 7), QTime(23, 30), QTimeZone::utc()));
        i18n->zone = QTimeZone("Asia/Tokyo");
        backend.goals().setGoals({});
        signIn();
    }

    void TearDown() override {
        // Before the base class takes down the session and back-end the repository works with.
        repository.reset();
        PipelineTest::TearDown();
    }

    std::shared_ptr<GoalSettingService> goalService() {
        return std::make_shared<GoalSettingService>(service, dates, clock);
    }

    // The repository, once its first fetch gave `goals` goals.
    void make(size_t goals) {
        repository =
            GoalsRepository::make({goalService(), dates, clock,
                                   [this](const QString& event, const AnalyticsProperties& properties) {
                                       logged.push_back({event, properties});
                                   },
                                   nullptr});
        // Only the size is compared, so a stored list of the same size would end the wait before
        // the back-end answers.
        ASSERT_TRUE(waitUntil([&] { return repository->goalsPipeline().value().size() == goals; }));
    }

    QString queryDay() {
        // Reads the first recorded request, so a test that makes several repositories clears the
        // requests before each.
        const auto query = requestsTo("/me/goals").at(0).query;
        return query.count("day") ? QString::fromStdString(query.find("day")->second) : QString();
    }

    // Runs one operation and waits for its closure.
    bool run(const std::function<void(std::function<void()>, std::function<void()>)>& operation) {
        std::optional<bool> outcome;
        operation([&] { outcome = true; }, [&] { outcome = false; });
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        // A time-out gives false too, besides failing the check above.
        return outcome.value_or(false);
    }

    // Members are initialised in this order: the converter needs `i18n`, which needs the base
    // class's clock.
    std::shared_ptr<FixedInternationalizing> i18n = std::make_shared<FixedInternationalizing>(clock);
    std::shared_ptr<DateConverter> dates = std::make_shared<DateConverter>(i18n);
    std::shared_ptr<GoalsRepository> repository;
    std::vector<std::pair<QString, AnalyticsProperties>> logged;
};

} // namespace kavri::test
