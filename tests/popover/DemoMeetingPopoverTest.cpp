// The demo meeting in the real menu pop-up during the onboarding: the card appears once the
// calendar page has loaded a subscribed calendar, its tool-tip names the join key, and joining
// from the card or with the key opens a single demo window.

#include "PopoverWorld.h"

#include "calendar/EventsAggregating.h"
#include "calendar/contracts/ReflectionReminding.h"
#include "core/ShortcutNames.h"
#include "core/ShortcutObservable.h"
#include "core/routing/OnboardingWindowRouting.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/FocusRing.h"
#include "design/controls/ReadingOrder.h"
#include "design/tokens/ColorScheme.h"
#include "menu/day/action/ActionWrapperView.h"
#include "menu/day/action/ActionWrapperViewModel.h"
#include "menu/day/action/MenuActionView.h"
#include "menu/tour/JoinDemoMeetingToolTip.h"
#include "onboarding/EventsWalkthroughView.h"
#include "onboarding/EventsWalkthroughViewModel.h"
#include "onboarding/OnboardingDemoMeetingView.h"
#include "onboarding/OnboardingViewModel.h"
#include "platform/popover/ArrowPopup.h"
#include "platform/popover/PopupKeyboard.h"
#include "settings/accounts/CalendarViewModel.h"
#include "support/ColorContrast.h"

#include <QPointer>
#include <QScopeGuard>

#include <algorithm>

using namespace kavri;
using namespace kavri::test;

namespace {

class DemoMeetingPopover : public PopoverWorld {
protected:
    void SetUp() override {
        PopoverWorld::SetUp();
        Preferences::set(PreferenceKeys::onboardingCompleted, false);
        Preferences::set(PreferenceKeys::onboardingCurrentStep, qint64(22));
        Preferences::set(PreferenceKeys::demoEvent, true);
    }
    void TearDown() override {
        calendars.reset();
        PopoverWorld::TearDown();
    }

    // Signed in on the fixture day; the calendar page has loaded the back-end's subscribed
    // calendar and the day has been fetched again since.
    void startDay() {
        serve("popover-day.json");
        signIn();
        const auto events = backend.requests().forPath("/calendars/events").size();
        calendars = CalendarViewModel::make(container);
        ASSERT_TRUE(waitUntil([&] { return calendars->hasSubscribedCalendars(); }));
        container.resolve<EventsAggregating>()->refreshEvents(false, false);
        ASSERT_TRUE(
            waitUntil([&] { return backend.requests().forPath("/calendars/events").size() > events; }));
        ASSERT_TRUE(waitUntil([&] { return demoDecided(); })) << "decided while the menu is closed";
    }
    bool demoDecided() {
        return container.resolve<ActionWrapperViewModel>()->actionViewType().kind() ==
               ActionViewType::Case::demoEvent;
    }
    static MenuActionView* demoBar(MenuWrapperView* root) {
        auto* bar = root->actionCard()->bar();
        return bar && bar->viewModel()->event()->title() == "Demo event title" ? bar : nullptr;
    }
    static JoinDemoMeetingToolTip* toolTip(MenuWrapperView* root) {
        auto* popup = root->actionCard()->demoToolTip();
        return popup && popup->isVisible() ? popup->findChild<JoinDemoMeetingToolTip*>() : nullptr;
    }
    static int demoWindows() {
        int count = 0;
        for (auto* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->findChild<OnboardingDemoMeetingView*>())
                ++count;
        return count;
    }

    // A key as the user types it ("shift+Tab"): through the X server on the test display, else to
    // the menu's window as the display server hands it over, whatever pop-up Qt then gives it to.
    void key(const char* name) {
        if (realKeys())
            return pressKey(name);
        const QKeyCombination combination = QKeySequence(QString::fromLatin1(name))[0];
        QTest::keyClick(menuWindow()->windowHandle(), combination.key(), combination.keyboardModifiers());
        QCoreApplication::processEvents();
    }
    // The controls Tab meets going round from where the focus is, until it comes back (at most
    // `limit` keys), the tip and the menu staying open all along.
    QList<QWidget*> round(MenuWrapperView* root, bool forward, int limit) {
        QList<QWidget*> met;
        for (int i = 0; i < limit; ++i) {
            key(forward ? "Tab" : "shift+Tab");
            EXPECT_TRUE(isOpen()) << "Tab " << i + 1 << " closed the menu";
            EXPECT_TRUE(toolTip(root)) << "Tab " << i + 1 << " closed the tip";
            QWidget* focus = QApplication::focusWidget();
            if (!focus || (!met.isEmpty() && focus == met.front()))
                break;
            met << focus;
        }
        return met;
    }

    std::unique_ptr<CalendarViewModel> calendars;
};

} // namespace

TEST_F(DemoMeetingPopover, WithoutACalendarTheDayGoesOnAndWithOneTheDemoCardShowsItsJoinKey) {
    serve("popover-day.json");
    signIn();
    MenuWrapperView* root = open();
    ASSERT_TRUE(root);
    ASSERT_TRUE(waitUntil([&] { return root->actionCard()->bar() != nullptr; }));
    EXPECT_EQ(root->actionCard()->bar()->viewModel()->event()->title(), "Product sync");
    EXPECT_EQ(root->actionCard()->demoToolTip(), nullptr);
    close();

    calendars = CalendarViewModel::make(container);
    ASSERT_TRUE(waitUntil([&] { return calendars->hasSubscribedCalendars(); }));
    container.resolve<EventsAggregating>()->refreshEvents(false, false);
    ASSERT_TRUE(waitUntil([&] { return demoDecided(); }));
    root = open();
    ASSERT_TRUE(waitUntil([&] { return demoBar(root) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return toolTip(root) != nullptr; }));
    EXPECT_TRUE(toolTip(root)->descriptionText().endsWith(" Super+Alt+J"))
        << toolTip(root)->descriptionText().toStdString();
    EXPECT_TRUE(hoverCardTexts(demoBar(root)->joinButton()).contains("Super+Alt+J"));
    // Its arrow on the card's leading edge: the tool-tip stands beside the card.
    auto* card = demoBar(root);
    const QRect cardBounds(card->mapToGlobal(QPoint(0, 0)), card->size());
    const QRect tipBounds = root->actionCard()->demoToolTip()->geometry();
    EXPECT_TRUE(tipBounds.right() < cardBounds.left() || tipBounds.left() > cardBounds.right());
    EXPECT_TRUE(isOpen()) << "the tool-tip opens over the menu";

    // Closed and opened again while the demo is still pending: the tool-tip comes back.
    close();
    ASSERT_TRUE(waitUntil([&] { return toolTip(root) == nullptr; }));
    root = open();
    EXPECT_TRUE(waitUntil([&] { return toolTip(root) != nullptr; })) << "at every opening";
}

// Every text that names the join or the open-menu key names one only where one is bound: a key the
// user cleared does nothing, and the texts say what still works.
TEST_F(DemoMeetingPopover, TheTextsNameTheJoinAndMenuKeysOnlyWhereOneIsBound) {
    startDay();
    const auto hotKeys = container.resolve<HotKeyServicing>();
    const auto names = container.resolve<ShortcutNames>();
    const KeyCombination joinRecorded{ShortcutNames::joinEventDefault().carbonKeyCode,
                                      CarbonModifiers::control | CarbonModifiers::shift};
    const QString other = displayText(joinRecorded);
    const struct {
        const char* what;
        std::optional<KeyCombination> join;
        std::optional<KeyCombination> openMenu;
        QString tip;
        QStringList joinCard;
        QString menuText;
        QString shortcutsText;
    } rows[] = {
        {"both bound",
         ShortcutNames::joinEventDefault(),
         ShortcutNames::openMenuDefault(),
         "Press Join, or join from anywhere with Super+Alt+J",
         {"Join the meeting", "Super+Alt+J"},
         "Click the Kavri icon in the menu bar or press Super+Alt+B to open the menu.",
         "Press Super+Alt+J to join your next meeting and Super+Alt+B to open the menu."},
        {"the join key recorded anew",
         joinRecorded,
         ShortcutNames::openMenuDefault(),
         "Press Join, or join from anywhere with " + other,
         {"Join the meeting", other},
         "Click the Kavri icon in the menu bar or press Super+Alt+B to open the menu.",
         "Press " + other + " to join your next meeting and Super+Alt+B to open the menu."},
        {"the join key cleared",
         std::nullopt,
         ShortcutNames::openMenuDefault(),
         "Press Join to join it.",
         {"Join the meeting"},
         "Click the Kavri icon in the menu bar or press Super+Alt+B to open the menu.",
         "Press Super+Alt+B to open the menu."},
        {"the open-menu key cleared",
         ShortcutNames::joinEventDefault(),
         std::nullopt,
         "Press Join, or join from anywhere with Super+Alt+J",
         {"Join the meeting", "Super+Alt+J"},
         "Click the Kavri icon in the menu bar to open the menu.",
         "Press Super+Alt+J to join your next meeting."},
        {"both cleared",
         std::nullopt,
         std::nullopt,
         "Press Join to join it.",
         {"Join the meeting"},
         "Click the Kavri icon in the menu bar to open the menu.",
         ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        hotKeys->setShortcut(names->joinEventShortcut(), row.join);
        hotKeys->setShortcut(names->openMenuShortcut(), row.openMenu);
        MenuWrapperView* root = open();
        ASSERT_TRUE(root);
        ASSERT_TRUE(waitUntil([&] { return toolTip(root) != nullptr; }));
        EXPECT_EQ(toolTip(root)->descriptionText(), row.tip);
        EXPECT_EQ(hoverCardTexts(demoBar(root)->joinButton()), row.joinCard);
        close();
        ASSERT_TRUE(waitUntil([&] { return toolTip(root) == nullptr; }));

        EventsWalkthroughView page(container.resolve<EventsWalkthroughViewModel>(),
                                   container.resolve<OnboardingViewModel>());
        EXPECT_EQ(page.menuText()->text(), row.menuText);
        EXPECT_EQ(page.shortcutsText()->text(), row.shortcutsText);
        EXPECT_EQ(page.shortcutsText()->isVisibleTo(&page), !row.shortcutsText.isEmpty());
    }
}

TEST_F(DemoMeetingPopover, TheCardAndTheJoinKeyOpenOneDemoWindowAndNextMovesToTheFocusPage) {
    SKIP_WITHOUT_TEST_DISPLAY();
    const auto shortcuts = container.resolve<ShortcutObservable>();
    shortcuts->startObserving();
    startDay();
    const auto router = container.resolve<OnboardingWindowRouting>();
    MenuWrapperView* root = open();
    ASSERT_TRUE(root);
    ASSERT_TRUE(waitUntil([&] { return demoBar(root) != nullptr; }));

    QTest::mouseClick(demoBar(root)->joinButton(), Qt::LeftButton);
    ASSERT_TRUE(
        waitUntil([&] { return router->demoMeetingWindow() && router->demoMeetingWindow()->isVisible(); }));
    QWidget* window = router->demoMeetingWindow();
    EXPECT_EQ(demoWindows(), 1);
    EXPECT_FALSE(Preferences::get(PreferenceKeys::demoEvent));
    EXPECT_TRUE(opener->opened.empty()) << "no meeting address opens for the demo";

    // Offered again, the demo is joined with the key: the same window comes forward.
    Preferences::set(PreferenceKeys::demoEvent, true);
    pressKey("super+alt+j");
    ASSERT_TRUE(waitUntil([&] { return !Preferences::get(PreferenceKeys::demoEvent); }));
    EXPECT_EQ(router->demoMeetingWindow(), window);
    EXPECT_EQ(demoWindows(), 1);
    EXPECT_TRUE(opener->opened.empty());
    EXPECT_TRUE(logged("joinNextMeetingWithShortcut"));

    auto* view = window->findChild<OnboardingDemoMeetingView*>();
    ASSERT_TRUE(view);
    view->nextButton()->click();
    EXPECT_EQ(Preferences::get(PreferenceKeys::onboardingCurrentStep), 23);
    EXPECT_TRUE(logged("onboardingNextClicked"));
    EXPECT_TRUE(waitUntil([&] { return router->demoMeetingWindow() == nullptr && demoWindows() == 0; }));
}

// The tool-tip says "Press Join": the first click on Join, while the tool-tip holds the pointer,
// closes it and joins.
TEST_F(DemoMeetingPopover, TheFirstClickOnJoinUnderTheToolTipJoins) {
    SKIP_WITHOUT_TEST_DISPLAY();
    startDay();
    const auto router = container.resolve<OnboardingWindowRouting>();
    MenuWrapperView* root = open();
    ASSERT_TRUE(root);
    ASSERT_TRUE(waitUntil([&] { return toolTip(root) != nullptr; }));
    ASSERT_EQ(QApplication::activePopupWidget(), root->actionCard()->demoToolTip());

    // Through the menu's window, as the display server hands the click over.
    QWidget* join = demoBar(root)->joinButton();
    QWindow* menu = join->window()->windowHandle();
    const QPoint at = join->mapTo(join->window(), join->rect().center());
    QTest::mousePress(menu, Qt::LeftButton, {}, at);
    QTest::mouseRelease(menu, Qt::LeftButton, {}, at);
    EXPECT_TRUE(waitUntil([&] {
        return router->demoMeetingWindow() && router->demoMeetingWindow()->isVisible();
    })) << "the click was spent on closing the tool-tip";
    EXPECT_EQ(toolTip(root), nullptr);
    EXPECT_EQ(demoWindows(), 1);
}

TEST_F(DemoMeetingPopover, SkipOnTheToolTipMovesToTheFocusPageWithoutAWindow) {
    startDay();
    const auto router = container.resolve<OnboardingWindowRouting>();
    router->showOnboardingIfNeeded();
    ASSERT_TRUE(waitUntil([&] { return router->window() && router->window()->isVisible(); }));
    QPointer<QWidget> onboarding = router->window();
    MenuWrapperView* root = open();
    ASSERT_TRUE(root);
    ASSERT_TRUE(waitUntil([&] { return toolTip(root) != nullptr; }));
    toolTip(root)->skipButton()->click();
    EXPECT_EQ(Preferences::get(PreferenceKeys::onboardingCurrentStep), 23);
    EXPECT_FALSE(Preferences::get(PreferenceKeys::demoEvent));
    EXPECT_TRUE(logged("demoMeetingSkipClicked"));
    EXPECT_FALSE(logged("onboardingNextClicked"));
    EXPECT_TRUE(waitUntil([&] { return toolTip(root) == nullptr; }));
    // The focus page is in the onboarding window: the menu, whose grab would take the next click
    // there, makes way for it.
    EXPECT_TRUE(waitUntil([&] { return !isOpen(); }));
    ASSERT_TRUE(onboarding);
    EXPECT_TRUE(onboarding->isVisible());
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == onboarding; }));
    EXPECT_EQ(router->demoMeetingWindow(), nullptr);
    EXPECT_EQ(demoWindows(), 0);
    root = open();
    EXPECT_TRUE(waitUntil([&] { return demoBar(root) == nullptr; })) << "the demo card is gone";
}

// The tip is part of the menu for the keyboard too: Tab and Shift+Tab go round the tip's controls
// and the menu's in one round (every Tab stayed on Skip), and Escape closes the tip before the
// menu.
TEST_F(DemoMeetingPopover, TabGoesRoundTheTipAndTheMenuAndEscapeClosesTheTipFirst) {
    startDay();
    MenuWrapperView* root = open();
    ASSERT_TRUE(root);
    ASSERT_TRUE(waitUntil([&] { return toolTip(root) != nullptr; }));
    ASSERT_EQ(QApplication::activePopupWidget(), root->actionCard()->demoToolTip());
    QWidget* skip = toolTip(root)->skipButton();
    const QList<QWidget*> menuStops = tabStopsInReadingOrder(root);
    ASSERT_GT(menuStops.size(), 2);
    const int stops = static_cast<int>(menuStops.size()) + 1;

    const QList<QWidget*> forward = round(root, true, stops + 2);
    EXPECT_EQ(forward.size(), stops);
    EXPECT_TRUE(forward.contains(skip));
    for (QWidget* stop : menuStops)
        EXPECT_TRUE(forward.contains(stop)) << stop->metaObject()->className();
    EXPECT_EQ(QApplication::focusWidget(), forward.value(0)) << "the round comes back where it began";
    QList<QWidget*> backward = round(root, false, stops + 2);
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, forward) << "Shift+Tab goes the same round backwards";

    // Escape closes the tip wherever the focus is, and the menu stays; a second closes the menu.
    while (QApplication::focusWidget() == skip)
        key("Tab");
    key("Escape");
    EXPECT_TRUE(waitUntil([&] { return toolTip(root) == nullptr; }));
    EXPECT_TRUE(isOpen()) << "the first Escape is the tip's";
    EXPECT_TRUE(Preferences::get(PreferenceKeys::demoEvent)) << "Escape is no skip";
    key("Escape");
    EXPECT_TRUE(waitUntil([&] { return !isOpen(); }));

    // At the next opening the tip is back; Return presses the card's Join that Tab reached.
    root = open();
    ASSERT_TRUE(waitUntil([&] { return toolTip(root) != nullptr; }));
    QWidget* join = demoBar(root)->joinButton();
    for (int tabs = 0; tabs < stops && QApplication::focusWidget() != join; ++tabs)
        key("Tab");
    ASSERT_EQ(QApplication::focusWidget(), join);
    EXPECT_TRUE(PopupKeyboard::showsRing(join));
    key("Return");
    const auto router = container.resolve<OnboardingWindowRouting>();
    EXPECT_TRUE(
        waitUntil([&] { return router->demoMeetingWindow() && router->demoMeetingWindow()->isVisible(); }));
}

// The ring on the tip's Skip was the link colour, a purple on the tip's purple: it reads there in
// both schemes.
TEST_F(DemoMeetingPopover, TheRingOnTheTipsSkipReadsOnTheTip) {
    startDay();
    MenuWrapperView* root = open();
    ASSERT_TRUE(root);
    ASSERT_TRUE(waitUntil([&] { return toolTip(root) != nullptr; }));
    QWidget* skip = toolTip(root)->skipButton();
    for (int tabs = 0; tabs < 30 && QApplication::focusWidget() != skip; ++tabs)
        key("Tab");
    ASSERT_EQ(QApplication::focusWidget(), skip);
    ASSERT_TRUE(waitUntil([&] { return FocusRing::isShownAround(skip); }));
    const auto restore = qScopeGuard([] { setApplicationColorScheme(ColorScheme::light); });
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const char* name = scheme == ColorScheme::dark ? "dark" : "light";
        SCOPED_TRACE(name);
        setApplicationColorScheme(scheme);
        QWidget* tip = skip->window();
        saveWindowPicture(skip, QStringLiteral("demo-tip-skip-ring-") + name);
        const QImage picture = tip->grab().toImage().scaled(tip->size());
        // The ring lies beside the control, a gap away; the tip's own colour a little further out.
        const QPoint left = skip->mapTo(tip, QPoint(0, skip->height() / 2));
        const int reach = FocusRing::gap + FocusRing::width;
        const QColor purple = picture.pixelColor(left.x() - reach - 6, left.y());
        EXPECT_EQ(purple, namedColor(NamedColor::brandPrimaryPurple, scheme));
        EXPECT_GE(strongestContrast(picture.copy(QRect(left.x() - reach, left.y() - 2, reach, 5)), purple),
                  3.0);
    }
}

// A menu that opened by itself with the tip, then made the user's by a click on the item: the
// keys are the menu's, and Tab moves along it (it closed the menu).
TEST_F(DemoMeetingPopover, TabKeepsAMenuThatOpenedByItselfAndWasMadeTheUsers) {
    startDay();
    clock->advance(MenuLife::clickEcho * 2);
    statusBar->showMenu();
    auto* root = qobject_cast<MenuWrapperView*>(statusBar->menuWrapperViewPopover()->content());
    ASSERT_TRUE(root);
    ASSERT_TRUE(waitUntil([&] { return toolTip(root) != nullptr; }));
    ASSERT_TRUE(statusBar->isMenuOpenedByItself());
    clock->advance(MenuLife::clickEcho * 2);
    const auto controller = std::dynamic_pointer_cast<StatusBarController>(statusBar);
    Q_EMIT controller->statusItem()->primaryActivated(QRect(1200, 0, 24, 24));
    ASSERT_TRUE(waitUntil([&] { return isOpen() && !statusBar->isMenuOpenedByItself(); }));
    ASSERT_TRUE(toolTip(root));
    QWidget* skip = toolTip(root)->skipButton();
    for (int tabs = 0; tabs < 3; ++tabs) {
        key("Tab");
        ASSERT_TRUE(isOpen()) << "Tab " << tabs + 1 << " closed the menu";
        EXPECT_TRUE(toolTip(root));
    }
    EXPECT_NE(QApplication::focusWidget(), skip);
    EXPECT_NE(QApplication::focusWidget(), nullptr);
}

TEST_F(DemoMeetingPopover, TheToolTipWaitsWhileTheDaysSummaryCoversTheCard) {
    startDay();
    const auto reminder = container.resolve<ReflectionReminding>();
    reminder->setReflecting(true); // the evening's summary card lies over the column
    MenuWrapperView* root = open();
    ASSERT_TRUE(root);
    ASSERT_TRUE(waitUntil([&] { return root->summaryView() && root->summaryView()->isVisible(); }));
    ASSERT_TRUE(demoBar(root));
    waitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(toolTip(root), nullptr) << "no Join button shows where it would point";

    reminder->setReflecting(false);
    ASSERT_TRUE(waitUntil([&] { return root->summaryView() == nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return toolTip(root) != nullptr; })) << "once the card shows again";
}

TEST_F(DemoMeetingPopover, BeforeTheCalendarPageLoadedTheJoinKeyStillLeadsToTheDemoNotTheMeeting) {
    SKIP_WITHOUT_TEST_DISPLAY();
    const auto shortcuts = container.resolve<ShortcutObservable>();
    shortcuts->startObserving();
    serve("popover-day.json");
    signIn();
    MenuWrapperView* root = open();
    ASSERT_TRUE(root);
    ASSERT_TRUE(waitUntil([&] { return root->actionCard()->bar() != nullptr; }));
    EXPECT_EQ(demoBar(root), nullptr) << "no calendar loaded since launch";
    close();

    pressKey("super+alt+j");
    const auto router = container.resolve<OnboardingWindowRouting>();
    ASSERT_TRUE(waitUntil([&] { return router->demoMeetingWindow() != nullptr; }));
    EXPECT_EQ(demoWindows(), 1);
    EXPECT_FALSE(Preferences::get(PreferenceKeys::demoEvent));
    EXPECT_TRUE(opener->opened.empty()) << "the day's meeting is not joined";
}
