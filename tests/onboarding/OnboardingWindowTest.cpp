// The onboarding window's steps: the stored code and the shared model, the screens the
// container shows, the walkthrough's tabs, next buttons and help button, and the community
// step that completes onboarding.

#include "OnboardingTestKit.h"
#include "core/WebAddresses.h"
#include "design/bridges/GIFView.h"
#include "design/buttons/StyledButton.h"
#include "onboarding/EventsWalkthroughView.h"
#include "onboarding/LoginView.h"
#include "onboarding/OnboardingCommunityView.h"
#include "onboarding/OnboardingCommunityViewModel.h"
#include "onboarding/OnboardingDemoMeetingView.h"
#include "onboarding/OnboardingFeatureSkeletonView.h"
#include "onboarding/OnboardingFeatureStepView.h"
#include "onboarding/OnboardingStepContainerView.h"
#include "onboarding/WelcomeView.h"

#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

using namespace kavri;
using namespace kavri::test;

namespace {

using Page = OnboardingFeatureWalkthroughStep;
using State = OnboardingFeatureStepView::State;

OnboardingStep page(Page p) {
    return OnboardingStep::featureWalkthrough(p);
}

// Drives the real step container view through clicks and stored codes. After a step change a test
// calls settle and fetches the content again, because replaced screens are deleted through the
// event queue and earlier pointers to them may dangle.
class OnboardingWindowTest : public OnboardingWorld {
protected:
    // The window's content as the router builds it, with the step stored before.
    std::unique_ptr<OnboardingStepContainerView> openWindow(std::optional<qint64> storedCode = std::nullopt) {
        // The code must be stored before the view is constructed, because the starting step is
        // taken from it then. Without an argument the fresh store's default applies, which leads
        // to the welcome screen.
        if (storedCode)
            Preferences::set(PreferenceKeys::onboardingCurrentStep, *storedCode);
        auto view = std::make_unique<OnboardingStepContainerView>(container);
        view->resize(560, 580);
        view->show();
        return view;
    }

    // Lets the screens a step change replaced go.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Gives null when the content is of another type, so it also checks which screen is up. It
    // looks at the content widget itself; a screen nested inside it needs findChild.
    template <class T> T* shown(const OnboardingStepContainerView& view) {
        return qobject_cast<T*>(view.content());
    }

    static qint64 storedCode() { return Preferences::get(PreferenceKeys::onboardingCurrentStep); }

    // Finds the button by its object name, so the same helper serves different pages. The
    // assertion leaves only this helper: when the button is missing, the failure is recorded and
    // the calling test goes on.
    static void clickNext(QWidget* screen) {
        auto* next = screen->findChild<StyledButton*>(QStringLiteral("onboardingNextButton"));
        ASSERT_NE(next, nullptr);
        QTest::mouseClick(next, Qt::LeftButton);
        settle();
    }

    // As a member of the derived class it is built after the base's doubles and destroyed before
    // them. It also exists before SetUp runs, so the log is attached to doubles the container may
    // already refer to.
    Container container{[this](Container& c) { fill(c); }};
};

// Stored codes at start: the screen shown, the code stored afterwards and whether the router was
// asked to fit the window.
TEST_F(OnboardingWindowTest, StartsAtTheStepOfTheStoredCode) {
    struct Case {
        qint64 stored;
        OnboardingStep shown;
        qint64 storedAfter;
        bool routerAsked;
        const char* why;
    };
    // Codes 20 to 24 are the five pages, and 25, 27 and 29 sample the rest of the walkthrough
    // range. The two kinds of fallback differ: 27 shows the accounts page and is rewritten to 20,
    // while 5 shows welcome but stays stored as 5 and the router is not asked.
    const Case cases[] = {
        {0, OnboardingStep::welcome(), 0, true, "a fresh profile"},
        {10, OnboardingStep::login(), 10, true, "signing in"},
        {22, page(Page::events), 22, true, "a walkthrough page"},
        {25, page(Page::accounts), 20, true, "no page of that number: the first page, rewritten"},
        {27, page(Page::accounts), 20, true, "no page of that number: the first page, rewritten"},
        {29, page(Page::accounts), 20, true, "the last code of the walkthrough range"},
        {30, OnboardingStep::community(), 30, true, "the community step"},
        {5, OnboardingStep::welcome(), 5, false, "no step: welcome, the code left as stored"},
        {31, OnboardingStep::welcome(), 31, false, "past the last step"},
        {-1, OnboardingStep::welcome(), -1, false, "negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The store and the router's record are renewed for each case, because the containers of
        // all cases share the fixture's doubles.
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        router->shownSteps.clear();
        Container fresh([this](Container& r) { fill(r); });
        Preferences::set(PreferenceKeys::onboardingCurrentStep, c.stored);
        OnboardingStepContainerView view(fresh);
        EXPECT_EQ(view.viewModel().currentStep(), c.shown);
        EXPECT_EQ(storedCode(), c.storedAfter);
        // One request is expected even where the code is rewritten: turning 27 into 20 must not
        // come back as a second step change.
        EXPECT_EQ(router->shownSteps.size(), c.routerAsked ? 1u : 0u);
        // The events are not cleared inside the loop, so this check also covers the cases before
        // it.
        EXPECT_TRUE(eventNames().isEmpty());
    }
}

// One view goes through the codes 0, 10, 20, 21, 22, 23, 24 and 30. Clicks cause each move except
// the one from 10 to 20, which the test writes itself because nobody signs in here.
TEST_F(OnboardingWindowTest, AFreshProfileWalksThroughEveryScreenWithItsEvents) {
    auto view = openWindow();
    auto* welcome = shown<WelcomeView>(*view);
    ASSERT_NE(welcome, nullptr);

    QTest::mouseClick(welcome->setUpButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(storedCode(), 10);
    // The login screen sits inside the content widget, so it is searched for among the children
    // instead of being cast with shown.
    ASSERT_NE(view->content()->findChild<LoginView*>(), nullptr);
    EXPECT_EQ(router->shownSteps.back(), OnboardingStep::login());
    EXPECT_TRUE(eventNames().isEmpty());

    // The shell writes the first page's code after a sign-in.
    Preferences::set(PreferenceKeys::onboardingCurrentStep, qint64(20));
    settle();
    auto* frame = shown<OnboardingFeatureSkeletonView>(*view);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(router->shownSteps.back(), page(Page::accounts));

    // Accounts: the card's call-to-action moves on at once, without an event of its own.
    clickNext(frame->page());
    EXPECT_EQ(view->viewModel().currentStep(), page(Page::calendars));
    EXPECT_TRUE(eventNames().isEmpty());

    clickNext(shown<OnboardingFeatureSkeletonView>(*view)->page());
    EXPECT_EQ(view->viewModel().currentStep(), page(Page::events));
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].name, "onboardingNextClicked");
    // The property names the page being entered, not the one left: next on the calendars page
    // reports Events.
    EXPECT_EQ(analytics->events[0].properties.value("onboardingStep"), "Events");

    auto* events = qobject_cast<EventsWalkthroughView*>(shown<OnboardingFeatureSkeletonView>(*view)->page());
    ASSERT_NE(events, nullptr);
    // The event from the previous next button is already in the shared list, so it is emptied to
    // leave just this click's sequence.
    log->clear();
    QTest::mouseClick(events->showMenuButton(), Qt::LeftButton);
    settle();
    // One click gives three entries in a fixed order: the button's own event, the request for the
    // menu, then the next event for the move to the focus page.
    EXPECT_EQ(*log, QStringList({"onboardingEventsShowKavriMenuClicked", "showMenuAskedInOwnWindow",
                                 "onboardingNextClicked"}));
    EXPECT_EQ(analytics->events.back().properties.value("onboardingStep"), "Focus");
    EXPECT_EQ(storedCode(), 23);

    clickNext(shown<OnboardingFeatureSkeletonView>(*view)->page());
    EXPECT_EQ(view->viewModel().currentStep(), page(Page::notifications));
    EXPECT_EQ(analytics->events.back().properties.value("onboardingStep"), "Notifications");
    const auto before = analytics->events.size();

    // The last page's next button leads on without an event.
    clickNext(shown<OnboardingFeatureSkeletonView>(*view)->page());
    EXPECT_EQ(analytics->events.size(), before);
    EXPECT_NE(shown<OnboardingCommunityView>(*view), nullptr);
    EXPECT_EQ(storedCode(), 30);
    // Reaching the community screen is enough to set the tooltip preference, while completion is
    // stored only once that screen is left.
    EXPECT_TRUE(Preferences::get(PreferenceKeys::showStatsTooltip));
    EXPECT_FALSE(Preferences::get(PreferenceKeys::onboardingCompleted));
}

// Writing the preference takes the same path to a new screen as a click, but onboardingNextClicked
// belongs to the next button and must stay out of the record.
TEST_F(OnboardingWindowTest, ACodeWrittenFromOutsideMovesTheWindowWithoutANextEvent) {
    auto view = openWindow(22);
    // A QPointer turns null when its widget is deleted, so the check after settle shows that the
    // old page is gone and not merely hidden.
    QPointer<QWidget> eventsPage = shown<OnboardingFeatureSkeletonView>(*view)->page();
    ASSERT_NE(qobject_cast<EventsWalkthroughView*>(eventsPage.data()), nullptr);

    Preferences::set(PreferenceKeys::onboardingCurrentStep, qint64(23));
    settle();
    EXPECT_EQ(view->viewModel().currentStep(), page(Page::focus));
    EXPECT_TRUE(eventsPage.isNull());
    EXPECT_EQ(router->shownSteps.back(), page(Page::focus));
    EXPECT_TRUE(eventNames().isEmpty());
    // Our own write of the code came back once and went no further.
    EXPECT_EQ(router->shownSteps.size(), 2u);

    // A code of no step changes nothing.
    Preferences::set(PreferenceKeys::onboardingCurrentStep, qint64(17));
    // 17 lies between the login code 10 and the first page's code 20. At start an unknown code
    // leads to welcome, but a running window keeps the step it has.
    EXPECT_EQ(view->viewModel().currentStep(), page(Page::focus));
    EXPECT_EQ(router->shownSteps.size(), 2u);
}

// An assignment equal to the current step is not skipped: it still builds a screen and sends a
// router request. The two writes before it go to welcome and back, so events is already current
// when it is assigned.
TEST_F(OnboardingWindowTest, AssigningTheCurrentStepAgainBuildsAFreshPageAndAsksTheRouterAgain) {
    auto view = openWindow(22);
    QPointer<QWidget> first = shown<OnboardingFeatureSkeletonView>(*view)->page();
    Preferences::set(PreferenceKeys::onboardingCurrentStep, qint64(0));
    Preferences::set(PreferenceKeys::onboardingCurrentStep, qint64(22));
    // Taken after both writes, so the one extra request expected below belongs to the explicit
    // assignment alone.
    const auto asked = router->shownSteps.size();
    view->viewModel().setCurrentStep(page(Page::events));
    settle();
    EXPECT_EQ(router->shownSteps.size(), asked + 1);
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(qobject_cast<EventsWalkthroughView*>(shown<OnboardingFeatureSkeletonView>(*view)->page()),
              nullptr);
    EXPECT_EQ(storedCode(), 22);
}

TEST_F(OnboardingWindowTest, TabsShowTheirStatesAndOnlyEarlierOnesLeadBack) {
    auto view = openWindow(22);
    auto* frame = shown<OnboardingFeatureSkeletonView>(*view);
    ASSERT_EQ(frame->tabs().size(), 5u);
    // With events current at index 2, the tabs at 0 and 1 are done and show a check mark. The
    // others show their position counted from one, so index 2 shows 3.
    const State states[] = {State::done, State::done, State::inProgress, State::defaultState,
                            State::defaultState};
    const char* badges[] = {"\u2713", "\u2713", "3", "4", "5"};
    const char* titles[] = {"Accounts", "Calendars", "Events", "Focus", "Notifications"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frame->tabs()[i]->state(), states[i]);
        EXPECT_EQ(frame->tabs()[i]->badgeText(), QString::fromUtf8(badges[i]));
        EXPECT_EQ(frame->tabs()[i]->title(), titles[i]);
    }

    // A later tab does nothing.
    QTest::mouseClick(frame->tabs()[4], Qt::LeftButton);
    settle();
    EXPECT_EQ(view->viewModel().currentStep(), page(Page::events));

    // From the focus page the calendars tab leads back, without an event.
    view->viewModel().setCurrentStep(page(Page::focus));
    settle();
    // The frame is fetched again after each move, because the step change may have replaced the
    // one held before.
    frame = shown<OnboardingFeatureSkeletonView>(*view);
    QTest::mouseClick(frame->tabs()[1], Qt::LeftButton);
    settle();
    EXPECT_EQ(view->viewModel().currentStep(), page(Page::calendars));
    EXPECT_EQ(storedCode(), 21);
    EXPECT_TRUE(eventNames().isEmpty());
    // Calendars is now the page in progress; events and later are inert again.
    frame = shown<OnboardingFeatureSkeletonView>(*view);
    EXPECT_EQ(frame->tabs()[1]->state(), State::inProgress);
    EXPECT_FALSE(frame->tabs()[2]->isEnabled());
}

TEST_F(OnboardingWindowTest, TheHelpButtonLogsThePageAndOpensTheHelpPage) {
    auto view = openWindow(23);
    QTest::mouseClick(shown<OnboardingFeatureSkeletonView>(*view)->helpButton(), Qt::LeftButton);
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].name, "troubleshootingClicked");
    // The whole remaining set is compared, so an additional property on the event would fail the
    // test as well.
    EXPECT_EQ(own(analytics->events[0].properties), AnalyticsProperties({{"onboardingStep", "Focus"}}));
    ASSERT_EQ(browser->opened.size(), 1u);
    EXPECT_EQ(browser->opened[0], troubleshootingURL());

    // Off the walkthrough the same action opens the page without an event.
    view->viewModel().setCurrentStep(OnboardingStep::login());
    // troubleshootAction returns a callable, and the second pair of parentheses runs it. No button
    // is needed, which suits the login step, where there is no walkthrough frame.
    view->viewModel().troubleshootAction()();
    EXPECT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(browser->opened.size(), 2u);
}

TEST_F(OnboardingWindowTest, TheDemoMeetingsHelpButtonOpensTheWalkthroughsHelpPage) {
    auto view = openWindow(23);
    // The demo view gets the same container as the open window, so its help event reports the step
    // that window is on: code 23 gives Focus.
    std::unique_ptr<QWidget> demo(makeOnboardingDemoMeetingView(
        container, [] { return nullptr; }, [] { return nullptr; }));
    // The factory returns a plain QWidget, so the cast relies on it building an
    // OnboardingDemoMeetingView; static_cast does not check this at run time.
    auto* help = static_cast<OnboardingDemoMeetingView*>(demo.get())->helpButton();
    // Two empty addresses would compare equal below, so the expected one is checked for validity
    // first.
    ASSERT_TRUE(troubleshootingURL().isValid());
    QTest::mouseClick(help, Qt::LeftButton);
    ASSERT_EQ(browser->opened.size(), 1u);
    EXPECT_EQ(browser->opened[0], troubleshootingURL());
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(own(analytics->events[0].properties), AnalyticsProperties({{"onboardingStep", "Focus"}}));
}

TEST_F(OnboardingWindowTest, TheWelcomeScreensVideoOpensInTheBrowser) {
    auto view = openWindow();
    auto* welcome = shown<WelcomeView>(*view);
    ASSERT_NE(welcome, nullptr);
    QTest::mouseClick(welcome->videoThumbnail(), Qt::LeftButton);
    ASSERT_EQ(browser->opened.size(), 1u);
    EXPECT_EQ(browser->opened[0], introVideoURL());
    // Watching the video is a side trip: the window stays on the welcome step.
    EXPECT_EQ(view->viewModel().currentStep(), OnboardingStep::welcome());
}

// The community step's three ways out complete onboarding; only skip opens the menu.
TEST_F(OnboardingWindowTest, JoinSkipAndCloseEachCompleteOnboarding) {
    enum class Way { join, skip, close };
    for (const Way way : {Way::join, Way::skip, Way::close}) {
        SCOPED_TRACE(int(way));
        // Preferences, events, log and menu count outlive a single pass, so each is reset here.
        // The checks further down read events[0] and the complete log, and entries from an earlier
        // way would break them.
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        analytics->events.clear();
        log->clear();
        menu->shows = 0;
        // Declared before the window, so it is destroyed after the window and the view inside it.
        Container fresh([this](Container& r) { fill(r); });
        Preferences::set(PreferenceKeys::onboardingCurrentStep, qint64(30));
        // The window itself: the router would close it.
        QWidget window;
        auto* view = new OnboardingStepContainerView(fresh);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        window.show();
        router->log = log;
        auto* community = qobject_cast<OnboardingCommunityView*>(view->content());
        ASSERT_NE(community, nullptr);
        EXPECT_TRUE(Preferences::get(PreferenceKeys::showStatsTooltip));

        if (way == Way::join)
            QTest::mouseClick(community->joinButton(), Qt::LeftButton);
        else if (way == Way::skip)
            QTest::mouseClick(community->skipButton(), Qt::LeftButton);
        // Runs for all three ways. After join or skip the recording router has only noted the
        // request, so this performs the actual close; for Way::close it is the only action.
        window.close();

        EXPECT_TRUE(Preferences::get(PreferenceKeys::onboardingCompleted));
        EXPECT_EQ(menu->shows, way == Way::skip ? 1 : 0);
        switch (way) {
        case Way::join:
            // The click is reported before the router is asked to close the window.
            EXPECT_EQ(*log, QStringList({"joinSlackCommunityClicked", "closeOnboardingWindow"}));
            EXPECT_EQ(own(analytics->events[0].properties),
                      AnalyticsProperties({{"page", "onboardingStep"}}));
            break;
        case Way::skip:
            // The menu comes last, after the request to close the onboarding window.
            EXPECT_EQ(*log, QStringList({"onboardingCommunitySkipStartAppClicked", "closeOnboardingWindow",
                                         "showMenuForUser"}));
            EXPECT_TRUE(own(analytics->events[0].properties).isEmpty());
            break;
        case Way::close:
            // Closing the window directly reports no event and asks neither router nor menu for
            // anything, yet completion is still stored.
            EXPECT_TRUE(log->isEmpty());
            break;
        }
    }
}

TEST_F(OnboardingWindowTest, JoinOpensTheInvitationPage) {
    const QUrl invitation(QStringLiteral("https://chat.example.com/join/placeholder"));
    // The model is built by hand, without a container or view, so the test can choose the
    // invitation address. The menu is passed as a function and is looked up only if the model
    // calls it.
    OnboardingCommunityViewModel model(
        router, [this] { return menu; }, browser, invitation);
    model.joinSlackCommunityClicked();
    ASSERT_EQ(browser->opened.size(), 1u);
    EXPECT_EQ(browser->opened[0], invitation);
    EXPECT_EQ(router->closes, 1);
    EXPECT_EQ(menu->shows, 0);
}

} // namespace
