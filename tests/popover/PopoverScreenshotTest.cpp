// Pictures of the menu for the documentation: run with KAVRI_SCREENSHOT_DIR set (skipped
// otherwise), preferably on the test X display.

#include "PopoverWorld.h"

#include "calendar/EventsAggregating.h"
#include "design/tokens/ColorScheme.h"
#include "menu/day/list/DayView.h"
#include "menu/day/list/EventView.h"
#include "menu/focus/MenuFocusView.h"
#include "menu/focus/MenuFocusViewModel.h"
#include "menu/shell/ChildPopover.h"

#include <QPainter>

using namespace kavri;
using namespace kavri::test;

namespace {

// Takes pictures of the menu in both colour schemes and writes them as PNG files into the
// directory the environment names. Each test serves the same fixture day and signs in before it
// opens the menu, then lets the windows settle before grabbing them. A picture of the menu alone
// is a plain grab; one with a pop-up beside it goes through composed(), which needs both windows
// still open. The assertions check that windows appear and files get written, not what the
// pictures look like.
class PopoverScreenshots : public PopoverWorld {
protected:
    void SetUp() override {
        directory = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR");
        // The skip returns from here, before the base class has set anything up. GoogleTest still
        // calls TearDown() after a skip, so the same emptiness test there keeps the base teardown
        // from running without its setup.
        if (directory.isEmpty())
            GTEST_SKIP() << "set KAVRI_SCREENSHOT_DIR to take the pictures";
        PopoverWorld::SetUp();
    }
    void TearDown() override {
        // The scheme belongs to the application and outlives the test, even one that stopped at a
        // failed assertion in its dark half.
        setApplicationColorScheme(ColorScheme::light);
        if (!directory.isEmpty())
            PopoverWorld::TearDown();
    }
    void settle() {
        // The condition is never true, so the wait lasts its full 300 ms.
        waitUntil([] { return false; }, std::chrono::milliseconds(300));
    }

    // The windows as they lie on the screen, later ones on top, each in its shape (a pop-up
    // with its arrow), on a neutral ground.
    static QImage composed(const std::vector<QWidget*>& windows) {
        QRect all;
        for (auto* w : windows)
            all |= w->frameGeometry();
        // The margin moves the origin too: windows covering 300 by 200 give a 332 by 232 image,
        // with their top left corner at (16, 16).
        all.adjust(-16, -16, 16, 16);
        QImage image(all.size(), QImage::Format_ARGB32);
        image.fill(QColor(0x5f, 0x63, 0x68));
        QPainter painter(&image);
        for (auto* w : windows) {
            const QPoint at = w->frameGeometry().topLeft() - all.topLeft();
            // An empty mask means a plain rectangular window. Clipping must then be switched off,
            // or the previous window's clip would still apply; a mask is in the window's own
            // coordinates, hence the shift by its position.
            if (w->mask().isEmpty())
                painter.setClipping(false);
            else
                painter.setClipRegion(w->mask().translated(at));
            painter.drawPixmap(at, w->grab());
        }
        return image;
    }

    QString directory;
};

} // namespace

TEST_F(PopoverScreenshots, TheDayInLightAndDark) {
    serve("popover-day.json");
    signIn();
    open();
    settle();
    // save() creates no directories and returns false when it cannot write, so the directory must
    // already exist.
    ASSERT_TRUE(menuWindow()->grab().save(directory + "/popover-day-light.png"));
    close();
    setApplicationColorScheme(ColorScheme::dark);
    open();
    settle();
    ASSERT_TRUE(menuWindow()->grab().save(directory + "/popover-day-dark.png"));
}

TEST_F(PopoverScreenshots, ThePlanningMeetingsDetailInLightAndDark) {
    serve("popover-day.json");
    signIn();
    const auto events = container.resolve<EventsAggregating>();
    for (const auto& [scheme, suffix] :
         {std::pair{ColorScheme::light, "light"}, std::pair{ColorScheme::dark, "dark"}}) {
        setApplicationColorScheme(scheme);
        MenuWrapperView* root = open();
        for (auto* row : root->dayView()->eventRows())
            if (row->event()->title() == "Q2 planning")
                events->fetchEventSnapshot(row->event());
        ASSERT_TRUE(waitUntil([&] { return !events->inMemoryEventSnapshots().value().empty(); }));
        for (auto* row : root->dayView()->eventRows())
            if (row->event()->title() == "Q2 planning")
                QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(150, 16));
        ASSERT_TRUE(waitUntil([&] { return root->dayView()->detailPopover() != nullptr; }));
        settle();
        ASSERT_TRUE(composed({menuWindow(), root->dayView()->detailPopover()})
                        .save(directory + QStringLiteral("/popover-detail-%1.png").arg(suffix)));
        root->dayView()->detailPopover()->closeQuietly();
        close();
    }
}

TEST_F(PopoverScreenshots, TheBreakToolTipBesideTheFocusPanelInLightAndDark) {
    serve("popover-day.json");
    signIn();
    const auto panel = container.resolve<MenuFocusViewModel>();
    for (const auto& [scheme, suffix] :
         {std::pair{ColorScheme::light, "light"}, std::pair{ColorScheme::dark, "dark"}}) {
        setApplicationColorScheme(scheme);
        MenuWrapperView* root = open();
        panel->setFocusViewState(FocusMenuViewState::show());
        auto* focus = root->findChild<MenuFocusView*>();
        ASSERT_TRUE(focus);
        ASSERT_TRUE(waitUntil([&] { return focus->isVisible(); }));
        settle();
        panel->setBreakToolTipShown(true);
        ASSERT_TRUE(waitUntil([&] { return focus->breakToolTipPopover() != nullptr; }));
        settle();
        ASSERT_TRUE(composed({menuWindow(), focus->breakToolTipPopover()})
                        .save(directory + QStringLiteral("/popover-break-tooltip-%1.png").arg(suffix)));
        // The view model is resolved once for both passes, so its state is put back before the
        // dark one begins.
        panel->setBreakToolTipShown(false);
        panel->setFocusViewState(FocusMenuViewState::hidden());
        close();
    }
}
