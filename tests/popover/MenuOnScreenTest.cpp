// The menu's windows stay whole on the screen and nothing of an earlier state is left over
// them: cards that grow once shown, and hover tool-tips when a panel slides in.

#include "PopoverWorld.h"

#include "design/buttons/StyledButton.h"
#include "design/tokens/ColorScheme.h"
#include "menu/MenuFooterView.h"
#include "menu/focus/MenuFocusViewModel.h"
#include "menu/shell/ChildPopover.h"

#include <QGuiApplication>
#include <QScreen>

using namespace kavri;
using namespace kavri::test;

namespace {

// A card beside the menu that grows once shown (an event's attendees unfolded) stays on the
// screen.
TEST(ChildPopoverOnScreen, ACardThatGrowsOnceShownStaysOnTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    auto* content = new QWidget;
    content->setFixedSize(300, 120);
    auto* card = new ChildPopover(content, Qt::LeftEdge, NamedColor::backgroundPrimary, nullptr);
    const QRect anchor(area.right() - 400, area.bottom() - 120, 340, 32);
    card->showBeside(anchor);
    ASSERT_TRUE(card->isVisible());
    EXPECT_TRUE(area.contains(card->geometry()));

    content->setFixedSize(300, qMin(area.height(), 593));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(card->height(), content->height());
    EXPECT_TRUE(area.contains(card->geometry())) << card->geometry().bottom() << " below " << area.bottom();
    card->closeQuietly();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A pop-up beside the menu points at its control: the arrow's tip lies on the control's centre
// line next to it, in the pop-up's own colour, on whichever side the pop-up ends up.
TEST(ChildPopoverOnScreen, ItsArrowPointsAtItsControlInItsOwnColour) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint middle = area.center();
    struct Case {
        const char* name;
        QRect anchor;
        Qt::Edge asked;
        Qt::Edge side;
    };
    const Case cases[] = {
        {"left of an event row", QRect(middle.x(), middle.y(), 340, 32), Qt::LeftEdge, Qt::LeftEdge},
        {"right of a badge", QRect(area.left() + 100, middle.y() - 60, 16, 16), Qt::RightEdge, Qt::RightEdge},
        {"a row at the screen's left edge: flips right", QRect(area.left() + 20, area.bottom() - 40, 340, 32),
         Qt::LeftEdge, Qt::RightEdge},
    };
    for (const Case& c : cases) {
        auto* content = new QWidget;
        content->setFixedSize(240, 120);
        auto* popover = new ChildPopover(content, c.asked, NamedColor::brandPrimaryPurple, nullptr);
        popover->showBeside(c.anchor);
        ASSERT_EQ(popover->currentPlacement().edge, c.side) << c.name;
        const QRect g = popover->geometry();
        EXPECT_TRUE(area.contains(g)) << c.name;
        const bool left = c.side == Qt::LeftEdge;
        const int gap = left ? c.anchor.left() - (g.right() + 1) : g.left() - (c.anchor.right() + 1);
        EXPECT_TRUE(gap >= 0 && gap <= 4) << c.name << ": " << gap << " px from its control";

        // Two pixels in from the tip, on the control's centre line: inside the arrow; four
        // pixels above and below: outside it.
        const QPoint nearTip(left ? g.width() - 3 : 2, c.anchor.center().y() - g.top());
        const QRegion shape = popover->mask();
        EXPECT_TRUE(shape.contains(nearTip)) << c.name;
        EXPECT_FALSE(shape.contains(nearTip + QPoint(0, 4))) << c.name;
        EXPECT_FALSE(shape.contains(nearTip - QPoint(0, 4))) << c.name;
        const QPoint inArrow(left ? g.width() - ArrowPopup::arrowDepth / 2 : ArrowPopup::arrowDepth / 2,
                             nearTip.y());
        EXPECT_EQ(popover->grab().toImage().scaled(g.size()).pixelColor(inArrow),
                  namedColor(NamedColor::brandPrimaryPurple, applicationColorScheme()))
            << c.name;
        popover->closeQuietly();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class MenuOnScreen : public PopoverWorld {};

// The panel slides over the footer: the control under the pointer gets no leave, and its
// tool-tip would stay above the panel.
TEST_F(MenuOnScreen, AFooterToolTipGoesWhenTheFocusPanelOpens) {
    serve("popover-day.json");
    signIn();
    MenuWrapperView* root = open();
    ASSERT_NE(root, nullptr);
    QWidget* settings = root->footer()->settingsButton();
    QEnterEvent enter(QPointF(2, 2), settings->mapTo(settings->window(), QPointF(2, 2)),
                      settings->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(settings, &enter);
    auto* tooltip = settings->findChild<HoverShortcutTooltip*>();
    ASSERT_NE(tooltip, nullptr);
    ASSERT_TRUE(tooltip->show());

    container.resolve<MenuFocusViewModel>()->setFocusViewState(FocusMenuViewState::show());
    EXPECT_FALSE(tooltip->show());
    EXPECT_TRUE(!tooltip->bubble() || tooltip->bubble()->isHidden());
}

} // namespace
