// The completed-goal row: the done time read strictly, in the user's zone, worded and sized by
// the time-format preference as it changes; the check box hands the goal back to the goals.

#include "menu/day/list/CompletedGoalRow.h"
#include "GoalDoubles.h"
#include "core/DateConverter.h"
#include "core/PreferenceKeys.h"
#include "design/buttons/StyledButton.h"
#include "menu/goals/GoalViewModel.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "support/FixedInternationalizing.h"
#include "support/ManualClock.h"

#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kavri;

namespace {

// Builds rows over a fixed clock, a fixed zone and goals that answer when told to, so neither the
// machine's time zone nor a real request can affect the result.
class CompletedGoalRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        // Set before the converter is made, so the converter works with Berlin from the start.
        i18n->zone = QTimeZone("Europe/Berlin");
        converter = std::make_shared<DateConverter>(i18n);
    }
    // Takes the time format from the preferences as they stand at the call, so a test has to set
    // the preference first.
    std::unique_ptr<CompletedGoalRow> row(std::optional<QString> completedAt, bool completed = true) {
        auto r = std::make_unique<CompletedGoalRow>(
            32, GoalResponse{"g7", "2024-03-07", "Answer the hiring e-mails", completed, completedAt},
            Preferences::get(PreferenceKeys::timeFormat), model, converter);
        // No parent lays the row out, so it gets its size here; the check on the check box's place
        // counts on the width of 360.
        r->resize(360, 32);
        return r;
    }

    // Six in the evening UTC is 19:00 in Berlin, unlike any completion time in the cases. A row
    // that fell back on the present moment would therefore be noticed.
    std::shared_ptr<test::ManualClock> clock =
        std::make_shared<test::ManualClock>(QDateTime(QDate(2024, 3, 7), QTime(18, 0), QTimeZone::utc()));
    // Members are initialised in the order they are declared, so the clock has to stand above this
    // one and the repository above the model.
    std::shared_ptr<test::FixedInternationalizing> i18n =
        std::make_shared<test::FixedInternationalizing>(clock);
    std::shared_ptr<DateConverter> converter;
    std::shared_ptr<test::ScriptedGoals> repository = std::make_shared<test::ScriptedGoals>();
    std::shared_ptr<CompletedGoalViewModel> model = std::make_shared<CompletedGoalViewModel>(repository);
};

// Text and column width are checked together. The zone is applied after the offset: 16:05 at
// +02:00 is 14:05 UTC and so again 3:05 PM in Berlin. A time that cannot be read leaves the bare
// "Done".
TEST_F(CompletedGoalRowTest, DoneTimeInEitherFormatWithItsColumn) {
    struct Case {
        TimeFormat format;
        std::optional<QString> completedAt;
        const char* text;
        // Follows the format and not the text: "Done" alone still gets 82 in the 24-hour format
        // and 95 in the 12-hour one, so the columns of neighbouring rows line up.
        int width;
        const char* why;
    };
    // 14:05 UTC is 15:05 in Berlin in March.
    const Case cases[] = {
        {TimeFormat::military, "2024-03-07T14:05:09.123Z", "Done at 15:05", 82,
         "the back-end's milliseconds"},
        {TimeFormat::am_pm, "2024-03-07T14:05:09.123Z", "Done 3:05 PM", 95, "12-hour, upper-case marker"},
        {TimeFormat::military, "2024-03-07T14:05:09Z", "Done at 15:05", 82, "whole seconds read as well"},
        {TimeFormat::am_pm, "2024-03-07T16:05:09+02:00", "Done 3:05 PM", 95, "an offset of its own"},
        {TimeFormat::military, std::nullopt, "Done", 82, "no completion time"},
        {TimeFormat::am_pm, "2024-03-07 14:05", "Done", 95, "unreadable: never the present moment"},
        {TimeFormat::military, "2024-03-07T14:05:09.1234567890Z", "Done", 82,
         "ten digits are not a fraction"},
    };
    for (const auto& c : cases) {
        // Has to come before the row is built, which reads the preference once for its
        // constructor.
        Preferences::set(PreferenceKeys::timeFormat, c.format);
        const auto r = row(c.completedAt);
        EXPECT_EQ(r->doneText(), c.text) << c.why;
        EXPECT_EQ(r->timeColumnRect(), QRect(8, 0, c.width, 32)) << c.why;
    }
}

TEST_F(CompletedGoalRowTest, TheCheckBoxSendsTheGoalBackAndClearsTheFlagEitherWay) {
    const auto r = row(QStringLiteral("2024-03-07T14:05:09.123Z"));
    // A widget does not count as visible until its window is shown, and the check below asks for
    // that.
    r->show();
    ASSERT_TRUE(r->checkBox()->isVisible());
    EXPECT_GT(r->checkBox()->x(), 300) << "at the trailing end";
    QTest::mouseClick(r->checkBox(), Qt::LeftButton);
    // Stops here if the click sent nothing, because the next lines index into the list.
    ASSERT_EQ(repository->requests.size(), 1u);
    EXPECT_EQ(repository->requests[0].kind, "check");
    EXPECT_EQ(repository->requests[0].id, "g7");
    // The request fails on purpose. The progress flag must clear as it would after a success, or
    // the model would seem busy for good.
    repository->answer(false);
    EXPECT_FALSE(model->requestInProgress());
    EXPECT_TRUE(r->checkBox()->isEnabled()) << "the row never disables its check box";
}

} // namespace
