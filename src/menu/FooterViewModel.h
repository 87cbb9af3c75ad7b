#pragma once

#include "account/MetaServicing.h"
#include "core/UrlOpening.h"
#include "menu/shell/MenuRouting.h"
#include "review/DailySummaryOperating.h"

#include <QObject>

#include <memory>

namespace kavri {

// The footer's state: the one-off stats tool-tip, the day's score, and the stats action that
// opens the statistics page through a signed link and closes the menu.
class FooterViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showStatsTooltip READ showStatsTooltip NOTIFY showStatsTooltipChanged)
    Q_PROPERTY(QString dailyScore READ dailyScore NOTIFY dailyScoreChanged)
public:
    // The failure reason logged for a link that cannot be opened; the link itself may carry a
    // sign-in token and never goes to analytics.
    static inline const QString unusableLinkReason = QStringLiteral("unusable link");

    struct Dependencies {
        std::shared_ptr<MetaServicing> metaService;
        std::shared_ptr<MenuRouting> router;
        // Absent until the daily review is part of the application: no score then.
        std::shared_ptr<DailySummaryOperating> dailySummaryOperator;
        std::shared_ptr<UrlOpening> urlOpener;
    };

    explicit FooterViewModel(Dependencies dependencies, QObject* parent = nullptr);

    bool showStatsTooltip() const { return showStatsTooltip_; }
    const QString& dailyScore() const { return dailyScore_; }

    void hideStatsTooltip();
    // A new opening of the menu: the day's score is fetched again once the day has changed or
    // the day's totals moved.
    void renew();
    // Lets the stats tool-tip close without touching the stored flag.
    void setShowStatsTooltip(bool show);
    void statsOnWebClicked();

    // As "%g" writes it, without locale: 7, 7.25, 38.3333, 1e+06; empty without a score.
    static QString scoreText(const std::optional<double>& score);

Q_SIGNALS:
    void showStatsTooltipChanged();
    void dailyScoreChanged();

private:
    void openStatsLink(const QString& link);

    Dependencies deps_;
    bool showStatsTooltip_;
    QString dailyScore_;
    CancellableSet cancellables_;
};

} // namespace kavri
