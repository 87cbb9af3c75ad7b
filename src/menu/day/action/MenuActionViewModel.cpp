/*
 * Turns the clicks and timer ticks of one meeting's action bar into calls on the injected
 * services. The constructor starts a repeating timer whose only effect is to flip refresh_ and
 * emit refreshChanged; the decision to give up the card is made in onRefresh, which the tick does
 * not call itself. Joining and mailing act on the event held since construction, and both end
 * quietly when there is nothing to join or write.
 */
#include "menu/day/action/MenuActionViewModel.h"

#include "core/Analytics.h"
#include "core/EmailPatterns.h"
#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "platform/Preferences.h"

#include <QPointer>

namespace kavri {

MenuActionViewModel::MenuActionViewModel(AnyEventPtr event, Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , event_(std::move(event))
    , deps_(std::move(dependencies)) {
    // The guarded pointer turns null once the model is destroyed, so a tick that still arrives
    // does nothing.
    QPointer<MenuActionViewModel> self(this);
    timer_ = deps_.clock->every(tick, [self] {
        if (self)
            self->toggleRefresh();
    });
    showLateOption_ = event_ && !event_->otherParticipants().empty();
}

void MenuActionViewModel::toggleRefresh() {
    // The value itself carries no meaning; flipping it makes every tick a change that bindings
    // notice.
    refresh_ = !refresh_;
    Q_EMIT refreshChanged();
}

void MenuActionViewModel::onRefresh() {
    // A null event counts as not under way, so it sends the null event too.
    if (event_ && event_->isOngoing())
        return;
    deps_.actionViewObserver->actionEventPipeline().send(nullptr);
}

AnyCancellable MenuActionViewModel::whenTimeTextChanges(std::function<void()> changed) const {
    const auto at = event_ ? event_->statusBarTimeTextChangesAt() : std::nullopt;
    // Without a coming change the returned handle is empty and the callback is dropped.
    if (!at)
        return {};
    return deps_.clock->at(*at, std::move(changed));
}

void MenuActionViewModel::join(bool demoMeeting) {
    deps_.router->closeMenu();
    if (demoMeeting) {
        deps_.router->openDemoMeetingWindow();
        Preferences::set(PreferenceKeys::demoEvent, false);
        return;
    }
    const std::optional<MeetingLink> link = event_ ? event_->meetingLink() : std::nullopt;
    if (!link)
        return;
    Preferences::set(PreferenceKeys::focusBelatedTourUserInteracted, true);
    deps_.meetingLinkRouter->openMeetingURL(link->service, link->url);
    deps_.meetingLinkRouter->silenceUntilMeetingEnds(event_);
    logAnalyticsEvent(QStringLiteral("joinClickedActionBar"));
}

QStringList MenuActionViewModel::mailRecipients(const std::vector<Participant>& participants) {
    QStringList recipients;
    for (const auto& participant : participants) {
        const QString name = participant.name.trimmed();
        // The match must cover the whole trimmed name: a name with an address inside it, such as
        // one followed by a bracketed address, is left out.
        const auto match = emailValidationRegex().match(name);
        if (match.hasMatch() && match.capturedStart() == 0 && match.capturedLength() == name.size())
            recipients << name;
    }
    return recipients;
}

QString MenuActionViewModel::mailBody(const QString& text, const QUrl& webSite) {
    static const QString product = QStringLiteral("kavri");
    const qsizetype at = text.indexOf(product, 0, Qt::CaseSensitive);
    if (at < 0)
        return {};
    // A mail client takes plain text only: the link's address follows the word it was on.
    QString body = text;
    // In "Sent with kavri!" the name is found at 10 and is 5 long, so the address goes in at 15,
    // before the exclamation mark. Later mentions stay as they are.
    body.insert(at + product.size(), QStringLiteral(" (%1)").arg(webSite.toString()));
    return body;
}

void MenuActionViewModel::emailLateToMeeting() {
    // The flag is set only for a non-null event, which is why event_ is used below without a
    // check.
    if (!showLateOption_)
        return;
    const QString body =
        mailBody(localized(QStringLiteral("menu_late_to_meeting_mail_content")), deps_.webSite);
    if (body.isEmpty())
        return;
    const QString subject = localized(QStringLiteral("menu_late_to_meeting_mail_title")) + event_->title();
    deps_.mailComposer->compose(subject, mailRecipients(event_->otherParticipants()), body);
    logAnalyticsEvent(QStringLiteral("emailClickedActionBar"));
}

} // namespace kavri
