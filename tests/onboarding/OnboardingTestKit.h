/*
 * The fixture here puts one set of shared doubles into any container handed to its fill function,
 * so a test can read what the screens did from the fixture's own members. Router, menu and
 * analytics append to a single string list, which lets a test compare the order of calls across
 * all three. That link is made in SetUp, which also installs an in-memory preference store before
 * the test body runs. TearDown detaches analytics and replaces the store again, because both are
 * reached through global functions and would otherwise carry over into the next test.
 */
#pragma once

// The onboarding window's world: the container the application fills, with recording doubles
// of the router, the menu, the browser and analytics, and the hot-key service on a recording
// grabber.

#include "core/KeyboardShortcutObserver.h"
#include "core/PreferenceKeys.h"
#include "core/UrlOpening.h"
#include "core/routing/OnboardingWindowRouting.h"
#include "core/routing/StatusBarControlling.h"
#include "design/buttons/StyledButton.h"
#include "menu/MenuViewRegistrations.h"
#include "onboarding/LoginViewModel.h"
#include "onboarding/OnboardingEmbeddedViews.h"
#include "onboarding/OnboardingParts.h"
#include "onboarding/OnboardingRegistrations.h"
#include "onboarding/OnboardingViewModel.h"
#include "platform/Clock.h"
#include "platform/Container.h"
#include "platform/PreferenceStore.h"
#include "platform/hotkeys/HotKeyService.h"
#include "support/CoreDoubles.h"
#include "support/FakeKeyGrabber.h"
#include "support/FakeUserService.h"
#include "support/ManualClock.h"
#include "support/RecordingMailComposer.h"
#include "support/RecordingUrlOpener.h"

#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace kavri::test {

// Records what the onboarding asks of its window; `log` is shared with the menu double so a
// test reads the order of both.
class RecordingOnboardingRouter final : public OnboardingWindowRouting {
public:
    void showOnboardingIfNeeded() override {}
    void showOnboarding(std::optional<OnboardingStep> step) override { shownSteps.push_back(step); }
    void openDemoMeetingWindow() override {}
    QWidget* window() const override { return nullptr; }
    QWidget* demoMeetingWindow() const override { return nullptr; }
    // Only notes the request and closes nothing, so a test that needs the window gone has to close
    // it itself.
    void closeOnboardingWindow() override {
        ++closes;
        if (log)
            log->push_back(QStringLiteral("closeOnboardingWindow"));
    }

    // Kept in the order of the requests; an entry is std::nullopt when the caller named no step.
    std::vector<std::optional<OnboardingStep>> shownSteps;
    int closes = 0;
    std::shared_ptr<QStringList> log;
};

// The three ways of showing the menu raise one counter, so only the log tells which of them was
// used.
class RecordingMenu final : public StatusBarControlling {
public:
    void showMenu() override {
        ++shows;
        if (log)
            log->push_back(QStringLiteral("showMenu"));
    }
    void showMenuForUser() override {
        ++shows;
        if (log)
            log->push_back(QStringLiteral("showMenuForUser"));
    }
    void showMenuAskedInOwnWindow() override {
        ++shows;
        if (log)
            log->push_back(QStringLiteral("showMenuAskedInOwnWindow"));
    }
    void toggleMenu() override {}
    void closeMenu() override {}
    void inputElsewhere() override {}
    // Derived from the counter, which closeMenu leaves alone, so after one show this stays true
    // until a test sets shows back to 0.
    bool isMenuShown() const override { return shows > 0; }
    bool isMenuOpenedByItself() const override { return false; }
    PopoverWindow* menuWrapperViewPopover() const override { return nullptr; }

    int shows = 0;
    std::shared_ptr<QStringList> log;
};

// The settings window's views stand in as empty pages (with the next button where the view
// brings its own): their own tests cover them.
class EmptyEmbeddedViews final : public OnboardingEmbeddedViews {
public:
    QWidget* makeAddCalendarView(std::function<void()> cta) override {
        return pageWithButton(std::move(cta));
    }
    QWidget* makeCalendarView(std::function<void()> next) override { return pageWithButton(std::move(next)); }
    QWidget* makeFocusWalkthroughView() override { return new QWidget; }
    QWidget* makeSettingsDNDViewForAll() override { return new QWidget; }

private:
    // The page has no parent yet, so the caller takes ownership; the layout and the button belong
    // to the page.
    static QWidget* pageWithButton(std::function<void()> action) {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->addStretch(1);
        layout->addWidget(onboardingNextButton(std::move(action)), 0, Qt::AlignHCenter);
        return page;
    }
};

// The doubles are created with the fixture object, before SetUp runs, so a derived fixture can
// hold a container that refers to them. Several containers may be filled from one fixture. They
// then share the doubles, and the test has to reset counts and lists between them.
class OnboardingWorld : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        analytics->onTrack = [this](const QString& name) { log->push_back(name); };
        setAnalyticsClients({analytics, nullptr, nullptr, nullptr});
        router->log = log;
        menu->log = log;
    }
    void TearDown() override {
        // onTrack captures this fixture, so the clients are dropped while the fixture still
        // exists.
        setAnalyticsClients({});
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    }

    // The container as the application fills it for onboarding.
    void fill(Container& c) {
        // This factory, like most below, hands out the fixture's existing object instead of a new
        // one, so what a screen resolves is what the test inspects.
        c.add<ManualClock>([this](Container&) { return clock; }).as<Clock>().lifetime(Lifetime::process);
        c.add<RecordingOnboardingRouter>([this](Container&) { return router; })
            .as<OnboardingWindowRouting>()
            .lifetime(Lifetime::process);
        c.add<RecordingMenu>([this](Container&) { return menu; })
            .as<StatusBarControlling>()
            .lifetime(Lifetime::process);
        c.add<RecordingUrlOpener>([this](Container&) { return browser; })
            .as<UrlOpening>()
            .lifetime(Lifetime::process);
        c.add<FakeUserService>([this](Container&) { return users; })
            .as<UserServicing>()
            .lifetime(Lifetime::process);
        // Builds a new view model whenever the factory runs, but on the fixture's user service and
        // clock, so a test still controls both.
        c.add<LoginViewModel>([this](Container&) {
            return std::make_shared<LoginViewModel>(users, std::make_shared<RecordingMailComposer>(), clock);
        });
        c.add<HotKeyService>([this](Container&) { return hotKeys; })
            .as<HotKeyServicing>()
            .lifetime(Lifetime::process);
        c.add<ShortcutNames>([this](Container&) { return names; }).lifetime(Lifetime::process);
        c.add<KeyboardShortcutObserver>([this](Container&) { return shortcuts; })
            .as<ShortcutObservable>()
            .lifetime(Lifetime::process);
        // Read while the container is being filled, so a test must assign the hook before it
        // builds that container.
        if (extraRegistrations)
            extraRegistrations(c);
        registerMenuViews(c);
        registerOnboarding(c, [this](const QString& page) { quits.push_back(page); });
        c.add<EmptyEmbeddedViews>([](Container&) { return std::make_shared<EmptyEmbeddedViews>(); })
            .as<OnboardingEmbeddedViews>()
            .lifetime(Lifetime::process);
    }

    // An event's own properties, without the ones the analytics facade adds to every event.
    static AnalyticsProperties own(AnalyticsProperties properties) {
        // The argument is a copy, so the recorded event keeps its full set of properties.
        properties.remove(QStringLiteral("macSerialNumber"));
        properties.remove(QStringLiteral("userEmail"));
        return properties;
    }

    QStringList eventNames() const {
        QStringList names;
        for (const auto& event : analytics->events)
            names << event.name;
        return names;
    }

    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    std::shared_ptr<RecordingAnalyticsDestination> analytics =
        std::make_shared<RecordingAnalyticsDestination>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<RecordingOnboardingRouter> router = std::make_shared<RecordingOnboardingRouter>();
    std::shared_ptr<RecordingMenu> menu = std::make_shared<RecordingMenu>();
    std::shared_ptr<RecordingUrlOpener> browser = std::make_shared<RecordingUrlOpener>();
    std::shared_ptr<FakeUserService> users = std::make_shared<FakeUserService>();
    // Declaration order matters from here to shortcuts. The state is taken while grabberOwner
    // still holds the grabber, then the grabber moves into the hot-key service and grabberOwner is
    // left null. Tests read the grabs through the state pointer.
    std::unique_ptr<FakeKeyGrabber> grabberOwner = std::make_unique<FakeKeyGrabber>();
    std::shared_ptr<FakeKeyGrabber::State> grabs = grabberOwner->state();
    std::shared_ptr<HotKeyService> hotKeys = std::make_shared<HotKeyService>(std::move(grabberOwner));
    std::shared_ptr<ShortcutNames> names = std::make_shared<ShortcutNames>(hotKeys);
    std::shared_ptr<KeyboardShortcutObserver> shortcuts = std::make_shared<KeyboardShortcutObserver>(
        hotKeys, names,
        [](const QString& name, const AnalyticsProperties& p) { logAnalyticsEvent(name, p); });
    std::function<void(Container&)> extraRegistrations;
    QStringList quits;
};

} // namespace kavri::test
