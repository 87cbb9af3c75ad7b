#pragma once

#include "calendar/MeetingLinkRouting.h"
#include "calendar/contracts/ActionViewStateObservable.h"
#include "calendar/events/AnyEvent.h"
#include "core/MailComposing.h"
#include "menu/shell/MenuRouting.h"
#include "platform/Clock.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <memory>

namespace kavri {

// The join and running-late bar of one meeting: joins it, writes its other attendees that the
// user is late, and once a minute lets the action card move on from an event that is not
// under way. One model per event; its timer ends with it.
class MenuActionViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool refresh READ refresh NOTIFY refreshChanged)
public:
    static constexpr std::chrono::seconds tick{60};

    struct Dependencies {
        std::shared_ptr<ActionViewStateObservable> actionViewObserver;
        std::shared_ptr<MeetingLinkRouting> meetingLinkRouter;
        std::shared_ptr<MenuRouting> router;
        std::shared_ptr<MailComposing> mailComposer;
        std::shared_ptr<Clock> clock;
        // The web site named in the running-late mail.
        QUrl webSite;
    };

    MenuActionViewModel(AnyEventPtr event, Dependencies dependencies, QObject* parent = nullptr);

    // The shown event; Qt's event handler stays reachable beside it.
    using QObject::event;
    const AnyEventPtr& event() const { return event_; }
    bool refresh() const { return refresh_; }
    bool showLateOption() const { return showLateOption_; }

    void toggleRefresh();
    void join(bool demoMeeting);
    void emailLateToMeeting();
    // The minute's check: an event no longer (or not yet) under way gives up the action card.
    void onRefresh();
    // Calls `changed` once, when the event's time text next reads differently (as the status
    // item's title does then).
    AnyCancellable whenTimeTextChanges(std::function<void()> changed) const;

    // Mail clients take addresses only: the names among `participants` that are addresses.
    static QStringList mailRecipients(const std::vector<Participant>& participants);
    // The mail's plain body: the product's name followed by the web site's address; empty
    // when the text does not name the product.
    static QString mailBody(const QString& text, const QUrl& webSite);

Q_SIGNALS:
    void refreshChanged();

private:
    AnyEventPtr event_;
    Dependencies deps_;
    bool refresh_ = false;
    bool showLateOption_ = false;
    AnyCancellable timer_;
};

} // namespace kavri
