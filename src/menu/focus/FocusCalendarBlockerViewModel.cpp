#include "menu/focus/FocusCalendarBlockerViewModel.h"

#include "calendar/events/DayFetchOutcomes.h"
#include "core/Localization.h"

#include <QPointer>

namespace kavri {

namespace {

using Selection = DropdownView::ItemSelection;

std::optional<QString> blockerId(const UserProfile& profile) {
    if (!profile.settings || !profile.settings->focusEventCalendar)
        return std::nullopt;
    return profile.settings->focusEventCalendar->kavriCalendarSubscriptionId;
}

} // namespace

FocusCalendarBlockerViewModel::FocusCalendarBlockerViewModel(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , d_(std::move(dependencies)) {
    load();
    // A load that failed (an offline start) is asked again once the back-end answers: the picker
    // would stay empty otherwise.
    QPointer<FocusCalendarBlockerViewModel> weak(this);
    if (d_.dayFetches)
        d_.dayFetches
            ->reloadAfterFailure([weak] { return weak && weak->loadFailed_ && weak->loadsInFlight_ == 0; },
                                 [weak] { weak->load(); })
            .store(cancellables_);
}

bool FocusCalendarBlockerViewModel::offersCalendar(const GCalendar& calendar) {
    return calendar.allowsContentModifications.value_or(false) && calendar.isSubscribed;
}

void FocusCalendarBlockerViewModel::load() {
    // Both answers are needed; either failing leaves the picker as it was.
    struct Pending {
        std::optional<std::vector<CalendarAccount>> accounts;
        std::optional<UserProfile> profile;
        bool failed = false;
        bool settled = false;
    };
    auto pending = std::make_shared<Pending>();
    ++loadsInFlight_;
    QPointer<FocusCalendarBlockerViewModel> weak(this);
    auto finish = [weak, pending] {
        if (!weak || pending->settled || (!pending->failed && !(pending->accounts && pending->profile)))
            return;
        pending->settled = true;
        --weak->loadsInFlight_;
        weak->loadFailed_ = pending->failed;
        if (!pending->failed)
            weak->applyLoad(*pending->accounts, *pending->profile);
    };
    d_.calendarService->calendars()
        .sink(
            [pending, finish](const std::vector<CalendarAccount>& accounts) {
                pending->accounts = accounts;
                finish();
            },
            [pending, finish](const Completion<NetworkingError>& completion) {
                // Finished without the list: failed all the same.
                if (completion.isFailure() || !pending->accounts) {
                    pending->failed = true;
                    finish();
                }
            })
        .store(cancellables_);
    d_.userProfiles->fetchProfile(QStringLiteral("FocusCalendarBlockerViewModel"))
        .sink([pending, finish](const RequestResult<UserProfile>& result) {
            if (!result.isSuccess())
                pending->failed = true;
            else
                pending->profile = result.value();
            finish();
        })
        .store(cancellables_);
}

void FocusCalendarBlockerViewModel::applyLoad(const std::vector<CalendarAccount>& accounts,
                                              const UserProfile& profile) {
    // The fetch stored the profile as it came; storing it again here, once the list came too,
    // would undo whatever changed in between.
    calendars_.clear();
    for (const auto& account : accounts)
        for (const auto& calendar : account.calendars)
            if (offersCalendar(calendar))
                calendars_.push_back(calendar);
    storedId_ = blockerId(profile);
    FocusCalendarDropdownSource source;
    for (const auto& calendar : calendars_)
        source.titles.push_back(calendar.title);
    source.selectedIndex = selectionFor(storedId_);
    if (source.selectedIndex.kind() != Selection::Kind::selected &&
        source_.selectedIndex == Selection::clear())
        source.selectedIndex = Selection::clear();
    publish(std::move(source));
}

Selection FocusCalendarBlockerViewModel::selectionFor(const std::optional<QString>& id) const {
    // Only a present identifier selects: a calendar without one is never "the saved one".
    if (!id || id->isEmpty())
        return Selection::notDetermined();
    for (std::size_t i = 0; i < calendars_.size(); ++i)
        if (calendars_[i].kavriCalendarSubscriptionId == id)
            return Selection::selected(int(i));
    return Selection::notDetermined();
}

void FocusCalendarBlockerViewModel::publish(FocusCalendarDropdownSource source) {
    source_ = std::move(source);
    emit changed();
}

void FocusCalendarBlockerViewModel::choose(Selection selection) {
    if (selection == source_.selectedIndex)
        return;
    QString id;
    if (selection.kind() == Selection::Kind::selected && selection.index() >= 0 &&
        std::size_t(selection.index()) < calendars_.size())
        id = calendars_[std::size_t(selection.index())].kavriCalendarSubscriptionId.value_or(QString());
    auto source = source_;
    source.selectedIndex = selection;
    saveError_.clear();
    publish(std::move(source));

    const quint64 generation = ++saveGeneration_;
    ++savesInFlight_;
    revertWhenSettled_ = false;
    QPointer<FocusCalendarBlockerViewModel> weak(this);
    d_.userService->updateFocusEventCalendar(id)
        .sink([weak, generation](const RequestResult<UserProfile>& result) {
            if (weak)
                weak->saveAnswered(generation, result);
        })
        .store(cancellables_);
}

// Every answer keeps what the back-end now holds, the newest success last; only the newest
// choice's answer may change the selection. When the newest failed, the selection goes back
// to the stored choice once no older save is still on its way (one of them may yet succeed).
void FocusCalendarBlockerViewModel::saveAnswered(quint64 generation,
                                                 const RequestResult<UserProfile>& result) {
    --savesInFlight_;
    if (result.isSuccess() && generation > storedGeneration_) {
        storedGeneration_ = generation;
        storedId_ = blockerId(result.value());
        if (d_.userProfiles->currentUserProfile() != result.value())
            d_.userProfiles->setProfile(result.value());
    }
    if (generation == saveGeneration_ && !result.isSuccess()) {
        saveError_ = localized(QStringLiteral("focus_calendar_blocker_save_failed"));
        revertWhenSettled_ = true;
    }
    if (!revertWhenSettled_ || savesInFlight_ > 0)
        return;
    revertWhenSettled_ = false;
    auto reverted = source_;
    reverted.selectedIndex = selectionFor(storedId_);
    publish(std::move(reverted));
}

} // namespace kavri
