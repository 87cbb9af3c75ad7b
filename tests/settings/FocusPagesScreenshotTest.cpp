// The chat-workspace page in its three layouts, the focus page and the do-not-disturb section,
// in both schemes, over the real services and the local back-end. With KAVRI_SCREENSHOT_DIR set
// the pictures are written there (docs/screenshots keeps them).

#include "SettingsPagesKit.h"
#include "account/AccountServiceFixture.h"
#include "account/FocusPlan.h"
#include "account/SlackService.h"
#include "calendar/CalendarService.h"
#include "design/tokens/ColorScheme.h"
#include "menu/focus/FocusCalendarBlockerViewModel.h"
#include "settings/FocusCalendarBlockerView.h"
#include "settings/FocusSettingsView.h"
#include "settings/FocusSettingsViewModel.h"
#include "settings/SettingsDNDView.h"
#include "settings/SettingsDNDViewModel.h"
#include "settings/SettingsSideMenuView.h"
#include "settings/SettingsUpdateSender.h"
#include "settings/SettingsView.h"
#include "settings/SettingsViewModel.h"
#include "settings/SlackSettingsView.h"
#include "settings/SlackSettingsViewModel.h"

#include <QDir>
#include <QImage>
#include <QPainter>

using namespace kavri;
using namespace kavri::test;

namespace {

// A do-not-disturb layer that found, or did not find, a desktop switch.
class FixedDND final : public FocusDNDHandling {
public:
    // Only the third field, whether the switch was found, varies. The state is private and never
    // sent again, so a section built on it keeps one layout.
    explicit FixedDND(bool installed)
        : state_(DNDShortcutState{true, false, installed}) {}
    Publisher<DNDShortcutState> shortcutStatePublisher() override { return state_.publisher(); }
    void checkShortcutInstalled() override {}
    void installShortcut() override {}
    void setEnabled(bool, DNDFeatureType) override {}
    void turnOn(DNDFeatureType) override {}
    void turnOff(DNDFeatureType) override {}
    void keepUntilDecided(DNDFeatureType) override {}

private:
    CurrentValueSubject<DNDShortcutState> state_;
};

// The page background the section sits on.
class Backdrop final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        // The colour is looked up for this widget, so the scheme set on the frame decides it. The
        // temporary painter is gone at the end of the statement, which ends the painting before
        // the handler returns.
        QPainter(this).fillRect(rect(), namedColor(NamedColor::backgroundPrimary, this));
    }
};

class FocusPagesScreenshot : public AccountServiceTest {
protected:
    // setProfile() dereferences the stored profile, so it must have been fetched before a test
    // body runs. A failed ASSERT in SetUp makes GoogleTest skip the body.
    void SetUp() override {
        AccountServiceTest::SetUp();
        signIn();
        ASSERT_TRUE(await(userService->fetchProfile("test")).finished);
    }
    // The pages' models hold the HTTP session: they go before the back-end stops.
    void TearDown() override {
        blocker.reset();
        // deleteLater() only posts an event, and no event loop runs here to deliver it. Sending
        // those events now destroys the waiting objects before the base class takes its services
        // down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AccountServiceTest::TearDown();
    }

    // Works on a copy of the stored profile and hands it back, so everything but the two flags
    // stays as the back-end sent it. It needs a profile whose calendar accounts are present.
    void setProfile(bool integrated, bool subscribedCalendar) {
        auto profile = *storedProfile();
        profile.slackIntegration = integrated;
        // The stored profile derives the flag from its accounts.
        for (auto& account : profile.calendarAccounts.value())
            account.hasSubscribedCalendar = subscribedCalendar;
        userService->setProfile(profile);
    }

    QWidget* slackPage() {
        return new SlackSettingsView(
            std::make_shared<SlackSettingsViewModel>(SlackSettingsViewModel::Dependencies{
                userService, tokens, std::make_shared<SlackService>(service), metaService, nullptr,
                std::make_shared<SettingsUpdateSender>(service, userService)}));
    }

    QWidget* focusPage() {
        // The model is made on the first call and kept, so the calendars are loaded once and the
        // page for the second scheme finds them there.
        if (!blocker)
            blocker =
                std::make_shared<FocusCalendarBlockerViewModel>(FocusCalendarBlockerViewModel::Dependencies{
                    userService, userService,
                    std::make_shared<CalendarService>(service, tokens, configuration())});
        // Without the wait the picture could show a picker without calendars. It is an EXPECT
        // because GoogleTest's ASSERT macros need a function returning void.
        EXPECT_TRUE(waitUntil([this] { return !blocker->focusCalendarDropdownSource().titles.empty(); }));
        return new FocusSettingsView(
            std::make_shared<FocusSettingsViewModel>(nullptr, std::make_shared<FocusDurationObserver>()),
            new FocusCalendarBlockerView(blocker),
            new SettingsDNDView(
                std::make_shared<SettingsDNDViewModel>(std::make_shared<FixedDND>(true), nullptr),
                DNDFeatureType::focus));
    }

    // Builds a whole settings window around the page and returns its picture. `make` is held by
    // reference, which is enough because the window is gone when the function returns.
    QImage grabPage(SettingsElement element, const std::function<QWidget*()>& make, ColorScheme scheme,
                    QSize size) {
        // The factory ignores which element it is asked for and returns the page under test. The
        // element chosen below should match that page, so that the side menu agrees with it.
        SettingsView view(std::make_unique<SettingsViewModel>(router.settingsPipeline().publisher()),
                          SettingsSideMenuViewModel(nullptr), [&make](SettingsElement) { return make(); });
        // The scheme is set before the window is shown, so it is in force from the first painting
        // on.
        overrideColorScheme(&view, scheme);
        view.resize(size);
        view.viewModel().setSelectedIndex(element);
        view.show();
        // Layout and paint requests are posted events; they are delivered here so the picture
        // shows the finished page.
        QCoreApplication::processEvents();
        return view.grab().toImage();
    }

    // Does nothing when the variable is unset or empty, so an ordinary run leaves no files. The
    // scheme ends the name: "settings-focus" in dark becomes settings-focus-dark.png.
    void save(const QImage& image, const QString& name, ColorScheme scheme) {
        const QString directory = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR");
        if (!directory.isEmpty())
            image.save(QDir(directory).filePath(
                QStringLiteral("%1-%2.png").arg(name, scheme == ColorScheme::light ? "light" : "dark")));
    }

    UnusedRouter router;
    std::shared_ptr<FocusCalendarBlockerViewModel> blocker;
};

// qGray() runs from 0 for black to 255 for white, so the threshold of 80 leaves a wide gap to
// either scheme's background. The point must lie inside the image.
bool darkAt(const QImage& image, QPoint at) {
    return qGray(image.pixel(at)) < 80;
}

TEST_F(FocusPagesScreenshot, ChatWorkspaceInItsThreeLayouts) {
    const struct {
        const char* name;
        bool integrated;
        bool subscribedCalendar;
    } layouts[] = {{"settings-slack-not-connected", false, true},
                   {"settings-slack-connected", true, false},
                   {"settings-slack-connected-meeting-status", true, true}};
    for (const auto& layout : layouts) {
        // Set before the pages are made; each scheme then gets a new page that starts from this
        // profile.
        setProfile(layout.integrated, layout.subscribedCalendar);
        for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            SCOPED_TRACE(layout.name);
            const QImage image = grabPage(
                SettingsElement::slack, [this] { return slackPage(); }, scheme, QSize(640, 480));
            // The point is 10 px from the right and bottom edges, on the page's background.
            // Comparing with the scheme checks both directions: dark must be dark and light must
            // not be.
            EXPECT_EQ(darkAt(image, {630, 470}), scheme == ColorScheme::dark);
            save(image, layout.name, scheme);
        }
    }
}

TEST_F(FocusPagesScreenshot, FocusPage) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QImage image = grabPage(
            SettingsElement::focus, [this] { return focusPage(); }, scheme, QSize(640, 760));
        EXPECT_EQ(darkAt(image, {630, 750}), scheme == ColorScheme::dark);
        save(image, "settings-focus", scheme);
    }
}

TEST_F(FocusPagesScreenshot, DoNotDisturbSectionFoundAndNotFound) {
    for (bool installed : {false, true}) {
        for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            Backdrop frame;
            overrideColorScheme(&frame, scheme);
            // A child of the frame, so it is destroyed with it at the end of each round.
            auto* section = new SettingsDNDView(
                std::make_shared<SettingsDNDViewModel>(std::make_shared<FixedDND>(installed), nullptr),
                DNDFeatureType::all, &frame);
            // The section ends at x = 464 and y = 166, so the point (470, 170) read below lies
            // outside it, on the backdrop.
            section->setGeometry(16, 16, 448, 150);
            frame.resize(480, 180);
            frame.show();
            QCoreApplication::processEvents();
            const QImage image = frame.grab().toImage();
            EXPECT_EQ(darkAt(image, {470, 170}), scheme == ColorScheme::dark);
            save(image,
                 installed ? QStringLiteral("settings-dnd-found") : QStringLiteral("settings-dnd-not-found"),
                 scheme);
        }
    }
}

} // namespace
