// The summary card in each of its looks and the reflection toast with its later menu open, in
// both schemes. With KAVRI_SCREENSHOT_DIR set the pictures are written there (docs/screenshots
// keeps them).

#include "ReviewDoubles.h"
#include "core/DateConverter.h"
#include "design/buttons/StyledButton.h"
#include "design/tokens/ColorScheme.h"
#include "review/ReflectionReminderView.h"
#include "review/ReviewCards.h"
#include "review/SummaryView.h"
#include "review/SummaryViewModel.h"
#include "support/RecordingMailComposer.h"
#include "support/RecordingUrlOpener.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// One object fills the three service roles of the view model. Each call returns a default
// publisher, so the pictures need no back-end.
class Silent final : public SummaryServicing, public MoodTrackingServicing, public MetaServicing {
public:
    Publisher<DailySummaryResponse, NetworkingError> dailySummary() override { return {}; }
    Publisher<WeeklySummaryResponse, NetworkingError> weeklySummary() override { return {}; }
    Publisher<EmptyResponse, NetworkingError> dailyMood(const TrackMoodRequest&) override { return {}; }
    Publisher<TrackMoodRequest, NetworkingError> fetchDayMood(const QString&) override { return {}; }
    Publisher<EmptyResponse, NetworkingError> versioning() override { return {}; }
    Publisher<WebAppLinkResponse, NetworkingError> webAppLink(WebAppPages) override { return {}; }
    Publisher<EmptyResponse, NetworkingError> registerPushToken(const QString&) override { return {}; }
};

class Figures final : public DailySummaryOperating {
public:
    // Held from construction, so the card has a score of 72 and totals of 95 and 150 without a
    // fetch.
    CurrentValueSubject<std::optional<DateDailySummary>> held{
        DateDailySummary{QDateTime(), {"d", "c", 72.0, {std::nullopt, 95}, {std::nullopt, 150}}}};
    const CurrentValueSubject<std::optional<DateDailySummary>>& dateDailySummaryPipeline() const override {
        return held;
    }
    void refreshIfDayChanged() override {}
    void fetchDailySummary() override {}
};

// Builds a new clock, view model and card for each picture, so no mood, text or state carries over
// from the look before.
QImage grabCard(ColorScheme scheme, ReflectionInputState state) {
    auto clock = std::make_shared<ManualClock>();
    auto i18n = std::make_shared<ZoneInternationalizing>();
    auto services = std::make_shared<Silent>();
    auto viewModel = std::make_shared<SummaryViewModel>(
        SummaryVariation::daily,
        SummaryViewModel::Dependencies{
            std::make_shared<Figures>(), services, std::make_shared<DateConverter>(i18n), services,
            std::make_shared<RecordingMailComposer>(), services, nullptr, nullptr,
            std::make_shared<RecordingUrlOpener>(), i18n, nullptr, clock, "help@example.com", nullptr});
    // The undetermined look is the card before any choice, so it gets neither mood nor text. The
    // other looks share the same answer and differ only in state.
    if (state != ReflectionInputState::undetermined) {
        viewModel->setSelectedMood(Mood::good);
        viewModel->setReflectionInput("Shipped the importer and kept the afternoon free for the report.");
    }
    // Set last, so the wanted state stands whatever the two setters above did to it.
    viewModel->setReflectionInputState(state);
    SummaryView card(SummaryVariation::daily,
                     {viewModel, nullptr, nullptr, clock, "help@example.com", nullptr});
    card.resize(340, 480);
    overrideColorScheme(&card, scheme);
    card.show();
    // Lets posted layout and paint work run before the grab; otherwise the picture could show an
    // unsettled card.
    QCoreApplication::processEvents();
    return card.grab().toImage();
}

// The menu is grabbed separately from the toast, so the two images are joined here at the offset
// they have on screen.
QImage grabToastWithMenu(ColorScheme scheme) {
    ReflectionReminderView toast({});
    overrideColorScheme(&toast, scheme);
    toast.show();
    toast.laterButton()->click();
    QCoreApplication::processEvents();
    const QImage top = toast.grab().toImage();
    const QImage menu = toast.laterMenu()->grab().toImage();
    // Subtracting the toast's global origin turns the menu's global position into a place within
    // the toast's picture.
    const QPoint at = toast.laterMenu()->pos() - toast.mapToGlobal(QPoint(0, 0));
    // Large enough for both. A toast of 300 by 107 with a menu of 150 by 120 at (180, 100) needs
    // 330 by 220. A menu starting left of or above the toast would be cut off, since the canvas
    // begins at the toast's corner.
    QImage both(qMax(top.width(), at.x() + menu.width()), qMax(top.height(), at.y() + menu.height()),
                QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the areas beside the toast and the menu are painted
    // by neither.
    both.fill(Qt::transparent);
    QPainter p(&both);
    p.drawImage(0, 0, top);
    // Drawn second, so the menu covers the toast where they overlap.
    p.drawImage(at, menu);
    return both;
}

} // namespace

// The brightness and height checks run on every call; only the saving depends on the directory
// being set.
TEST(ReviewScreenshot, CardLooksAndToastInBothSchemes) {
    const std::vector<std::pair<ReflectionInputState, const char*>> looks{
        {ReflectionInputState::undetermined, "collapsed"},
        {ReflectionInputState::editing, "editing"},
        {ReflectionInputState::loading, "sending"},
        {ReflectionInputState::error, "error"},
        {ReflectionInputState::sent, "sent"}};
    const QString directory = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR");
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QString suffix = scheme == ColorScheme::light ? "light" : "dark";
        for (const auto& [state, name] : looks) {
            const QImage image = grabCard(scheme, state);
            // Samples the middle column, four pixels down: x is 170 for an image 340 wide. The two
            // limits leave a gap, so a grey of 130 fails in either scheme and a card that ignores
            // its scheme fails in at least one.
            const int grey = qGray(image.pixel(image.width() / 2, 4));
            EXPECT_TRUE(scheme == ColorScheme::light ? grey > 150 : grey < 110)
                << name << " " << suffix.toStdString();
            if (!directory.isEmpty()) {
                // Saving does not create the directory, so a wrong path fails the test instead of
                // leaving the pictures out unnoticed.
                EXPECT_TRUE(image.save(
                    QDir(directory).filePath(QString("summary-card-%1-%2.png").arg(name, suffix))));
            }
        }
        ReflectionJustSentView sent;
        sent.resize(340, 56);
        overrideColorScheme(&sent, scheme);
        sent.show();
        QCoreApplication::processEvents();
        if (!directory.isEmpty()) {
            EXPECT_TRUE(
                sent.grab().save(QDir(directory).filePath(QString("reflection-sent-%1.png").arg(suffix))));
        }
        const QImage toast = grabToastWithMenu(scheme);
        // This is the height of the joined picture, which grows beyond the toast's own only when
        // the menu reaches below it.
        EXPECT_GT(toast.height(), 107) << "the later menu opens below the toast";
        if (!directory.isEmpty()) {
            EXPECT_TRUE(
                toast.save(QDir(directory).filePath(QString("toast-reflection-later-%1.png").arg(suffix))));
        }
    }
}
