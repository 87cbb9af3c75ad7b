#pragma once

#include "calendar/InvitationReply.h"
#include "calendar/events/AnyEvent.h"
#include "core/contracts/MenuStateObservable.h"

#include <QObject>

#include <memory>

namespace kavri {

// Answers an invitation from the event detail: sends the user's reply, writes the changed
// event into the day and reopens the detail with it, or tells the user the reply failed. One
// reply at a time.
class EventDetailViewModel final : public QObject, public std::enable_shared_from_this<EventDetailViewModel> {
    Q_OBJECT
    Q_PROPERTY(bool requestInProgress READ requestInProgress NOTIFY requestInProgressChanged)
public:
    struct Dependencies {
        InvitationReplyServices replies;
        std::shared_ptr<MenuStateObservable> menuStateObserver;
    };

    // Create through std::make_shared: a reply in flight keeps its model.
    explicit EventDetailViewModel(Dependencies dependencies, QObject* parent = nullptr);

    bool requestInProgress() const { return requestInProgress_; }

    void accept(const AnyEventPtr& event);
    void decline(const AnyEventPtr& event);

Q_SIGNALS:
    void requestInProgressChanged();

private:
    void reply(const QString& status, const QString& analyticsEvent, const AnyEventPtr& event);
    void respond(const QString& status, const AnyEventPtr& event);
    void answered(const AnyEventPtr& changed);
    void setRequestInProgress(bool inProgress);

    Dependencies deps_;
    bool requestInProgress_ = false;
};

} // namespace kavri
