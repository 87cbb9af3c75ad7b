// The menu's windows stay whole on the screen and nothing of an earlier state is left over
// them: cards that grow once shown, and hover tool-tips when a panel slides in.

#include "PopoverWorld.h"

#include "design/buttons/StyledButton.h"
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
    auto* card = new ChildPopover(content, nullptr);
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
