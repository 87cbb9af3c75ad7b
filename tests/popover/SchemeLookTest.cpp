// Looks that can go wrong without any behaviour changing: what the user must read stays
// readable against its background in both schemes.

#include "PopoverWorld.h"

#include "design/tokens/ColorScheme.h"
#include "design/tokens/NamedColor.h"
#include "menu/day/list/DayView.h"
#include "menu/day/list/EventView.h"
#include "menu/shell/ChildPopover.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>
#include <map>

using namespace kavri;
using namespace kavri::test;

namespace {

double luminance(QColor color) {
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

double contrast(QColor a, QColor b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast any pixel of `image` has against `background`.
double strongestContrast(const QImage& image, QColor background) {
    double best = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), background));
    return best;
}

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
