/*
 * Holds the state behind the review card: the two totals, the reflection text and mood, and the
 * stage the input is in. Daily totals come from the shared operator and weekly ones from a request
 * of its own; both end in setTotals(). Text and mood change along two paths: the public setters
 * mark the user's input as unsent and keep it as a draft, while setInput() and setMood() take
 * fetched values without doing so. That distinction lets a late fetch fill the card without
 * overwriting what the user wrote.
 */
#include "review/SummaryViewModel.h"

#include "core/Analytics.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "platform/Preferences.h"

#include <QPointer>
#include <QUrl>

namespace kavri {

SummaryViewModel::SummaryViewModel(SummaryVariation variation, Dependencies d, QObject* parent)
    : QObject(parent)
    , variation_(variation)
    , d_(std::move(d)) {
    QPointer<SummaryViewModel> weak(this);
    if (variation_ == SummaryVariation::daily) {
        // Today's figures are held once for the footer and every card: an evening of openings
        // asks for them again only after a meeting or a focus session moved them, or on a new day.
        d_.dailySummaryOperator->refreshIfDayChanged();
        // The pipeline may send an empty value; it is skipped, and the totals stay as they were.
        cancellables_.insert(d_.dailySummaryOperator->dateDailySummaryPipeline().sink(
            [weak](const std::optional<DateDailySummary>& held) {
                if (weak && held)
                    weak->setTotals(held->dailySummary.meetingTime, held->dailySummary.focusTime);
            }));
    } else {
        renewTotals();
    }
    // The calendar day changes at midnight and when the zone changes.
    if (d_.dailyTicks)
        cancellables_.insert(d_.dailyTicks->dailyRefresh().sink([weak](const std::monostate&) {
            if (weak)
                weak->dayDidChange();
        }));
    cancellables_.insert(d_.i18n->timeZoneChanges().sink([weak](const QTimeZone&) {
        if (weak)
            weak->dayDidChange();
    }));
    // What the user wrote today in an earlier card and did not send.
    if (const auto draft = d_.draft ? d_.draft->forDay(today()) : std::nullopt) {
        // The fields are set directly, since the setters would store the draft again. Only a text
        // puts the input into editing; a draft with just a mood leaves the state alone.
        reflectionInput_ = draft->text;
        selectedMood_ = draft->mood;
        textUnsent_ = !draft->text.isEmpty();
        moodUnsent_ = draft->mood.has_value();
        if (textUnsent_)
            state_ = ReflectionInputState::editing;
    }
}

void SummaryViewModel::renewTotals() {
    if (variation_ == SummaryVariation::daily) {
        d_.dailySummaryOperator->refreshIfDayChanged();
        return;
    }
    // One request at a time: a card kept over many openings holds only the latest.
    QPointer<SummaryViewModel> weak(this);
    // Only answers have a handler here, so a failed request leaves the totals already shown.
    weeklyFetch_ = d_.service->weeklySummary().sink([weak](const WeeklySummaryResponse& summary) {
        if (weak)
            weak->setTotals(summary.meetingTime, summary.focusTime);
    });
}

// The draft, the fetch and the sent entry all take their day from here, so they agree on which day
// they belong to.
QString SummaryViewModel::today() const {
    return d_.dateConverter->day(d_.clock->utcNow());
}

// Stores only what the user has not sent. If the text came from the back-end and the user then
// picks a mood, the draft holds the mood and an empty text.
void SummaryViewModel::keepDraft() {
    if (d_.draft)
        d_.draft->keep(today(), textUnsent_ ? reflectionInput_ : QString(),
                       moodUnsent_ ? selectedMood_ : std::nullopt);
}

// Both totals are set before the one signal, so a listener never sees a new one beside an old one.
// A total of 90 minutes becomes 5400 seconds.
void SummaryViewModel::setTotals(const DurationSummary& meetings, const DurationSummary& focus) {
    // Minutes to seconds; the decoder keeps the totals small enough for the product.
    totalMeetingDuration_ = double(meetings.totalDuration) * 60;
    totalFocusDuration_ = double(focus.totalDuration) * 60;
    emit totalsChanged();
}

namespace {
// When the formatter gives no string, the localized fallback stands in. SummaryView compares
// against that same text to choose the label's style.
QString durationText(double seconds, const char* fallbackKey) {
    DurationFormatter formatter;
    formatter.allowedUnits = DurationFormatter::day | DurationFormatter::hour | DurationFormatter::minute;
    return formatter.string(seconds).value_or(localized(QString::fromLatin1(fallbackKey)));
}
} // namespace

QString SummaryViewModel::focusDurationText() const {
    return durationText(totalFocusDuration_, "summary_view_stats_no_focus");
}

QString SummaryViewModel::meetingDurationText() const {
    return durationText(totalMeetingDuration_, "summary_view_stats_no_meetings");
}

void SummaryViewModel::setReflectionInputState(ReflectionInputState state) {
    if (state_ == state)
        return;
    state_ = state;
    emit reflectionInputStateChanged();
}

// The user's path for a mood. Clearing it leaves nothing unsent, but during a fetch it still
// counts as touched, so the stored mood does not come back. keepDraft() goes last because it reads
// the flag and the mood set before it.
void SummaryViewModel::setSelectedMood(std::optional<Mood> mood) {
    if (fetchInFlight_)
        moodTouchedDuringFetch_ = true;
    moodUnsent_ = mood.has_value();
    setMood(mood);
    keepDraft();
}

void SummaryViewModel::setMood(std::optional<Mood> mood) {
    if (selectedMood_ == mood)
        return;
    selectedMood_ = mood;
    emit selectedMoodChanged();
}

// The early return also absorbs an editor that passes back a text just set by setInput(), which
// would otherwise count as typed by the user.
void SummaryViewModel::setReflectionInput(const QString& text) {
    if (text == reflectionInput_)
        return;
    if (fetchInFlight_)
        textTouchedDuringFetch_ = true;
    textUnsent_ = !text.isEmpty();
    setInput(text);
    keepDraft();
}

void SummaryViewModel::setInput(const QString& text) {
    if (text == reflectionInput_)
        return;
    reflectionInput_ = text;
    emit reflectionInputChanged();
}

void SummaryViewModel::fetchDayMood() {
    // Cards built in one go ask once: the entry of the same day is on its way already.
    const QString day = today();
    if (fetchInFlight_ && day == fetchingDay_)
        return;
    fetchingDay_ = day;
    // An overlapping fetch keeps the state the first one saved, so the state cannot stay fetching.
    if (state_ != ReflectionInputState::fetching) {
        // If the state was editing and a fetch for a new day overtakes the first, the saved state
        // is still editing and is what settle returns to. The touched flags likewise keep what the
        // user did since the first fetch began.
        prevReflectionInputState_ = state_;
        textTouchedDuringFetch_ = false;
        moodTouchedDuringFetch_ = false;
    }
    fetchInFlight_ = true;
    setReflectionInputState(ReflectionInputState::fetching);
    // Numbers this fetch, so that an answer to an earlier one can be told apart and ignored.
    const quint64 generation = ++fetchGeneration_;
    QPointer<SummaryViewModel> weak(this);
    auto clock = d_.clock;
    // Ends the fetch and says whether its answer may be used: false when the view model is gone or
    // a newer fetch has begun. The state is put back only if it is still fetching, as a send may
    // have moved it to loading meanwhile.
    auto settle = [weak, generation]() -> bool {
        if (!weak || generation != weak->fetchGeneration_)
            return false;
        weak->fetchInFlight_ = false;
        if (weak->state_ == ReflectionInputState::fetching)
            weak->setReflectionInputState(weak->prevReflectionInputState_);
        return true;
    };
    // Only the latest fetch counts, so it replaces the one before.
    dayMoodFetch_ = d_.moodTrackingService->fetchDayMood(day).sink(
        [weak, settle, clock](const TrackMoodRequest& entry) {
            // An entry with neither text nor mood counts as no reflection. A found one is recorded
            // in the preferences whether or not this fetch is still the latest.
            const bool found =
                !entry.reflection.value_or(QString()).isEmpty() || entry.selectedMood.has_value();
            if (found)
                Preferences::set(PreferenceKeys::summaryViewReflectedLastTime, std::optional(clock->now()));
            if (weak && settle())
                weak->applyFetchedEntry(entry);
        },
        [settle](const Completion<NetworkingError>& completion) {
            // A failed fetch keeps what the card holds.
            if (completion.isFailure())
                settle();
        });
}

// Uses setInput() and setMood(), as the public setters would mark the stored values as unsent. The
// touched flags cover what the unsent flags miss: a text cleared during the fetch is no longer
// unsent, yet the stored text must not return.
void SummaryViewModel::applyFetchedEntry(const TrackMoodRequest& entry) {
    // Text and mood the user wrote and did not send stay; the other field takes the stored value.
    if (!textUnsent_ && !textTouchedDuringFetch_)
        setInput(entry.reflection.value_or(QString()));
    if (!moodUnsent_ && !moodTouchedDuringFetch_)
        setMood(entry.selectedMood);
}

void SummaryViewModel::reflectionSendClicked() {
    setReflectionInputState(ReflectionInputState::loading);
    logAnalyticsEvent(QStringLiteral("reflectionSendClicked"),
                      {{"moodSymbol", selectedMood_ ? moodSymbol(*selectedMood_) : QString()},
                       {"value", selectedMood_ ? QString::number(toRaw(*selectedMood_)) : QString()},
                       {"reflection", reflectionInput_}});
    // Without a chosen mood both the score and the mood are left empty, and the text goes out
    // alone.
    const TrackMoodRequest request{selectedMood_ ? std::optional(moodScore(*selectedMood_)) : std::nullopt,
                                   today(), reflectionInput_, selectedMood_};
    QPointer<SummaryViewModel> weak(this);
    // The completion holds these itself and needs the view model only for the card's own state.
    auto clock = d_.clock;
    auto justSent = d_.actionViewStateObserver;
    auto reminder = d_.reflectionReminder;
    auto draft = d_.draft;
    // The answer has no content to read; success is taken from the completion.
    cancellables_.insert(d_.moodTrackingService->dailyMood(request).sink(
        [](const EmptyResponse&) {},
        [weak, clock, justSent, reminder, draft](const Completion<NetworkingError>& completion) {
            if (completion.isFailure()) {
                // The unsent flags and the draft are left as they are, so the text and mood are
                // still there for another attempt.
                if (weak)
                    weak->setReflectionInputState(ReflectionInputState::error);
                return;
            }
            if (weak) {
                weak->textUnsent_ = weak->moodUnsent_ = false;
                // A fetch still out was asked before the back-end held what was just sent.
                weak->textTouchedDuringFetch_ = weak->moodTouchedDuringFetch_ = weak->fetchInFlight_;
                weak->setReflectionInputState(ReflectionInputState::sent);
            }
            if (draft)
                draft->clear();
            Preferences::set(PreferenceKeys::summaryViewReflectedLastTime, std::optional(clock->now()));
            if (justSent)
                justSent->reflectionJustSent();
            // SummaryView hears this through reflectingPublisher() and refreshes; by then the
            // state is sent and the draft is cleared.
            if (reminder)
                reminder->setReflecting(false);
        }));
}

void SummaryViewModel::seeMoreStatsClicked() {
    d_.dailySummaryOperator->fetchDailySummary();
    logAnalyticsEvent(QStringLiteral("seeMoreStatsClicked"));
    QPointer<SummaryViewModel> weak(this);
    auto opener = d_.urlOpener;
    cancellables_.insert(d_.metaService->webAppLink(WebAppPages::statsStreaks)
                             .sink(
                                 [opener](const WebAppLinkResponse& response) {
                                     // Strict parsing rejects malformed links, but a relative one
                                     // such as "stats/streaks" is still valid, hence the check for
                                     // a scheme. A missing opener ends in the failure event as
                                     // well.
                                     const QUrl url(response.link, QUrl::StrictMode);
                                     if (url.isValid() && !url.scheme().isEmpty() && opener) {
                                         opener->openInDefaultBrowser(url);
                                         return;
                                     }
                                     // The signed link works as a credential: it never goes to analytics.
                                     logAnalyticsEvent(QStringLiteral("seeMoreStatsClickFailed"),
                                                       {{"newValue", QStringLiteral("invalid link")}});
                                 },
                                 [](const Completion<NetworkingError>& completion) {
                                     if (completion.isFailure())
                                         logAnalyticsEvent(QStringLiteral("seeMoreStatsClickFailed"),
                                                           {{"newValue", QStringLiteral("call error: ") +
                                                                             completion.error().message}});
                                 }));
}

void SummaryViewModel::contactTeamClicked() {
    d_.mailComposer->compose(localized(QStringLiteral("summary_view_reflection_send_error_mail_title")),
                             {d_.supportAddress},
                             localized(QStringLiteral("summary_view_reflection_send_error_mail_content")));
}

// Reflecting takes precedence over the variation, so the daily and the weekly card share that
// title.
QString SummaryViewModel::summaryTitle(bool reflecting, SummaryVariation variation) {
    if (reflecting)
        return localized(QStringLiteral("summary_view_reflect_on_your_day"));
    return localized(variation == SummaryVariation::weekly ? QStringLiteral("summary_view_done_for_the_week")
                                                           : QStringLiteral("summary_view_done_for_the_day"));
}

} // namespace kavri
