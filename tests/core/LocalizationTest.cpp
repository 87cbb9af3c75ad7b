/*
 * Pins the text lookup and the filling of placeholders: a key is turned into its text, or into the
 * key between dollar signs, and a count or an argument then replaces the placeholder of the
 * matching kind. A placeholder of another kind and a lone percent sign stay as written.
 */
#include "core/Localization.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::localization;

namespace {

TEST(Localization, LooksKeysUpAndShowsMissingOnesBetweenDollarSigns) {
    EXPECT_EQ(localized("general_ok"), "OK");
    EXPECT_EQ(localized("window_title_missing_in_this_build"), "$window_title_missing_in_this_build$");
    EXPECT_EQ(localizedWithArgument("link_url_cant_open_title", "Firefox"), "Can't open the link in Firefox");
    // A missing key has no placeholder, so the argument does not show.
    EXPECT_EQ(localizedWithArgument("no_such_key", "Firefox"), "$no_such_key$");
    EXPECT_EQ(localizedWithCount("no_such_key", 5), "$no_such_key$");
}

TEST(Localization, FillsIntegerFormats) {
    // A fixed locale keeps the grouping independent of the machine: 1000 becomes 1,000 here.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const struct {
        const char* format;
        qint64 count;
        const char* expected;
    } cases[] = {
        {"%d minutes", 5, "5 minutes"},
        {"%ld left", 3, "3 left"},
        {"%lld", 42, "42"},
        {"%1$d goals", 2, "2 goals"},
        {"100%% of %d", 7, "100% of 7"},
        {"%d events", 1000, "1,000 events"},
        {"%@ stays", 1, "%@ stays"},
        {"no placeholder", 9, "no placeholder"},
        {"trailing %", 9, "trailing %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatWithCount(c.format, c.count, english), c.expected) << c.format;
}

TEST(Localization, FillsTextFormats) {
    EXPECT_EQ(formatWithArgument("Error message: %@", "timeout"), "Error message: timeout");
    EXPECT_EQ(formatWithArgument("Open in %1$@?", "Zoom"), "Open in Zoom?");
    EXPECT_EQ(formatWithArgument("%d stays", "x"), "%d stays");
    // The inserted text is taken as it is, so its percent sign is neither doubled nor read as a
    // placeholder.
    EXPECT_EQ(formatWithArgument("%@", "100%"), "100%");
}

} // namespace
