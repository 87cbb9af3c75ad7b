/*
 * Fetches the referral link once on construction and offers it for copying, mailing and posting.
 * The link arrives through a subscription held by the object; until then, or if the request fails,
 * it is empty and the actions work with the empty text. Each action logs its click.
 */
#include "settings/ShareKavriViewModel.h"

#include "account/UserServiceHTTPHandling.h"
#include "core/Analytics.h"
#include "core/ClipboardAccess.h"
#include "core/Localization.h"
#include "core/MailComposing.h"
#include "core/UrlOpening.h"

#include <QPointer>
#include <QUrlQuery>

namespace kavri {

ShareKavriViewModel::ShareKavriViewModel(std::shared_ptr<UserServicing> userService,
                                         std::shared_ptr<ClipboardAccess> clipboard,
                                         std::shared_ptr<MailComposing> mailComposer,
                                         std::shared_ptr<UrlOpening> urlOpener, QString postHost,
                                         QObject* parent)
    : QObject(parent)
    , clipboard_(std::move(clipboard))
    , mailComposer_(std::move(mailComposer))
    , urlOpener_(std::move(urlOpener))
    , postHost_(std::move(postHost)) {
    QPointer<ShareKavriViewModel> self(this);
    userService->referralLink()
        .sink(
            [self](const QString& link) {
                if (!self)
                    return;
                self->shareLink_ = link;
                Q_EMIT self->shareLinkChanged(link);
            },
            [](const Completion<NetworkingError>&) {})
        .store(cancellables_);
}

void ShareKavriViewModel::copyShareLink() {
    if (clipboard_) {
        clipboard_->clear();
        clipboard_->copy(shareLink_);
    }
    logAnalyticsEvent(QStringLiteral("shareKavriCopyUrlClicked"));
}

void ShareKavriViewModel::shareViaMail() {
    // A plain-text body cannot link the word "kavri": the link follows the text instead.
    QString body = localized(QStringLiteral("settings_sidemenu_share_mail_content"));
    // Without a link the mail keeps its text alone, with no blank lines at the end.
    if (!shareLink_.isEmpty())
        body += QStringLiteral("\n\n") + shareLink_;
    if (mailComposer_)
        mailComposer_->compose(localized(QStringLiteral("settings_sidemenu_share_mail_title")), {}, body);
    logAnalyticsEvent(QStringLiteral("shareKavriViaMailClicked"));
}

QUrl ShareKavriViewModel::postUrl() const {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(postHost_);
    url.setPath(QStringLiteral("/intent/tweet"));
    QUrlQuery query;
    const QString text =
        QStringLiteral("Work better, not more with kavri. This app has helped me so much to be more "
                       "productive while reducing stress. ") +
        shareLink_;
    // Encoded beforehand, so that characters with a meaning in a query survive: an '&' in the link
    // becomes %26 and does not start a new item, and a '+' becomes %2B and is not read as a space.
    query.addQueryItem(QStringLiteral("text"), QString::fromUtf8(QUrl::toPercentEncoding(text)));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    // Qt accepts a URL with a scheme and a path but no host as valid, so the host is tested
    // separately. An empty postHost_ thus gives an invalid URL.
    return url.isValid() && !url.host().isEmpty() ? url : QUrl();
}

void ShareKavriViewModel::shareViaTwitter() {
    const QUrl url = postUrl();
    // Returns ahead of the logging too: a post that cannot be opened is not counted as a click.
    if (!url.isValid() || !urlOpener_)
        return;
    urlOpener_->openInDefaultBrowser(url);
    logAnalyticsEvent(QStringLiteral("shareKavriViaTwitterClicked"));
}

} // namespace kavri
