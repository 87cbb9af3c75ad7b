#pragma once

// The share section: the user's referral link, copied, mailed or posted.

#include "platform/Reactive.h"

#include <QObject>
#include <QUrl>

#include <memory>

namespace kavri {

class ClipboardAccess;
class MailComposing;
class UrlOpening;
class UserServicing;

class ShareKavriViewModel final : public QObject {
    Q_OBJECT
public:
    ShareKavriViewModel(std::shared_ptr<UserServicing> userService,
                        std::shared_ptr<ClipboardAccess> clipboard,
                        std::shared_ptr<MailComposing> mailComposer, std::shared_ptr<UrlOpening> urlOpener,
                        QString postHost, QObject* parent = nullptr);

    const QString& shareLink() const { return shareLink_; }

    void copyShareLink();
    void shareViaMail();
    void shareViaTwitter();

    // The post page with the prepared text and the link; invalid when none can be built.
    QUrl postUrl() const;

Q_SIGNALS:
    void shareLinkChanged(const QString& link);

private:
    std::shared_ptr<ClipboardAccess> clipboard_;
    std::shared_ptr<MailComposing> mailComposer_;
    std::shared_ptr<UrlOpening> urlOpener_;
    QString postHost_;
    QString shareLink_;
    CancellableSet cancellables_;
};

} // namespace kavri
