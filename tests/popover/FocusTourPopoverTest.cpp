// The focus tour over the real menu pop-up against the local back-end: the tool-tips next to
// their controls, the session the third step starts and ends, the walkthrough page's button,
// and the belated card. The focus panel and the running card are stand-ins carrying the
// object names the tour looks for, with the panel's reaction to the third step.

#include "PopoverWorld.h"
#include "support/FocusStartOutcomes.h"

#include "account/FocusSessionRegistering.h"
#include "account/SlackServicing.h"
#include "account/UserService.h"
#include "api/TokenStoring.h"
#include "core/Localization.h"
#include "core/UrlOpener.h"
#include "core/routing/OnboardingWindowRouting.h"
#include "design/bridges/GIFView.h"
#include "design/bridges/ViewLifecycleHandler.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/DropdownView.h"
#include "menu/MenuFooterView.h"
#include "menu/day/action/ActionWrapperView.h"
#include "menu/day/action/MenuActionView.h"
#include "menu/focus/FocusCalendarBlockerViewModel.h"
#include "menu/focus/MenuFocusViewModel.h"
#include "menu/shell/MenuNeighbourViewSlots.h"
#include "menu/shell/MenuRouting.h"
#include "menu/shell/MenuServices.h"
#include "menu/tour/FocusBelatedTourView.h"
#include "menu/tour/FocusTourRegistrations.h"
#include "menu/tour/FocusTourToolTipPresenter.h"
#include "menu/tour/FocusTourTooltip.h"
#include "menu/tour/JoinDemoMeetingToolTip.h"
#include "onboarding/FocusWalkthroughView.h"
#include "onboarding/OnboardingDemoMeetingView.h"
#include "settings/FocusCalendarBlockerView.h"
#include "settings/FocusSettingsPages.h"
#include "support/RecordingProcessLauncher.h"
#include "support/XdgSandbox.h"

#include <QUrlQuery>

#include <QPainter>
#include <QVBoxLayout>

using namespace kavri;
using namespace kavri::test;

namespace {

using Step = FocusTourTooltipViewModel::FocusToorStep;

// Each test calls startDay() before it touches tour or panel, which are null until then, and
// drives the tour with next(), back() and endTour() or through the real buttons. shownNextTo()
// ties the tour's model to the screen: it waits for the tool-tip of a step and hands back the
// control it points at. Whether a session started or ended is read from two places, the back-end's
// request list and the session subject.
class FocusTourPopover : public PopoverWorld {
protected:
    void SetUp() override {
        PopoverWorld::SetUp();
        const auto viewSlots = menuNeighbourViewSlots(container);
        viewSlots->focusPanel = [] {
            auto* panel = new QWidget;
            panel->setFixedSize(344, 220);
            panel->setAutoFillBackground(true);
            // Installed on the panel, the layout makes the header a child of the panel: it can be
            // found by its object name and is deleted with it.
            auto* layout = new QVBoxLayout(panel);
            auto* header = new QLabel(QStringLiteral("Focus time"));
            header->setObjectName(QStringLiteral("focusPanelHeader"));
            layout->addWidget(header);
            layout->addStretch(1);
            return panel;
        };
        // The argument is ignored, so a session the user started and one the tour started show the
        // same card.
        viewSlots->focusCard = [](const FocusActionViewType&) -> QWidget* {
            auto* card = new QLabel(QStringLiteral("Focus running"));
            card->setObjectName(QStringLiteral("focusRunningCard"));
            card->setAutoFillBackground(true);
            return card;
        };
    }
    // Signed in on the fixture day, the tour and the panel's stand-in reaction in place.
    void startDay() {
        // The day is served before the sign-in, so its data is there when the signed-in
        // application asks for it.
        serve("popover-day.json");
        signIn();
        tour = resolveFocusTour(container);
        panel = container.resolve<MenuFocusViewModel>();
        // The panel's own reaction: the third step starts a session from its settings.
        tour->showThirdStep()
            .publisher()
            .removeDuplicates()
            .dropFirst()
            .sink([this](bool shown) {
                // The first value is dropped and repeats are removed, so a session starts on a
                // later rise of the flag and not on subscribing. A falling flag does nothing here;
                // ending the session is left to the tour. The completion holds its own shared
                // pointer, which keeps the model alive until it runs.
                if (shown)
                    panel->startFocus([p = panel] { p->resetPanel(); });
            })
            .store(*cancellables);
    }
    // The subscription's closure holds this and uses panel, so it is cancelled before the base
    // class takes the world down.
    void TearDown() override {
        cancellables.reset();
        PopoverWorld::TearDown();
    }

    // Looks the footer up at each call and gives null when the menu has none. Tests that go
    // straight on to popup() do so after a shownNextTo(), which reports a missing presenter.
    FocusTourToolTipPresenter* presenter(MenuWrapperView* root) {
        auto* footer = root->findChild<MenuFooterView*>();
        return footer ? footer->focusTourPresenter() : nullptr;
    }
    // Waits for the tool-tip of `step` and returns the control it points at.
    QWidget* shownNextTo(MenuWrapperView* root, Step step) {
        auto* p = presenter(root);
        EXPECT_TRUE(p);
        // EXPECT_TRUE records the failure but does not leave the function, so without this return
        // the lines below would go through a null pointer.
        if (!p)
            return nullptr;
        // The presenter's step alone would not prove that anything is on screen, so the pop-up
        // must also exist and be visible. The streamed details are put together when the wait has
        // failed, and show which part was missing; a presenter without a step prints as 0.
        EXPECT_TRUE(waitUntil([&] {
            return p->shownStep() == step && p->popup() && p->popup()->isVisible();
        })) << "step "
            << static_cast<int>(step) << " shown " << (p->shownStep() ? static_cast<int>(*p->shownStep()) : 0)
            << " popup " << (p->popup() != nullptr) << " flag " << tour->flagOf(step).value() << " open "
            << isOpen() << " anchor " << (p->anchorWidget(step) != nullptr) << " host " << root->isVisible();
        // Reached after a failed wait too, and null when the step has no anchor, so callers that
        // use the control assert on it first.
        return p->anchorWidget(step);
    }
    // A running total since the fixture started, not a count for one step: a session the user
    // started before the tour is still in it at the end of the test.
    size_t posts(const char* path) { return backend.requests().forPath(path).size(); }
    // Reads the application's own state, where an empty optional means no session. It can change
    // later than the request list, so the tests wait for it separately.
    bool sessionRuns() {
        return container.resolve<FocusSessionRegistering>()->currentFocusSessionSubject().value().has_value();
    }
    // Does nothing unless the environment names a directory, so ordinary runs pay neither the
    // pause nor the drawing. The menu is listed first and the tool-tip painted over it.
    void screenshot(MenuWrapperView* root, const QString& name) {
        const QString directory = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR");
        if (directory.isEmpty())
            return;
        // The condition is constantly false, so this is a plain pause of 300 ms for the windows to
        // finish drawing, and its result is ignored.
        waitUntil([] { return false; }, std::chrono::milliseconds(300));
        std::vector<QWidget*> windows{menuWindow()};
        if (auto* p = presenter(root); p && p->popup())
            windows.push_back(p->popup());
        // Uniting with a null rectangle gives the other one, so the empty start does not stretch
        // the picture to the screen's origin.
        QRect all;
        for (auto* w : windows)
            all |= w->geometry();
        // A margin of 16 on each side. A menu of 400 x 600 at (100, 40) and a tool-tip of 300 x
        // 150 at (510, 100) unite to 710 x 600, which grows to 742 x 632 from (84, 24); the menu
        // is then painted at (16, 16) and the tool-tip at (426, 76).
        all.adjust(-16, -16, 16, 16);
        QImage image(all.size(), QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so the background is filled before anything is
        // painted on it.
        image.fill(QColor(0x5f, 0x63, 0x68));
        QPainter painter(&image);
        for (auto* w : windows) {
            painter.save();
            const QPoint at = w->geometry().topLeft() - all.topLeft();
            // grab() draws the full rectangle whatever the window's mask, so the mask is applied
            // here as a clip. It is in the window's own coordinates and has to be moved to where
            // the window lands in the picture; save() and restore() keep the clip from the next
            // window.
            if (!w->mask().isEmpty())
                painter.setClipRegion(w->mask().translated(at));
            painter.drawPixmap(at, w->grab());
            painter.restore();
        }
        // The directory has to exist already, as save() does not create it; a picture that cannot
        // be written fails the test.
        EXPECT_TRUE(image.save(directory + "/" + name + ".png"));
    }

    std::shared_ptr<FocusTourTooltipViewModel> tour;
    std::shared_ptr<MenuFocusViewModel> panel;
    // Held by pointer so that TearDown() can end the subscriptions at a chosen moment; as a plain
    // member they would last until the fixture's destructor, after the world is gone.
    std::unique_ptr<CancellableSet> cancellables = std::make_unique<CancellableSet>();
};

// Goes forward through the three steps, back to the second and out. The start request comes from
// the reaction set up in startDay(), so a count of one shows that the third step's flag rose once
// on the way.
TEST_F(FocusTourPopover, TheStepsShowBesideTheirControlsAndTheThirdStartsAndBackEndsTheSession) {
    startDay();
    auto* root = open();
    ASSERT_TRUE(root);
    tour->startTour();
    QWidget* button = shownNextTo(root, Step::firstStep);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->objectName(), "startFocusButton");
    // Opened over the menu without closing it, its arrow at the button.
    EXPECT_TRUE(isOpen());
    auto* popup = presenter(root)->popup();
    // Both rectangles are compared in screen coordinates: the button's corner has to be mapped,
    // while the geometry of a top-level window is already in them.
    const QRect anchor(button->mapToGlobal(QPoint(0, 0)), button->size());
    const auto placed = popup->currentPlacement();
    // The edge names the side of the button the tool-tip sits on. On the right its left side must
    // lie past the button's right; otherwise its right side must end before the button begins, so
    // the two do not overlap.
    EXPECT_TRUE(placed.edge == Qt::RightEdge ? popup->geometry().left() > anchor.right()
                                             : popup->geometry().right() < anchor.left());
    // arrowCentre counts from the tool-tip's top. A top of 200 and an arrowCentre of 60 put the
    // arrow at 260, which passes for a button centre from 259 to 261; the pixel of slack allows
    // for the rounding of a whole-number centre.
    EXPECT_NEAR(popup->geometry().top() + placed.arrowCentre, anchor.center().y(), 1);
    screenshot(root, "focus-tour-step-1");

    tour->next();
    QWidget* header = shownNextTo(root, Step::secondStep);
    ASSERT_TRUE(header);
    EXPECT_TRUE(panel->focusViewState().shown) << "the footer opened the panel";
    screenshot(root, "focus-tour-step-2");

    tour->next();
    // The session is awaited before the tool-tip, so a failure tells whether the start or the
    // display got stuck.
    ASSERT_TRUE(waitUntil([&] { return sessionRuns(); }));
    QWidget* card = shownNextTo(root, Step::thirdStep);
    ASSERT_TRUE(card);
    EXPECT_FALSE(panel->focusViewState().shown) << "step 2 left: the panel hides";
    EXPECT_EQ(posts("/focus/start"), 1u);
    EXPECT_FALSE(Preferences::get(PreferenceKeys::focusThirdStepIsNeverSeen));
    screenshot(root, "focus-tour-step-3");

    tour->back();
    // Going back from the third step ends the session the tour started. The request is logged
    // before its answer has been handled, so the local state gets a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return posts("/focus/end") == 1; }));
    EXPECT_TRUE(waitUntil([&] { return !sessionRuns(); }));
    shownNextTo(root, Step::secondStep);
    // Returning to the second step must not start another session; the one start is still the one
    // from the third step.
    EXPECT_EQ(posts("/focus/start"), 1u);

    tour->endTour();
    EXPECT_TRUE(waitUntil([&] { return !presenter(root)->popup(); }));
    EXPECT_EQ(Preferences::get(PreferenceKeys::onboardingCurrentStep), 24);
}

TEST_F(FocusTourPopover, ASessionTheUserStartedBeforeTheTourIsNeverEndedByIt) {
    startDay();
    auto* root = open();
    ASSERT_TRUE(root);
    // Started directly on the session service, not through the tour, and awaited below, so it is
    // already running when the tour reaches its third step.
    container.resolve<FocusSessionRegistering>()->startFocusSession(QStringLiteral("Mine"), 25, {}, nullptr);
    ASSERT_TRUE(waitUntil([&] { return sessionRuns(); }));
    tour->startTour();
    tour->next();
    tour->next();
    shownNextTo(root, Step::thirdStep);
    // Leaves the third step, enters it again and ends the tour there, which covers both ways out
    // that end a session the tour owns.
    tour->back();
    tour->next();
    tour->endTour();
    // A request that must not come cannot be waited for, so stray ones get 300 ms to arrive before
    // the counts are read.
    waitUntil([] { return false; }, std::chrono::milliseconds(300));
    // The single start is the user's own: reaching the third step twice added none, although the
    // reaction from startDay() is in place.
    EXPECT_EQ(posts("/focus/start"), 1u);
    EXPECT_EQ(posts("/focus/end"), 0u);
    EXPECT_TRUE(sessionRuns());
}

TEST_F(FocusTourPopover, TheFooterButtonMovesTheTourOnAndAClickOutsideClosesOnlyTheToolTip) {
    startDay();
    auto* root = open();
    ASSERT_TRUE(root);
    tour->startTour();
    ASSERT_TRUE(shownNextTo(root, Step::firstStep));
    // The real button takes the place of tour->next(), so the footer's own handling of the click
    // is what moves the tour.
    root->findChild<MenuFooterView*>()->startFocusButton()->click();
    shownNextTo(root, Step::secondStep);
    EXPECT_TRUE(panel->focusViewState().shown);

    // A click outside both windows closes the tool-tip only: its flag drops, the step stays.
    auto* popup = presenter(root)->popup();
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(-40, -40));
    if (popup && popup->isVisible())
        popup->close(); // off the test display the click cannot leave the window
    // A step's flag and the current step are separate state. Closing the tool-tip drops the flag,
    // while currentStep() and showTooltips() hold, and so back() below can still go from the
    // second step to the first.
    EXPECT_TRUE(waitUntil([&] { return !tour->showSecondStep().value(); }));
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(tour->currentStep(), Step::secondStep);
    EXPECT_TRUE(tour->showTooltips());
    EXPECT_FALSE(panel->focusViewState().shown) << "the footer follows the flag";
    tour->back();
    shownNextTo(root, Step::firstStep);
}

TEST_F(FocusTourPopover, TheFocusPageButtonOpensTheMenuAndStartsTheTour) {
    startDay();
    std::unique_ptr<QWidget> page(makeFocusWalkthroughPage(container));
    auto* view = qobject_cast<FocusWalkthroughView*>(page.get());
    ASSERT_TRUE(view);
    page->resize(560, 520);
    page->show();
    if (const QString directory = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR"); !directory.isEmpty()) {
        waitUntil([] { return false; }, std::chrono::milliseconds(500));
        EXPECT_TRUE(page->grab().save(directory + "/onboarding-focus-page.png"));
    }
    view->showMeButton()->click();
    EXPECT_TRUE(waitUntil([&] { return isOpen(); }));
    // The page's button opened the menu, not open(), so the root is taken from the pop-over's
    // content.
    auto* root = qobject_cast<MenuWrapperView*>(statusBar->menuWrapperViewPopover()->content());
    ASSERT_TRUE(root);
    shownNextTo(root, Step::firstStep);
    EXPECT_TRUE(logged("onboardingFocusTourClicked"));
    // Leaving the page stops the tour; the tool-tip stays until the step changes.
    page->hide();
    // Read right after hide(), with no wait: the switch goes off at once, while the tool-tip
    // already shown goes when next() changes the step.
    EXPECT_FALSE(tour->showTooltips());
    tour->next();
    EXPECT_TRUE(waitUntil([&] { return !presenter(root)->popup(); }));
}

// The page destroyed while on screen (its window goes with it): leaving stops the tour's
// tool-tips, and what its children would tell it ends before its members go.
TEST_F(FocusTourPopover, AFocusPageDestroyedOnScreenEndsItsCallbacksFirst) {
    startDay();
    auto* page = makeFocusWalkthroughPage(container);
    page->resize(560, 520);
    page->show();
    // Switched on by hand, so the false expected at the end can come from nothing but the page
    // going away.
    tour->setShowTooltips(true);
    auto* handler = page->findChild<ViewLifecycleHandler*>();
    ASSERT_TRUE(handler);
    bool pageWholeWhenItWent = false;
    // destroyed is emitted while the handler dies, and qobject_cast goes by what the page still is
    // at that moment. Once the page's own destructor has finished, the rest is a plain QWidget and
    // the cast gives null. A handler left to be deleted with the other children would therefore
    // record false.
    QObject::connect(handler, &QObject::destroyed,
                     [&] { pageWholeWhenItWent = qobject_cast<FocusWalkthroughView*>(page) != nullptr; });
    delete page;
    EXPECT_TRUE(pageWholeWhenItWent) << "the handler outlived the page's own part";
    EXPECT_FALSE(tour->showTooltips());
}

TEST_F(FocusTourPopover, TheFocusPageEmbedsTheSettingsPickerAndBothShowOneChoice) {
    startDay();
    std::unique_ptr<QWidget> page(makeFocusWalkthroughPage(container));
    std::unique_ptr<FocusCalendarBlockerView> settingsPicker(makeFocusCalendarBlockerView(container));
    auto* picker = page->findChild<FocusCalendarBlockerView*>();
    ASSERT_TRUE(picker) << "the walkthrough shows the settings page's picker";
    // Compares addresses: the two pickers must share one model object, not hold two with equal
    // content.
    EXPECT_EQ(&picker->viewModel(), &settingsPicker->viewModel()) << "over the one shared model";
    page->resize(560, 520);
    page->show();
    settingsPicker->show();
    const auto& model = picker->viewModel();
    // Two titles are needed because the test chooses rows 1 and 0 and reads titles.at(1).
    ASSERT_TRUE(waitUntil([&] { return model.focusCalendarDropdownSource().titles.size() >= 2; }));
    const auto titles = model.focusCalendarDropdownSource().titles;
    const auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); };
    // With two calendars the open list has three rows, and row numbers match the indexes of
    // titles. The ASSERT leaves this lambda and not the test, so a wrong list also shows up in the
    // checks after the call.
    const auto choose = [&](int row) {
        click(picker->dropdown()->boxRow());
        const auto rows = picker->dropdown()->listRows();
        ASSERT_EQ(rows.size(), int(titles.size()) + 1) << "the calendars and the clearing row";
        click(rows.at(row));
    };
    const auto saves = [&] { return backend.requests().forPath("/me/settings").size(); };

    choose(1);
    ASSERT_TRUE(waitUntil([&] { return saves() == 1; }));
    EXPECT_EQ(picker->dropdown()->boxTitle(), titles.at(1));
    EXPECT_EQ(settingsPicker->dropdown()->boxTitle(), titles.at(1)) << "the other picker follows";

    // A refused save says so and both pickers go back to the stored choice.
    backend.addFault({backend::Fault::Kind::respond, 1, 500, R"({"message":""})", "application/json",
                      std::chrono::milliseconds(0), "/me/settings"});
    // Row 0 differs from the stored row 1, so a picker that kept the refused choice would show the
    // wrong title below.
    choose(0);
    ASSERT_TRUE(waitUntil([&] { return !model.saveError().isEmpty(); }));
    EXPECT_TRUE(picker->saveError()->isVisible());
    EXPECT_EQ(picker->dropdown()->boxTitle(), titles.at(1));
    EXPECT_EQ(settingsPicker->dropdown()->boxTitle(), titles.at(1));
}

TEST_F(FocusTourPopover, TheDemoToolTipShowsTheJoinKeyAndSkipsToTheFocusPageWithoutAWindow) {
    // Both preferences are set before the sign-in, so the application starts with the demo pending
    // at step 22; skipping has to move it to 23 and clear the demo.
    Preferences::set(PreferenceKeys::demoEvent, true);
    Preferences::set(PreferenceKeys::onboardingCurrentStep, qint64(22));
    startDay();
    const auto router = container.resolve<OnboardingWindowRouting>();
    // Declared ahead of the tool-tip, whose callback writes to it, so it outlives the widget.
    bool closed = false;
    std::unique_ptr<QWidget> content(
        menuNeighbourViewSlots(container)->makeJoinDemoMeetingToolTip([&closed] { closed = true; }));
    auto* tip = qobject_cast<JoinDemoMeetingToolTip*>(content.get());
    ASSERT_TRUE(tip);
    // Checked first because an empty shortcut would reduce the next check to a description ending
    // in a space.
    EXPECT_FALSE(joinEventShortcutText(container).isEmpty());
    EXPECT_TRUE(tip->descriptionText().endsWith(QStringLiteral(" ") + joinEventShortcutText(container)))
        << tip->descriptionText().toStdString();

    tip->skipButton()->click();
    EXPECT_EQ(Preferences::get(PreferenceKeys::onboardingCurrentStep), 23);
    EXPECT_FALSE(Preferences::get(PreferenceKeys::demoEvent));
    EXPECT_TRUE(logged("demoMeetingSkipClicked"));
    EXPECT_TRUE(closed);
    EXPECT_EQ(router->demoMeetingWindow(), nullptr);
}

TEST_F(FocusTourPopover, JoiningTheDemoTwiceKeepsOneWindowAndNextMovesToTheFocusPage) {
    startDay();
    const auto router = container.resolve<OnboardingWindowRouting>();
    // The demo card's join and the join hot key both go through the menu's router.
    const auto menuRouter = container.resolve<MenuRouting>();
    menuRouter->openDemoMeetingWindow();
    ASSERT_TRUE(
        waitUntil([&] { return router->demoMeetingWindow() && router->demoMeetingWindow()->isVisible(); }));
    QWidget* first = router->demoMeetingWindow();
    menuRouter->openDemoMeetingWindow();
    // The same pointer means that the second join reused the open window and did not replace it.
    EXPECT_EQ(router->demoMeetingWindow(), first);
    auto* view = first->findChild<OnboardingDemoMeetingView*>();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->animation()->hasImage());
    if (const QString directory = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR"); !directory.isEmpty()) {
        waitUntil([] { return false; }, std::chrono::milliseconds(300));
        EXPECT_TRUE(first->grab().save(directory + "/demo-meeting-window.png"));
    }
    view->nextButton()->click();
    EXPECT_EQ(Preferences::get(PreferenceKeys::onboardingCurrentStep), 23);
    EXPECT_TRUE(logged("onboardingNextClicked"));
    // The step is stored by the time the click returns, but the router may let go of the window
    // later, so this is awaited.
    EXPECT_TRUE(waitUntil([&] { return router->demoMeetingWindow() == nullptr; }));
}

} // namespace

// The focus page's chat-workspace row against the local back-end.

namespace {

// At file level because a Qt message handler is a plain function and cannot capture; the test
// clears it before use.
QStringList capturedLog;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& message) {
    capturedLog << message;
}

TEST_F(FocusTourPopover, TheFocusPageConnectsInTheChosenBrowserAndDisconnectsAfterTheBackEndAnswered) {
    startDay();
    XdgSandbox xdg;
    const QString entry = xdg.write(xdg.userApplications(), QStringLiteral("chosen-browser.desktop"),
                                    "[Desktop Entry]\nType=Application\nName=Chosen\n"
                                    "Exec=/usr/bin/env chosen-browser --new-tab %u\n");
    Preferences::set(PreferenceKeys::defaultBrowser, Browser{QStringLiteral("Chosen"), entry, {}, true});
    auto launcher = std::make_shared<RecordingProcessLauncher>();
    // Built by hand so that its UrlOpener gets the recording launcher and no browser starts; the
    // other services are the container's, so the requests still reach the local back-end.
    auto model = std::make_shared<FocusWalkthroughViewModel>(FocusWalkthroughViewModel::Dependencies{
        container.resolve<TokenStoring>(), container.resolve<SlackServicing>(),
        container.resolve<UserProfileManagement>(), std::make_shared<UrlOpener>(launcher, nullptr)});
    FocusWalkthroughView page({model, tour, nullptr, [] {}});
    EXPECT_EQ(page.integrationTitle()->text(), localized("onboarding_focus_walkthrough_slack_integrate"));

    const QString token = *container.resolve<TokenStoring>()->accessToken();
    capturedLog.clear();
    // Installed just around the click, so the log holds what opening the address wrote, and put
    // back before the first ASSERT can leave the test.
    const auto previous = qInstallMessageHandler(captureLog);
    page.integrationButton()->click();
    qInstallMessageHandler(previous);
    ASSERT_EQ(launcher->launches.size(), 1u);
    const auto& launch = launcher->launches.front();
    EXPECT_EQ(launch.program, "/usr/bin/env");
    // The Exec line splits into the program /usr/bin/env and three arguments: chosen-browser,
    // --new-tab and the address in place of %u. The size is asserted because arguments[2] is read
    // below.
    ASSERT_EQ(launch.arguments.size(), 3);
    EXPECT_EQ(launch.arguments.mid(0, 2), QStringList({"chosen-browser", "--new-tab"}));
    const QUrl opened(launch.arguments[2]);
    EXPECT_EQ(opened.path(), "/slack/install");
    // The token may be percent-encoded in the address, so it is fully decoded before the
    // comparison.
    EXPECT_EQ(QUrlQuery(opened).queryItemValue("kavri", QUrl::FullyDecoded), token);
    EXPECT_FALSE(capturedLog.join('\n').contains(token)) << capturedLog.join('\n').toStdString();
    for (const auto& e : analytics->events)
        for (const auto& value : e.properties)
            EXPECT_FALSE(value.contains(token));
    EXPECT_TRUE(logged("connectSlack"));

    UserService::setSlackIntegration(true);
    ASSERT_TRUE(model->slackIntegrated());
    EXPECT_EQ(page.integrationButton()->text(),
              localized("settings_menubar_slack_integration_slack_disconnect"));
    page.integrationButton()->click();
    // No events are processed between the click and this line, so the click alone must leave the
    // state as it was; it changes once the answer is in.
    EXPECT_TRUE(model->slackIntegrated()) << "not before the back-end answered";
    ASSERT_TRUE(waitUntil([&] { return !model->slackIntegrated(); }));
    EXPECT_EQ(backend.requests().forPath("/integrations/slack/disconnect").size(), 1u);
    EXPECT_EQ(page.integrationTitle()->text(), localized("onboarding_focus_walkthrough_slack_integrate"));
}

} // namespace
