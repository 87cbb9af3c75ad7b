#pragma once

// The state behind the summary card: the day's or week's totals and their texts, the day's mood
// and reflection and the state of sending them, the title, the statistics link and the mail to
// support.

#include "account/MetaServicing.h"
#include "calendar/contracts/ReflectionJustSentHandling.h"
#include "calendar/contracts/ReflectionReminding.h"
#include "core/DateConverting.h"
#include "core/Internationalizing.h"
#include "core/MailComposing.h"
#include "core/TimerScheduling.h"
#include "core/UrlOpening.h"
#include "platform/Clock.h"
#include "review/DailySummaryOperating.h"
#include "review/Mood.h"
#include "review/MoodTrackingServicing.h"
#include "review/ReflectionDraft.h"
#include "review/ReflectionInputState.h"
#include "review/SummaryServicing.h"

#include <QObject>

#include <memory>
#include <optional>

namespace kavri {

class SummaryViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(double totalMeetingDuration READ totalMeetingDuration NOTIFY totalsChanged)
    Q_PROPERTY(double totalFocusDuration READ totalFocusDuration NOTIFY totalsChanged)
    Q_PROPERTY(int reflectionInputState READ reflectionInputStateRaw NOTIFY reflectionInputStateChanged)
    Q_PROPERTY(int selectedMood READ selectedMoodRaw NOTIFY selectedMoodChanged)
public:
    struct Dependencies {
        std::shared_ptr<DailySummaryOperating> dailySummaryOperator;
        std::shared_ptr<SummaryServicing> service;
        std::shared_ptr<const DateConverting> dateConverter;
        std::shared_ptr<MetaServicing> metaService;
        std::shared_ptr<MailComposing> mailComposer;
        std::shared_ptr<MoodTrackingServicing> moodTrackingService;
        std::shared_ptr<ReflectionReminding> reflectionReminder;
        std::shared_ptr<ReflectionJustSentHandling> actionViewStateObserver;
        std::shared_ptr<UrlOpening> urlOpener;
        std::shared_ptr<const Internationalizing> i18n;
        std::shared_ptr<const TimerScheduling> dailyTicks;
        std::shared_ptr<const Clock> clock;
        QString supportAddress;
        // Unsent text and mood outlive the card for the rest of the day; none keeps nothing.
        std::shared_ptr<ReflectionDraft> draft;
    };

    SummaryViewModel(SummaryVariation variation, Dependencies d, QObject* parent = nullptr);

    SummaryVariation variation() const { return variation_; }
    double totalMeetingDuration() const { return totalMeetingDuration_; }
    double totalFocusDuration() const { return totalFocusDuration_; }
    QString focusDurationText() const;
    QString meetingDurationText() const;

    ReflectionInputState reflectionInputState() const { return state_; }
    int reflectionInputStateRaw() const { return toRaw(state_); }
    void setReflectionInputState(ReflectionInputState state);
    std::optional<Mood> selectedMood() const { return selectedMood_; }
    int selectedMoodRaw() const { return selectedMood_ ? toRaw(*selectedMood_) : 0; }
    void setSelectedMood(std::optional<Mood> mood);
    const QString& reflectionInput() const { return reflectionInput_; }
    // The card's text field writes here; an edit while a fetch is out keeps the text.
    void setReflectionInput(const QString& text);

    void fetchDayMood();
    // At an opening of the menu that kept the card: the week's totals are asked for again, the
    // day's only when those held are from another day or have moved since (a meeting began or
    // ended, a focus session ended). The held ones show until the answer comes.
    void renewTotals();
    void reflectionSendClicked();
    void seeMoreStatsClicked();
    void contactTeamClicked();
    void dayDidChange() { fetchDayMood(); }

    static QString summaryTitle(bool reflecting, SummaryVariation variation);

signals:
    void totalsChanged();
    void reflectionInputStateChanged();
    void selectedMoodChanged();
    void reflectionInputChanged();

private:
    void setTotals(const DurationSummary& meetings, const DurationSummary& focus);
    void setInput(const QString& text);
    void setMood(std::optional<Mood> mood);
    QString today() const;
    void keepDraft();
    void applyFetchedEntry(const TrackMoodRequest& entry);

    SummaryVariation variation_;
    Dependencies d_;
    double totalMeetingDuration_ = 0;
    double totalFocusDuration_ = 0;
    ReflectionInputState state_ = ReflectionInputState::undetermined;
    std::optional<Mood> selectedMood_;
    ReflectionInputState prevReflectionInputState_ = ReflectionInputState::undetermined;
    QString reflectionInput_;
    // The user's own text and mood, not yet accepted by the back-end: a fetched entry fills only
    // the field the user did not touch.
    bool textUnsent_ = false;
    bool moodUnsent_ = false;
    // Guards fetches of today's entry: only the latest one's answer counts.
    quint64 fetchGeneration_ = 0;
    bool fetchInFlight_ = false;
    QString fetchingDay_;
    bool textTouchedDuringFetch_ = false;
    bool moodTouchedDuringFetch_ = false;
    AnyCancellable weeklyFetch_;
    AnyCancellable dayMoodFetch_;
    CancellableSet cancellables_;
};

// One of the built-in tips and quotations, drawn anew at every call.
QString randomDailyTip();
// All of them, in order.
const std::vector<QString>& dailyTips();

} // namespace kavri
