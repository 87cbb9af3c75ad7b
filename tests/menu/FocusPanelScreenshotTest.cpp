// Draws the running card (focus and break, both schemes), the error tool-tip and the
// celebration off screen at 2x into $KAVRI_SCREENSHOT_DIR (default: a folder in the temporary
// directory); docs/screenshots holds the reviewed copies.

#include "FocusPanelDoubles.h"
#include "design/tokens/ColorScheme.h"
#include "design/tokens/NamedColor.h"
#include "menu/focus/FocusActionView.h"
#include "menu/focus/FocusCelebrationViews.h"
#include "menu/focus/FocusToolTips.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/ManualClock.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

using namespace kavri;

namespace {

class FailingIntegrations final : public IntegrationStatusReading {
public:
    std::optional<FocusIntegrationToolStatus> slackIntegrationToolStatus() const override {
        return FocusIntegrationToolStatus{false, std::nullopt, std::nullopt};
    }
    std::optional<FocusIntegrationToolStatus> googleIntegrationToolStatus() const override {
        return FocusIntegrationToolStatus{false, QStringLiteral("The calendar could not be reached."), 132};
    }
    bool showErrorToolTip() const override { return true; }
    bool shouldSubscribeAgain() const override { return true; }
};

QImage draw(QWidget& widget, NamedColor background) {
    widget.ensurePolished();
    widget.adjustSize();
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(namedColor(background, &widget));
    QPainter painter(&image);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(FocusPanelScreenshots, CardsToolTipAndCelebration) {
    Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    const QDir dir(qEnvironmentVariable("KAVRI_SCREENSHOT_DIR", QDir::temp().filePath("kavri-screenshots")));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    for (const auto& [scheme, suffix] :
         {std::pair{ColorScheme::light, "light"}, std::pair{ColorScheme::dark, "dark"}}) {
        setApplicationColorScheme(scheme);
        for (const auto& [remaining, kind] :
             {std::pair{qint64(2400), "focus"}, std::pair{qint64(1950), "break"}}) {
            auto repository = std::make_shared<test::ScriptedFocusRepository>();
            auto clock = std::make_shared<test::ManualClock>();
            auto model = std::make_shared<FocusActionViewModel>(
                FocusActionViewModel::Dependencies{repository, nullptr, nullptr, nullptr, nullptr,
                                                   std::make_shared<test::ManualClock>(), [] {}});
            FocusActionView card({model, repository, nullptr, nullptr}, QColor(QStringLiteral("#4285F4")));
            card.resize(360, 56);
            repository->setFrames(makeFocusTimeFrames(2, 25, 5, true));
            ProfileActiveFocusSession session;
            session.durationInSeconds = 3600;
            session.goal = QStringLiteral("Write the quarterly report");
            repository->setSession(session);
            repository->tick(remaining);
            clock->runPending();
            EXPECT_EQ(model->currentlyInBreakSession(), QString::fromLatin1(kind) == "break");
            const QImage image = draw(card, NamedColor::backgroundPrimary);
            EXPECT_TRUE(image.save(dir.filePath(QStringLiteral("focus-card-%1-%2.png").arg(kind, suffix))));
        }
    }
    setApplicationColorScheme(ColorScheme::light);
    FailingIntegrations integrations;
    FocusErrorToolTip tip(integrations,
                          {QStringLiteral("Calendar conflict"),
                           QStringLiteral("An event takes place during this focus session.")},
                          false, nullptr);
    EXPECT_TRUE(draw(tip, NamedColor::backgroundSecondary).save(dir.filePath("focus-error-tooltip.png")));

    auto repository = std::make_shared<test::ScriptedFocusRepository>();
    ProfileActiveFocusSession last;
    last.durationInSeconds = 1500;
    repository->last = last;
    JackpotAnimationView popup(std::make_shared<FocusJustEndedViewModel>(repository));
    popup.resize(244, 213);
    popup.show();
    EXPECT_TRUE(draw(popup, NamedColor::brandPrimaryPurple).save(dir.filePath("focus-celebration.png")));
}

} // namespace
