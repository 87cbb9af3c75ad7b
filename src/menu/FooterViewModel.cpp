/*
 * Keeps the footer's tool-tip flag and score text in step with the preferences and the daily
 * summary, and turns a stats click into a page in the browser. Both values signal only when they
 * really change, so a view can redraw on each signal. A click sends a request whose answer opens
 * the link or logs a failure, and the menu closes either way. The callbacks test a QPointer first,
 * since an answer can arrive after the object is gone.
 */
#include "menu/FooterViewModel.h"

#include "core/Analytics.h"
#include "core/PreferenceKeys.h"
#include "platform/Preferences.h"

#include <QPointer>

namespace kavri {

FooterViewModel::FooterViewModel(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , deps_(std::move(dependencies))
    , showStatsTooltip_(Preferences::get(PreferenceKeys::showStatsTooltip)) {
    QPointer<FooterViewModel> self(this);
    // The menu outlives onboarding, which asks for the tool-tip only at its end.
    cancellables_.insert(
        Preferences::publisher(PreferenceKeys::showStatsTooltip).sink([self](const bool& show) {
            if (self)
                self->setShowStatsTooltip(show);
        }));
    if (!deps_.dailySummaryOperator)
        return;
    renew();
    cancellables_.insert(deps_.dailySummaryOperator->dateDailySummaryPipeline().sink(
        [self](const std::optional<DateDailySummary>& summary) {
            if (!self)
                return;
            // No summary and a summary without a score both give the empty text.
            const QString text = scoreText(summary ? summary->dailySummary.dailyScore : std::nullopt);
            // The text is compared, not the number: 38.33331 and 38.33334 both read 38.3333, so
            // going from one to the other signals nothing.
            if (text == self->dailyScore_)
                return;
            self->dailyScore_ = text;
            Q_EMIT self->dailyScoreChanged();
        }));
}

void FooterViewModel::renew() {
    if (deps_.dailySummaryOperator)
        deps_.dailySummaryOperator->refreshIfDayChanged();
}

QString FooterViewModel::scoreText(const std::optional<double>& score) {
    if (!score)
        return {};
    // As printf's "%g" writes it, whatever the user's locale: six significant digits, no
    // trailing zeros, the exponent form for very large and very small scores.
    return QString::number(*score, 'g', 6);
}

void FooterViewModel::hideStatsTooltip() {
    // With the stored flag already off, nothing is written and the shown flag stays as it is.
    if (!Preferences::get(PreferenceKeys::showStatsTooltip))
        return;
    Preferences::set(PreferenceKeys::showStatsTooltip, false);
    // If the publisher delivers the stored value as well, the equality test in the setter keeps it
    // to one signal.
    setShowStatsTooltip(false);
}

void FooterViewModel::setShowStatsTooltip(bool show) {
    if (show == showStatsTooltip_)
        return;
    showStatsTooltip_ = show;
    Q_EMIT showStatsTooltipChanged();
}

void FooterViewModel::statsOnWebClicked() {
    hideStatsTooltip();
    if (deps_.dailySummaryOperator)
        deps_.dailySummaryOperator->fetchDailySummary();
    logAnalyticsEvent(QStringLiteral("statsOnWebClicked"),
                      {{QStringLiteral("page"), QStringLiteral("menuFooterView")}});
    QPointer<FooterViewModel> self(this);
    cancellables_.insert(deps_.metaService->webAppLink(WebAppPages::statsStreaks)
                             .receiveOnMain()
                             .sink(
                                 [self](const WebAppLinkResponse& response) {
                                     if (self)
                                         self->openStatsLink(response.link);
                                 },
                                 [self](const Completion<NetworkingError>& completion) {
                                     // A normal completion ends up here too and needs nothing
                                     // more, as the value callback has dealt with the link.
                                     if (!self || !completion.isFailure())
                                         return;
                                     logAnalyticsEvent(
                                         QStringLiteral("statsOnWebClickFailed"),
                                         {{QStringLiteral("newValue"),
                                           QStringLiteral("call error: ") + completion.error().message}});
                                     self->deps_.router->closeMenu();
                                 }));
}

void FooterViewModel::openStatsLink(const QString& link) {
    const QUrl url(link, QUrl::StrictMode);
    // Strict parsing leaves malformed text invalid instead of repairing it. A relative "/stats"
    // fails the second test and a "file" link the scheme test, so neither reaches the opener.
    const bool usable = url.isValid() && !url.isRelative() &&
                        (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
    if (!usable)
        logAnalyticsEvent(QStringLiteral("statsOnWebClickFailed"),
                          {{QStringLiteral("newValue"), unusableLinkReason}});
    else if (deps_.urlOpener)
        deps_.urlOpener->openInDefaultBrowser(url);
    deps_.router->closeMenu();
}

} // namespace kavri
