// Looks that can go wrong without any behaviour changing: what the user must read stays
// readable against its background in both schemes.

#include "PopoverWorld.h"

#include "design/tokens/ColorScheme.h"
#include "design/tokens/NamedColor.h"
#include "menu/day/list/DayView.h"
#include "menu/day/list/EventView.h"
#include "menu/shell/ChildPopover.h"
#include "support/ColorContrast.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>

#include <map>

using namespace kavri;
using namespace kavri::test;

namespace {

class DetailCardWorld : public PopoverWorld {
protected:
    // The menu of the fixture day with the planning meeting's detail card open (null when it
    // did not open).
    ChildPopover* openPlanningDetail() {
        serve("popover-day.json");
        signIn();
        MenuWrapperView* root = open();
        if (!root)
            return nullptr;
        for (auto* row : root->dayView()->eventRows())
            if (row->event()->title() == "Q2 planning")
                QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(150, 16));
        waitUntil([&] { return root->dayView()->detailPopover() != nullptr; });
        return root->dayView()->detailPopover();
    }
};

class SchemeLook : public DetailCardWorld, public ::testing::WithParamInterface<ColorScheme> {
protected:
    void SetUp() override {
        PopoverWorld::SetUp();
        setApplicationColorScheme(GetParam());
    }
    void TearDown() override {
        setApplicationColorScheme(ColorScheme::light);
        PopoverWorld::TearDown();
    }
};

class SchemeLookSwitch : public DetailCardWorld {
protected:
    void TearDown() override {
        setApplicationColorScheme(ColorScheme::light);
        PopoverWorld::TearDown();
    }
};

} // namespace

TEST_P(SchemeLook, FooterIconsReadAgainstTheirBackground) {
    serve("popover-day.json");
    signIn();
    MenuWrapperView* root = open();
    ASSERT_TRUE(root);
    for (const char* name : {"settingsButton", "referAFriendButton", "statsButton"}) {
        auto* button = root->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(button) << name;
        // From the window, so that what lies under the button shows as on the screen.
        QWidget* window = button->window();
        const QImage image = window->grab()
                                 .toImage()
                                 .scaled(window->size())
                                 .copy(QRect(button->mapTo(window, QPoint()), button->size()));
        // Inside the border, beside the centred icon.
        const QColor background = image.pixelColor(4, image.height() / 2);
        QRect iconRect(QPoint(), button->iconSize());
        iconRect.moveCenter(button->rect().center());
        const QImage icon = image.copy(iconRect);
        EXPECT_GE(strongestContrast(icon, background), 3.0) << name;
    }
}

TEST_P(SchemeLook, TheDetailCardsAttendeesSitOnTheCardsColour) {
    ChildPopover* card = openPlanningDetail();
    ASSERT_TRUE(card);
    auto* summary = card->findChild<QWidget*>(QStringLiteral("attendeesSummary"));
    ASSERT_TRUE(summary);
    const QImage image = card->grab().toImage().scaled(card->size());
    // Left of the summary line, in the block's margin.
    const QPoint margin = summary->mapTo(card, QPoint(-8, summary->height() / 2));
    const QColor background = image.pixelColor(margin);
    EXPECT_GE(contrast(namedColor(NamedColor::textPrimary, GetParam()), background), 3.0)
        << qPrintable(background.name());
}

// The detail card's scroll bar draws in the card's scheme: its track is the card's own colour
// and its handle changes with the scheme (the platform's bar stays light on a dark card).
TEST_F(SchemeLookSwitch, TheDetailCardsScrollBarFollowsTheScheme) {
    ChildPopover* card = openPlanningDetail();
    ASSERT_TRUE(card);
    auto* area = card->findChild<QScrollArea*>();
    ASSERT_TRUE(area);
    QScrollBar* bar = area->verticalScrollBar();
    // The card grows to its content once that is laid out; the long notes scroll.
    ASSERT_TRUE(waitUntil([&] {
        return bar->isVisible() && card->geometry().contains(QRect(bar->mapToGlobal(QPoint()), bar->size()));
    }));
    std::map<ColorScheme, QColor> handles;
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        setApplicationColorScheme(scheme);
        const QImage image = card->grab().toImage().scaled(card->size());
        const QRect barRect(bar->mapTo(card, QPoint()), bar->size());

        const QColor track = image.pixelColor(barRect.center().x(), barRect.bottom() - 4);
        handles[scheme] = image.pixelColor(barRect.center().x(), barRect.top() + 12);
        const QColor cardColour = namedColor(NamedColor::backgroundSecondary, scheme);
        EXPECT_EQ(track, cardColour) << (scheme == ColorScheme::dark ? "dark" : "light");
        EXPECT_GE(contrast(handles[scheme], track), 1.5) << (scheme == ColorScheme::dark ? "dark" : "light");
    }
    EXPECT_NE(handles[ColorScheme::light], handles[ColorScheme::dark]);
}

INSTANTIATE_TEST_SUITE_P(BothSchemes, SchemeLook, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto& info) {
                             return info.param == ColorScheme::light ? "light" : "dark";
                         });
