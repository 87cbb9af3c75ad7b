// The calendar row's inputs and what they show; the page decides what a press means.

#include "settings/accounts/CalendarRow.h"
#include "design/bridges/ActivityIndicator.h"
#include "design/buttons/StyledButton.h"
#include "design/drawing/DrawingBlocks.h"

#include <gtest/gtest.h>

using namespace kavri;

// Runs one table through a fresh row per case and then gives that row a second set of inputs, so
// both the first drawing and the update are checked.
TEST(CalendarRow, ShowsItsInputsAndLeavesMeaningToThePage) {
    struct Case {
        const char* what;
        bool selected, disabled, loading, separator;
        bool boxShown, spinning;
    } cases[] = {
        {"subscribed", true, false, false, true, true, false},
        {"not subscribed", false, false, false, false, true, false},
        {"disabled still presses", true, true, false, true, true, false},
        {"pending: a spinner for the box", false, true, true, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int presses = 0;
        CalendarRow row({QStringLiteral("A calendar whose title goes on and on well past the row's width"),
                         c.selected, c.disabled, c.loading, c.separator, QColor("#0B8043"),
                         [&] { ++presses; }});
        row.resize(300, 40);
        row.show();
        EXPECT_EQ(!row.box()->isHidden(), c.boxShown);
        EXPECT_EQ(row.spinner()->isAnimating(), c.spinning);
        EXPECT_EQ(row.separatorShown(), c.separator);
        // The row was asked to be 40 high, so 24 or less means it limits its own height and the
        // long title does not wrap.
        EXPECT_LE(row.height(), 24);
        // The box has to stay enabled even for a disabled row, because a Qt button that is
        // disabled swallows click() and the second case expects its press to arrive.
        EXPECT_TRUE(row.box()->isEnabled()) << "greyed out, not disabled";
        if (c.boxShown) {
            row.box()->click();
            EXPECT_EQ(presses, 1);
        }
        // New inputs redraw the same row.
        row.setInputs({QStringLiteral("Renamed"), false, false, false, false, QColor("#4285F4"), nullptr});
        // For the pending case this is the way back from spinner to box.
        EXPECT_FALSE(row.box()->isHidden());
        EXPECT_FALSE(row.spinner()->isAnimating());
        EXPECT_EQ(row.titleLine()->text(), "Renamed");
        // The new inputs carry a null action, so this press must be harmless and must not reach
        // the old closure: the count stays 1, or 0 for the pending case.
        row.box()->click();
        EXPECT_EQ(presses, c.boxShown ? 1 : 0);
    }
}
