#include "StatusBarTestKit.h"

#include "app/StatusBarController.h"
#include "app/StatusBarImages.h"
#include "core/Localization.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/popover/PopoverPlacement.h"
#include "platform/popover/PopoverWindow.h"
#include "support/Await.h"
#include "support/FakeDesktopOverview.h"
#include "support/FakeStatusItem.h"
#include "support/QtPrinters.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>

#include <gtest/gtest.h>

using namespace kavri;
using namespace std::chrono_literals;

namespace {

// Counts the events of the given types that reach the objects it watches.
struct EventCounter : QObject {
    explicit EventCounter(std::vector<QEvent::Type> types)
        : types(std::move(types)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        count += static_cast<int>(std::count(types.begin(), types.end(), event->type()));
        return false;
    }
    std::vector<QEvent::Type> types;
    int count = 0;
};

class StatusBarControllerTest : public ::testing::Test {
protected:
    StatusBarControllerTest() {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        auto statusItem = std::make_unique<test::FakeStatusItem>();
        item = statusItem.get();
        StatusBarController::Dependencies d;
        d.statusItem = std::move(statusItem);
        d.viewModel = viewModel;
        d.focusPopupRouter = focusPopup;
        d.settingsRouter = settings;
        d.onboardingRouter = world.onboarding;
        d.reflectionReminder = reflection;
        d.clock = world.clock;
        d.menuContent = new QWidget;
        d.logEvent = [this](const QString& name, const AnalyticsProperties& properties) {
            EXPECT_TRUE(properties.isEmpty());
            logged.push_back(name);
        };
        d.tellNoTray = [this] { ++noTrayNotices; };
        d.withdrawNoTray = [this] { ++noTrayWithdrawals; };
        d.overview = overview;
        d.image = [this](const QString& name) {
            ++drawnImages[name];
            return statusBarImage(name);
        };
        controller = std::make_unique<StatusBarController>(std::move(d));
        focusPopup->calls.clear();
    }
    ~StatusBarControllerTest() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }

    PopoverWindow& menu() { return *controller->menuWrapperViewPopover(); }
    struct Opening {
        const char* opening;
        std::function<void()> open;
    };
    // The user's ways of opening the menu.
    std::vector<Opening> usersOpenings() {
        return {{"a click on the item", [this] { item->leftClick(); }},
                {"the hot key", [this] { controller->toggleMenu(); }},
                {"Add goals", [this] { controller->showMenuForUser(); }}};
    }
    // Where the menu opens for a click at `anchor`: five points closer to the panel.
    static QPoint menuPositionFor(const QRect& anchor) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return popoverPosition(anchor.translated(0, -5), StatusBarController::menuContentSize,
                               screen->geometry(), screen->availableGeometry());
    }

    test::StatusBarWorld world;
    std::shared_ptr<StatusBarViewModel> viewModel = world.makeViewModel();
    std::shared_ptr<test::RecordingFocusPopup> focusPopup = std::make_shared<test::RecordingFocusPopup>();
    std::shared_ptr<test::RecordingReflection> reflection = std::make_shared<test::RecordingReflection>();
    std::shared_ptr<test::FakeSettingsRouter> settings = std::make_shared<test::FakeSettingsRouter>();
    std::shared_ptr<test::FakeDesktopOverview> overview = std::make_shared<test::FakeDesktopOverview>();
    std::vector<QString> logged;
    int noTrayNotices = 0;
    int noTrayWithdrawals = 0;
    std::map<QString, int> drawnImages;
    test::FakeStatusItem* item = nullptr;
    std::unique_ptr<StatusBarController> controller;
};

TEST_F(StatusBarControllerTest, ItemShowsTheTitleAndTheNamedImageAtSixteenPoints) {
    world.show({world.event("e1", "Planning", 300)});
    world.signIn();
    EXPECT_EQ(item->title, "Planning (in 6m)");
    EXPECT_EQ(item->toolTip, QString()) << "the tool tip follows the title";

    const auto& elements = viewModel->barItemElementsSubject();
    elements.send({QString("Standup (now)"), StatusBarItemElements::colorIcon});
    EXPECT_EQ(item->title, "Standup (now)");
    EXPECT_EQ(item->icon.forLightPanel.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}}));
    EXPECT_EQ(item->icon.forDarkPanel.pixmap(16).toImage(), item->icon.forLightPanel.pixmap(16).toImage());

    // The outlined logo has a light variant for dark panels.
    elements.send({std::nullopt, StatusBarItemElements::wireIcon});
    EXPECT_EQ(item->title, QString());
    EXPECT_FALSE(item->icon.isNull());
    EXPECT_NE(item->icon.forDarkPanel.pixmap(16).toImage(), item->icon.forLightPanel.pixmap(16).toImage());

    // The same image again does not reach the panel.
    const int changes = item->iconChanges;
    elements.send({QString("Standup (in 1m)"), StatusBarItemElements::wireIcon});
    EXPECT_EQ(item->iconChanges, changes);

    elements.send({QString("Focus"), QString("NoSuchImage")});
    EXPECT_TRUE(item->icon.isNull());
    // A title alone keeps the image: most panels show no text, and the item would vanish there.
    elements.send({QString("Focus"), StatusBarItemElements::colorIcon});
    const QImage coloured = item->icon.forLightPanel.pixmap(16).toImage();
    elements.send({QString("Focus"), std::nullopt});
    EXPECT_EQ(item->icon.forLightPanel.pixmap(16).toImage(), coloured);
}

TEST_F(StatusBarControllerTest, TheImagesTheItemFlipsBetweenAreDrawnOnceEach) {
    const auto& elements = viewModel->barItemElementsSubject();
    const auto pixels = [](const QString& name) {
        return statusBarImage(name).forLightPanel.pixmap(16).toImage();
    };
    for (int round = 0; round < 3; ++round) {
        elements.send({QString("Standup (now)"), StatusBarItemElements::colorIcon});
        EXPECT_EQ(item->icon.forLightPanel.pixmap(16).toImage(), pixels(StatusBarItemElements::colorIcon));
        elements.send({QString("Standup (in 9m)"), StatusBarItemElements::wireIcon});
        EXPECT_EQ(item->icon.forLightPanel.pixmap(16).toImage(), pixels(StatusBarItemElements::wireIcon));
    }
    EXPECT_EQ(drawnImages[StatusBarItemElements::colorIcon], 1);
    EXPECT_EQ(drawnImages[StatusBarItemElements::wireIcon], 1);
}

TEST_F(StatusBarControllerTest, LeftClickOpensTheMenuAtTheClickAndClosesIt) {
    item->anchor = QRect(600, 2, 1, 1);
    item->leftClick();
    EXPECT_EQ(logged, std::vector<QString>{"openMenu"});
    ASSERT_TRUE(controller->isMenuShown());
    EXPECT_EQ(menu().window()->pos(), menuPositionFor(item->anchor));
    EXPECT_EQ(menu().window()->size(), QSize(392, 520));
    EXPECT_EQ(focusPopup->calls, std::vector<QString>{"closePopup"});
    EXPECT_TRUE(reflection->values.empty());

    item->leftClick();
    EXPECT_EQ(logged, (std::vector<QString>{"openMenu", "closeMenu"}));
    EXPECT_FALSE(controller->isMenuShown());
    EXPECT_EQ(reflection->values, std::vector<bool>{false});

    // Over a bottom panel the menu opens above the click.
    item->anchor = QRect(100, QGuiApplication::primaryScreen()->geometry().bottom() - 10, 1, 1);
    item->leftClick();
    EXPECT_EQ(menu().window()->pos(), menuPositionFor(item->anchor));
}

// A click on the item while the menu is open reaches the menu as a click outside it (which closes
// it) and then the item: that second half must not open the menu again.
TEST_F(StatusBarControllerTest, AClickThatClosedTheMenuFromOutsideDoesNotReopenIt) {
    const auto later = MenuLife::clickEcho + 100ms;
    item->leftClick();
    ASSERT_TRUE(controller->isMenuShown());
    world.clock->advance(later);
    menu().window()->close(); // Qt closes the pop-up at a click outside it
    item->leftClick();
    EXPECT_FALSE(controller->isMenuShown());
    EXPECT_EQ(logged, (std::vector<QString>{"openMenu", "closeMenu"}));

    // A click well after the menu closed opens it, and a click on the open menu closes it.
    world.clock->advance(later);
    item->leftClick();
    EXPECT_TRUE(controller->isMenuShown());
    item->leftClick();
    EXPECT_FALSE(controller->isMenuShown());
    item->leftClick();
    EXPECT_TRUE(controller->isMenuShown());

    // A menu that closed by itself at once (it did not get the pointer) opens on the next click.
    menu().window()->close();
    item->leftClick();
    EXPECT_TRUE(controller->isMenuShown());
}

// The app opens the menu by itself (start, sign-in, a break): the user's first click on the item
// meant to open it. Whether the menu's own grab or the item hears that click first, or both, the
// menu stays, the user's from then on.
TEST_F(StatusBarControllerTest, TheFirstClickOnTheItemKeepsAMenuThatOpenedByItself) {
    item->anchor = QRect(600, 2, 1, 1);
    controller->showMenu();
    ASSERT_TRUE(controller->isMenuShown());
    item->leftClick();
    EXPECT_TRUE(controller->isMenuShown()) << "the item alone heard the click";
    EXPECT_EQ(menu().opening(), PopoverOpening::byPointer);
    item->leftClick();
    EXPECT_FALSE(controller->isMenuShown());

    const auto later = MenuLife::clickEcho + 100ms;
    world.clock->advance(later);
    controller->showMenu();
    QWidget* window = menu().window();
    QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(QPoint(600, 2)));
    ASSERT_TRUE(controller->isMenuShown()) << "the menu kept itself for the click";
    item->leftClick();
    EXPECT_TRUE(controller->isMenuShown()) << "the item's report of the same click";
    world.clock->advance(later);
    item->leftClick();
    EXPECT_FALSE(controller->isMenuShown()) << "a later click closes it";
    EXPECT_EQ(logged, (std::vector<QString>{"openMenu", "closeMenu", "openMenu", "closeMenu"}));
}

// Opened where the user asked for it (a toast's button, a second start), the menu is the user's
// from the start: it takes the keyboard, under KWin too, and the next click on the item closes it.
TEST_F(StatusBarControllerTest, AnOpeningTheUserAskedForIsTheUsersFromTheStart) {
    item->anchor = QRect(600, 2, 1, 1);
    controller->showMenuForUser();
    ASSERT_TRUE(controller->isMenuShown());
    EXPECT_NE(menu().opening(), PopoverOpening::byItself);
    EXPECT_EQ(menu().window()->windowType(), Qt::Popup);
    item->leftClick();
    EXPECT_FALSE(controller->isMenuShown());

    controller->showMenu();
    EXPECT_EQ(menu().opening(), PopoverOpening::byItself) << "the application's own opening";
    // Asked for while the menu that opened by itself is still open ("Add goals" on the goal
    // reminder), it becomes the user's: the keys typed next are meant for it.
    controller->showMenuForUser();
    ASSERT_TRUE(controller->isMenuShown());
    EXPECT_NE(menu().opening(), PopoverOpening::byItself) << "an open menu the user asked for";
}

// Each of the user's openings (a click on the item, the hot key, a button that opens the menu such
// as "Add goals") makes a menu that opened by itself the user's, on every desktop: it stays, and
// is the pop-up a user's opening shows (under KWin the self-opened one is an ordinary window that
// refuses the keyboard). The next click on the item closes it, as it closes the user's.
TEST_F(StatusBarControllerTest, TheUsersOpeningMakesAMenuThatOpenedByItselfTheirs) {
    item->anchor = QRect(600, 2, 1, 1);
    for (const char* desktop : {"KWin", "Xfwm4"}) {
        menu().assumeWindowManager(QString::fromLatin1(desktop));
        for (const auto& o : usersOpenings()) {
            SCOPED_TRACE(std::string(desktop) + ", " + o.opening);
            world.clock->advance(MenuLife::clickEcho + 100ms);
            controller->showMenu();
            ASSERT_TRUE(controller->isMenuOpenedByItself());
            EXPECT_EQ(menu().window()->windowType(), QString(desktop) == "KWin" ? Qt::Tool : Qt::Popup);
            QSignalSpy closed(&menu(), &PopoverWindow::closed);
            o.open();
            EXPECT_TRUE(controller->isMenuShown());
            EXPECT_FALSE(controller->isMenuOpenedByItself());
            EXPECT_EQ(closed.size(), 0);
            EXPECT_EQ(menu().window()->windowType(), Qt::Popup);
            world.clock->advance(MenuLife::clickEcho + 100ms);
            item->leftClick();
            EXPECT_FALSE(controller->isMenuShown()) << "the user's menu closes at the next click";
        }
    }
}

// GNOME Shell starts in its overview, which covers the menu mapped under it: each of the user's
// openings, and their claim of a menu that opened by itself, leaves the overview, once the desktop
// has said it shows. The application's own opening leaves it as it is.
TEST_F(StatusBarControllerTest, TheUsersOpeningLeavesTheOverviewThatCoversTheMenu) {
    item->anchor = QRect(600, 2, 1, 1);
    for (const bool openedByItselfFirst : {false, true})
        for (const auto& o : usersOpenings()) {
            SCOPED_TRACE(std::string(o.opening) + (openedByItselfFirst ? ", claiming the app's menu" : ""));
            world.clock->advance(MenuLife::clickEcho + 100ms);
            overview->shown = true;
            overview->hides = 0;
            if (openedByItselfFirst) {
                controller->showMenu();
                EXPECT_TRUE(overview->waitingReads.empty()) << "the application's own opening asks nothing";
            }
            o.open();
            ASSERT_TRUE(controller->isMenuShown());
            ASSERT_EQ(overview->waitingReads.size(), 1u) << "the desktop is asked first";
            EXPECT_EQ(overview->hides, 0);
            overview->answerReads();
            EXPECT_EQ(overview->hides, 1);
            controller->closeMenu();
        }

    // An overview that does not show is left alone.
    world.clock->advance(MenuLife::clickEcho + 100ms);
    overview->hides = 0;
    item->leftClick();
    overview->answerReads();
    EXPECT_EQ(overview->hides, 0);
    controller->closeMenu();
}

// The desktop answers late: by then the menu the question was asked for may be closed, or the
// application's own; the overview the user opened meanwhile then stays.
TEST_F(StatusBarControllerTest, ALateAnswerOfTheOverviewMovesItOnlyForTheUsersOpenMenu) {
    const auto later = MenuLife::clickEcho + 100ms;
    overview->shown = true;
    item->leftClick();
    world.clock->advance(later);
    item->leftClick();
    ASSERT_FALSE(controller->isMenuShown());
    overview->answerReads();
    EXPECT_EQ(overview->hides, 0) << "closed before the answer";

    world.clock->advance(later);
    item->leftClick();
    controller->closeMenu();
    controller->showMenu();
    ASSERT_TRUE(controller->isMenuOpenedByItself());
    overview->answerReads();
    EXPECT_EQ(overview->hides, 0) << "the application's own menu by the answer";
}

// A menu that opened by itself and closed by itself as the item was clicked (the desktop took its
// keyboard or pointer for the panel: sway) was not closed by the user: the click opens it again,
// the user's. A menu the user opened that closed at the click stays closed.
TEST_F(StatusBarControllerTest, AMenuThatOpenedByItselfAndClosedAtTheClickOnTheItemOpensForIt) {
    const auto later = MenuLife::clickEcho + 100ms;
    controller->showMenu();
    world.clock->advance(later);
    menu().window()->close();
    item->leftClick();
    EXPECT_TRUE(controller->isMenuShown());
    EXPECT_FALSE(controller->isMenuOpenedByItself());
    EXPECT_EQ(logged, std::vector<QString>{"openMenu"});

    world.clock->advance(later);
    menu().window()->close();
    item->leftClick();
    EXPECT_FALSE(controller->isMenuShown()) << "the user's own menu";
    EXPECT_EQ(logged, (std::vector<QString>{"openMenu", "closeMenu"}));
}

TEST_F(StatusBarControllerTest, RightClickJoinsTheNextMeetingAndLeavesTheMenuAsItWas) {
    world.signIn();
    item->rightClick();
    EXPECT_EQ(logged, std::vector<QString>{"joinNextMeetingWithClick"});
    EXPECT_TRUE(world.links->opened.empty());

    world.show({world.event("e1", "Standup", 60, 15, "https://meet.google.com/abc-defg-hij")});
    item->rightClick();
    EXPECT_EQ(world.links->opened.size(), 1u);
    EXPECT_FALSE(controller->isMenuShown());

    controller->showMenu();
    item->rightClick();
    EXPECT_TRUE(controller->isMenuShown());
    EXPECT_EQ(world.links->opened.size(), 2u);
}

// The desktop's own menu for the item (GNOME's, on a right click) does what the right click
// does elsewhere, and offers nothing when there is nothing to join.
TEST_F(StatusBarControllerTest, TheDesktopsMenuForTheItemJoinsTheNextMeeting) {
    world.signIn();
    world.show({world.event("e1", "Standup", 60, 15)});
    EXPECT_TRUE(item->menuEntries.isEmpty()) << "a meeting without a link cannot be joined";

    world.show({world.event("e1", "Standup", 60, 15, "https://meet.google.com/abc-defg-hij")});
    ASSERT_EQ(item->menuEntries.size(), 1);
    EXPECT_EQ(item->menuEntries[0].label,
              localizedWithArgument(QStringLiteral("status_menu_join_meeting"), QStringLiteral("Standup")));
    EXPECT_TRUE(item->menuEntries[0].enabled);
    item->choose(item->menuEntries[0].key);
    EXPECT_EQ(world.links->opened.size(), 1u);
    EXPECT_EQ(logged, std::vector<QString>{"joinNextMeetingWithClick"});
    EXPECT_FALSE(controller->isMenuShown());

    world.show({});
    EXPECT_TRUE(item->menuEntries.isEmpty());
}

TEST_F(StatusBarControllerTest, AnItemNoTrayShowsIsToldOnceAfterAGraceAndTakenBackWhenItShows) {
    world.clock->advance(StatusBarController::noTrayGrace * 2);
    EXPECT_EQ(noTrayNotices, 0) << "shown from the start";

    // A panel that restarts takes the item back within the grace.
    item->setRegistered(false);
    world.clock->advance(StatusBarController::noTrayGrace - 1s);
    item->setRegistered(true);
    EXPECT_EQ(noTrayWithdrawals, 1) << "an earlier run's notice is taken back";
    world.clock->advance(StatusBarController::noTrayGrace * 2);
    EXPECT_EQ(noTrayNotices, 0);

    // The tray leaves for good.
    item->setRegistered(false);
    world.clock->advance(StatusBarController::noTrayGrace - 1s);
    EXPECT_EQ(noTrayNotices, 0);
    world.clock->advance(1s);
    EXPECT_EQ(noTrayNotices, 1);
    EXPECT_EQ(item->nudges, 0);

    item->setRegistered(true);
    EXPECT_EQ(noTrayWithdrawals, 2);
    item->setRegistered(false);
    world.clock->advance(StatusBarController::noTrayGrace * 2);
    EXPECT_EQ(noTrayNotices, 1) << "said once per run";
    item->setRegistered(true);
    EXPECT_EQ(noTrayWithdrawals, 2);
}

// GNOME's extension on, yet the item gone: telling the user to switch it on would mislead them.
// The item is asked again a grace after each try for as long as the tray keeps it away, before a
// notice of a tray that left and after it.
TEST_F(StatusBarControllerTest, ATrayThatRunsWithoutTheItemIsAskedAgainInsteadOfTellingTheUser) {
    item->hostRunning = true;
    item->setRegistered(false);
    world.clock->advance(StatusBarController::noTrayGrace);
    EXPECT_EQ(noTrayNotices, 0);
    EXPECT_EQ(item->nudges, 1);
    world.clock->advance(StatusBarController::noTrayGrace * 2);
    EXPECT_EQ(item->nudges, 3);
    item->setRegistered(true);
    world.clock->advance(StatusBarController::noTrayGrace * 2);
    EXPECT_EQ(item->nudges, 3) << "shown: nothing more to ask";

    // The tray goes after all, and comes back dropping the item.
    item->hostRunning = false;
    item->setRegistered(false);
    world.clock->advance(StatusBarController::noTrayGrace);
    EXPECT_EQ(noTrayNotices, 1);
    world.clock->advance(StatusBarController::noTrayGrace * 4);
    EXPECT_EQ(item->nudges, 3) << "no tray to ask";
    item->hostRunning = true;
    item->setRegistered(true);
    EXPECT_EQ(noTrayWithdrawals, 2) << "an earlier run's notice and this one";
    item->setRegistered(false);
    world.clock->advance(StatusBarController::noTrayGrace);
    EXPECT_EQ(item->nudges, 4) << "the notice given, the tray is still asked again";
    EXPECT_EQ(noTrayNotices, 1);
}

// The application shows its menu while it is open (the sign-in it showed completed): it stays
// open, never closed in between (on native Wayland a pop-up closed and shown again with no window
// of ours under it did not come back).
TEST_F(StatusBarControllerTest, ShowMenuKeepsAnOpenMenuOpen) {
    QSignalSpy closed(&menu(), &PopoverWindow::closed);

    controller->showMenu();
    EXPECT_TRUE(controller->isMenuShown());
    EXPECT_EQ(menu().window()->pos(), menuPositionFor(item->anchor));
    controller->showMenu();
    EXPECT_EQ(closed.size(), 0);
    EXPECT_TRUE(controller->isMenuShown());
    EXPECT_EQ(focusPopup->calls, (std::vector<QString>{"closePopup", "closePopup"}));
    EXPECT_TRUE(logged.empty()) << "only clicks are logged here";

    controller->toggleMenu();
    EXPECT_TRUE(controller->isMenuShown()) << "the hot key makes it the user's";
    EXPECT_EQ(closed.size(), 0);
    controller->toggleMenu();
    EXPECT_FALSE(controller->isMenuShown());
    controller->toggleMenu();
    EXPECT_TRUE(controller->isMenuShown());
}

// Opening the menu hands the keyboard to no other window of ours: a window manager may give a window
// that comes forward the keyboard (xfwm4 gave it to the settings window behind the one in use, and
// after Escape the typing went there).
TEST_F(StatusBarControllerTest, OpeningTheMenuBringsNoOtherWindowOfOursForward) {
    QWidget settingsWindow, onboardingWindow, demoWindow;
    settings->settingsWindow = &settingsWindow;
    world.onboarding->onboardingWindow = &onboardingWindow;
    world.onboarding->demoWindow = &demoWindow;
    EventCounter forward({QEvent::ZOrderChange, QEvent::WindowActivate});
    for (QWidget* window : {&settingsWindow, &onboardingWindow, &demoWindow}) {
        window->show();
        window->installEventFilter(&forward);
    }
    auto openings = usersOpenings();
    openings.push_back({"the application's own", [&] { controller->showMenu(); }});
    for (const auto& o : openings) {
        SCOPED_TRACE(o.opening);
        world.clock->advance(MenuLife::clickEcho + 100ms);
        controller->closeMenu();
        forward.count = 0;
        o.open();
        ASSERT_TRUE(controller->isMenuShown());
        controller->showMenu();
        EXPECT_EQ(forward.count, 0);
    }
}

// A later start hands over without a click, and the item may know no position yet.
TEST_F(StatusBarControllerTest, WithoutAnAnchorTheMenuHangsBelowTheTopRightCornerNotAtTheOrigin) {
    item->anchor = QRect();
    controller->showMenu();
    ASSERT_TRUE(controller->isMenuShown());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = popoverArea(screen->geometry(), screen->availableGeometry());
    EXPECT_EQ(menu().window()->geometry().topRight(), area.topRight());
}

TEST_F(StatusBarControllerTest, FocusEndPopupFollowsTheFlagOnlyWhileTheMenuIsClosed) {
    const auto& justEnded = viewModel->focusJustEndedSubject();
    justEnded.send(true);
    justEnded.send(false);
    EXPECT_EQ(focusPopup->calls, (std::vector<QString>{"showPopup", "closePopup"}));

    controller->showMenu();
    focusPopup->calls.clear();
    justEnded.send(true);
    justEnded.send(false);
    EXPECT_TRUE(focusPopup->calls.empty());
}

TEST_F(StatusBarControllerTest, TheMenuIsPreparedOnceAMomentAfterStartUnlessItOpenedFirst) {
    const auto make = [this](int& prepared) {
        StatusBarController::Dependencies d;
        d.statusItem = std::make_unique<test::FakeStatusItem>();
        d.viewModel = viewModel;
        d.clock = world.clock;
        d.menuContent = new QWidget;
        d.prepareMenuContent = [&prepared] { ++prepared; };
        d.logEvent = [](const QString&, const AnalyticsProperties&) {};
        return std::make_unique<StatusBarController>(std::move(d));
    };
    int preparedWhileIdle = 0, preparedAfterOpening = 0;
    auto idle = make(preparedWhileIdle);
    auto opened = make(preparedAfterOpening);
    opened->showMenu();

    world.clock->advance(StatusBarController::menuPreparationDelay);
    EXPECT_EQ(preparedWhileIdle, 1);
    EXPECT_FALSE(idle->isMenuShown());
    EXPECT_TRUE(idle->menuWrapperViewPopover()->window()->testAttribute(Qt::WA_WState_Created));
    EXPECT_EQ(preparedAfterOpening, 0);
    world.clock->advance(StatusBarController::menuPreparationDelay * 10);
    EXPECT_EQ(preparedWhileIdle, 1);
}

TEST_F(StatusBarControllerTest, EveryTwentyMinutesALostItemIsPutOnShowAgain) {
    item->registered = false;
    world.clock->advance(1199s);
    EXPECT_EQ(item->nudges, 0);
    world.clock->advance(1s);
    EXPECT_EQ(item->nudges, 1);
    item->registered = true;
    world.clock->advance(1200s);
    EXPECT_EQ(item->nudges, 1);
}

} // namespace
