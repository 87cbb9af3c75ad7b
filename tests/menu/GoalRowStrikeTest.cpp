// The goal row's strike-through on animation time: absent for 0.6 s after the row shows, then
// across the text in 0.7 s; an open goal's row never draws one.

#include "GoalDoubles.h"
#include "design/ManualAnimationDriver.h"
#include "design/drawing/StrikeThroughBar.h"
#include "menu/goals/GoalView.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/ManualClock.h"

#include <QApplication>
#include <QLabel>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kavri;

namespace {

// Members are destroyed in reverse order, so the view goes first, then its model, then the
// repository and clock they were given.
struct ShownRow {
    explicit ShownRow(bool completed) {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        model = std::make_shared<GoalViewModel>(
            GoalViewModel::Dependencies{repository, clock, nullptr},
            GoalResponse{"g1", "2024-03-07", "Answer the hiring e-mails", completed, std::nullopt});
        row = std::make_unique<GoalView>(GoalView::Dependencies{model, clock, nullptr}, true);
        row->resize(360, GoalRowFrame::height);
        row->show();
    }
    std::shared_ptr<test::ManualClock> clock =
        std::make_shared<test::ManualClock>(QDateTime(QDate(2024, 3, 7), QTime(9, 15), QTimeZone::utc()));
    std::shared_ptr<test::ScriptedGoals> repository = std::make_shared<test::ScriptedGoals>();
    std::shared_ptr<GoalViewModel> model;
    std::unique_ptr<GoalView> row;
};

// The bar's share of the text's width at animation times after the row shows.
std::vector<qreal> fractionsAt(bool completed, const std::vector<qint64>& moments) {
    // Made before the row, so that the row's animation starts on the test's time, and destroyed
    // after it.
    test::ManualAnimationDriver animationTime;
    ShownRow shown(completed);
    std::vector<qreal> fractions;
    qint64 at = 0;
    for (qint64 moment : moments) {
        // The moments count from the row's showing while the driver takes steps, so only the
        // difference is passed: 590 and 700 become steps of 590 and 110. The moments must
        // therefore ascend.
        animationTime.advanceBy(moment - at);
        at = moment;
        fractions.push_back(shown.row->strike()->fraction());
    }
    return fractions;
}

TEST(GoalRowStrike, ADoneGoalIsStruckAfterItsDelayOverItsLength) {
    const auto fractions = fractionsAt(true, {590, 700, 950, 1240, 1320});
    EXPECT_EQ(fractions[0], 0) << "nothing before 0.6 s";
    // At 700 ms the bar has been growing for 100 of its 700 ms, a share of about 0.14; 950 ms
    // gives 0.5 and 1240 ms about 0.91. The tolerance of 0.04 stands for 28 ms of animation.
    EXPECT_NEAR(fractions[1], 0.1 / 0.7, 0.04);
    EXPECT_NEAR(fractions[2], 0.35 / 0.7, 0.04) << "linear over 0.7 s";
    EXPECT_NEAR(fractions[3], 0.64 / 0.7, 0.04) << "still growing just before 1.3 s";
    EXPECT_EQ(fractions[4], 1) << "across the text by 1.3 s";
}

TEST(GoalRowStrike, AnOpenGoalDrawsNoBar) {
    test::ManualAnimationDriver animationTime;
    ShownRow shown(false);
    // Past the 1.3 s at which a completed goal's bar is whole, so a bar drawn by mistake would
    // show at full length.
    animationTime.advanceBy(1500);
    const QImage image = shown.row->goalText()->grab().toImage();
    const QColor bar = namedColor(NamedColor::textTertiary, shown.row->goalText());
    const qreal scale = image.devicePixelRatio();
    // Scans one pixel row just below the middle, converted to the grab's device pixels: a label 20
    // high at scale 2 gives row 21.
    const int y = int(shown.row->goalText()->height() * 0.53 * scale);
    int barPixels = 0;
    for (int x = 0; x < image.width(); ++x)
        barPixels += image.pixelColor(x, y) == bar ? 1 : 0;
    // Half the width and not zero, so that a few pixels of the text in the same colour do not fail
    // the test.
    EXPECT_LT(barPixels, image.width() / 2) << "no line across the text";
}

} // namespace
