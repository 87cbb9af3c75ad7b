/*
 * Turns the repository's last focus session into the celebration's text, and restarts or dismisses
 * it. The request state arrives through a subscription and is passed on as changed. A start
 * reports back through a callback, which either stores an error for the views or ends the
 * celebration by sending false to focusRecentlyFinished.
 */
#include "menu/focus/FocusJustEndedViewModel.h"

#include "core/Localization.h"

#include <QPointer>

namespace kavri {

FocusJustEndedViewModel::FocusJustEndedViewModel(std::shared_ptr<FocusSessionRegistering> focusRepository,
                                                 QObject* parent)
    : QObject(parent)
    , focusRepository_(std::move(focusRepository)) {
    QPointer<FocusJustEndedViewModel> weak(this);
    focusRepository_->requestInProgressSubject()
        .sink([weak](bool value) {
            if (weak) {
                weak->isDoingAPICall_ = value;
                emit weak->changed();
            }
        })
        .store(cancellables_);
}

// Seconds beyond the last whole minute are dropped. 7325 gives 2 hours and leaves r = 125, which
// gives 2 mins, so the text is "2 hours 2 mins". The limits 7200 and 120 pick the singular for
// exactly one whole unit.
QString FocusJustEndedViewModel::durationText(qint64 d) {
    QString text;
    if (d >= 3600)
        text += QString::number(d / 3600) + (d < 7200 ? QStringLiteral(" hour") : QStringLiteral(" hours"));
    const qint64 r = d % 3600;
    if (r >= 60) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QString::number(r / 60) + (r < 120 ? QStringLiteral(" min") : QStringLiteral(" mins"));
    }
    return text;
}

QString FocusJustEndedViewModel::focusDurationText() const {
    const auto last = focusRepository_->lastFocusSession();
    return last ? durationText(last->durationInSeconds) : QString();
}

QString FocusJustEndedViewModel::finishedSentence() const {
    return localized(QStringLiteral("focus_jackpot_view_focus_session_description")).toHtmlEscaped() +
           QStringLiteral("<b>") + focusDurationText().toHtmlEscaped() + QStringLiteral("</b>.");
}

void FocusJustEndedViewModel::restartFocus() {
    const auto last = focusRepository_->lastFocusSession();
    if (!last)
        return;
    // An error from an earlier try goes first, so the views show the length again while this start
    // is under way.
    if (!startError_.isEmpty()) {
        startError_.clear();
        emit changed();
    }
    QPointer<FocusJustEndedViewModel> weak(this);
    focusRepository_->startFocusSession(
        last->goal.value_or(QString()), last->durationInSeconds / 60,
        focusRepository_->focusTimeFramesSubject().value(),
        [weak, owner = std::weak_ptr<FocusSessionRegistering>(focusRepository_)](FocusStartOutcome outcome) {
            switch (outcome) {
            case FocusStartOutcome::failed:
            case FocusStartOutcome::unanswered:
                if (weak) {
                    weak->startError_ = localized(outcome == FocusStartOutcome::failed
                                                      ? QStringLiteral("menu_focus_view_start_failed")
                                                      : QStringLiteral("menu_focus_view_start_unconfirmed"));
                    emit weak->changed();
                }
                return;
            case FocusStartOutcome::started:
            case FocusStartOutcome::busy:
            case FocusStartOutcome::sessionShows:
                // Runs even when the model is gone, since the celebration must still end. The weak
                // owner keeps the callback from prolonging the repository's life.
                if (const auto repository = owner.lock())
                    repository->focusRecentlyFinished().send(false);
                return;
            }
        });
}

void FocusJustEndedViewModel::dismiss() {
    focusRepository_->focusRecentlyFinished().send(false);
}

} // namespace kavri
