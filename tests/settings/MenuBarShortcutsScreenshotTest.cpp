// The menu-bar and shortcuts pages and the set-up cards drawn off screen in both schemes. With
// KAVRI_SCREENSHOT_DIR set the pictures are written there (docs/screenshots keeps them).

#include "SettingsPagesKit.h"

#include "core/ShortcutNames.h"
#include "core/contracts/FocusDNDHandling.h"
#include "design/tokens/ColorScheme.h"
#include "platform/hotkeys/HotKeyService.h"
#include "platform/hotkeys/KeyCodes.h"
#include "settings/FeatureSetupView.h"
#include "settings/FeatureSetupViewModel.h"
#include "settings/HotKeyRecorder.h"
#include "settings/MenuBarSettingsView.h"
#include "settings/MenuBarSettingsViewModel.h"
#include "settings/SettingsSideMenuView.h"
#include "settings/SettingsView.h"
#include "settings/SettingsViewModel.h"
#include "settings/ShortcutSettingsView.h"
#include "support/FakeKeyGrabber.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// These become the endings of the picture names, as in settings-menubar-dark.
const QString light = QStringLiteral("light");
const QString dark = QStringLiteral("dark");

// An unset variable reads as an empty string, so an ordinary run draws and checks the pictures
// without writing any.
void save(const QImage& image, const QString& name) {
    const QString directory = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR");
    if (!directory.isEmpty())
        image.save(QDir(directory).filePath(name + QStringLiteral(".png")));
}

// The popover's background, under the cards as in the menu.
class Backdrop final : public QWidget {
protected:
    // The colour is looked up for this widget, so the scheme set on the frame decides what is
    // painted.
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), namedColor(NamedColor::backgroundPopover, this));
    }
};

// qGray runs from 0 for black to 255 for white. The position is in pixels of the image.
bool isLight(const QImage& image, QPoint at) {
    return qGray(image.pixel(at)) > 200;
}

} // namespace

// Draws four shots in two schemes, eight windows in all. Each window is new, but the hot-key
// service and the names are shared, so what one shot does to a shortcut is seen by the next.
TEST(MenuBarShortcutsScreenshot, PagesDrawInBothSchemes) {
    SettingsWorld world;
    SettingsPagesKit kit;
    UnusedRouter router;
    auto grabber = std::make_unique<FakeKeyGrabber>();
    // The state is fetched before the grabber is moved into the service. It is the test's only way
    // to set the grabber's answers afterwards.
    auto grabs = grabber->state();
    const KeyCombination ctrlAltT{*KeyCodes::carbonKeyCodeFor(Qt::Key_T),
                                  CarbonModifiers::control | CarbonModifiers::option};
    // Ctrl+Alt+T is made to look taken, so that pressing it later in a recorder brings up the
    // taken state.
    grabs->answer(ctrlAltT, GrabResult::taken);
    auto hotKeys = std::make_shared<HotKeyService>(std::move(grabber));
    auto names = std::make_shared<ShortcutNames>(hotKeys);
    hotKeys->enable({names->openMenuShortcut(), names->joinEventShortcut(), names->createMeetingShortcut(),
                     names->launchFocusMode()});

    enum class Shot { menubar, shortcuts, recording, taken };
    const std::pair<Shot, const char*> shots[] = {{Shot::menubar, "settings-menubar"},
                                                  {Shot::shortcuts, "settings-shortcuts"},
                                                  {Shot::recording, "settings-shortcuts-recording"},
                                                  {Shot::taken, "settings-shortcuts-taken"}};
    for (const auto& [shot, name] : shots) {
        for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            SCOPED_TRACE(name);
            // Filled in by the page factory when it builds the shortcuts page, and still null in
            // the menu-bar shot. It is declared before the view because the factory holds a
            // reference to it.
            ShortcutSettingsView* shortcuts = nullptr;
            SettingsView view(std::make_unique<SettingsViewModel>(router.settingsPipeline().publisher()),
                              SettingsSideMenuViewModel(nullptr), [&](SettingsElement e) -> QWidget* {
                                  if (e == SettingsElement::menubar)
                                      return new MenuBarSettingsView(
                                          std::make_unique<MenuBarSettingsViewModel>(
                                              kit.users, std::make_shared<RecordingSettingsUpdates>()));
                                  return shortcuts = new ShortcutSettingsView(hotKeys, names);
                              });
            // Set before the window is shown, so that its first painting already uses the scheme.
            overrideColorScheme(&view, scheme);
            view.resize(640, 640);
            view.viewModel().setSelectedIndex(shot == Shot::menubar ? SettingsElement::menubar
                                                                    : SettingsElement::shortcuts);
            view.show();
            // Lets the layout and show events run before a recorder is used or the picture is
            // taken.
            QCoreApplication::processEvents();
            if (shot == Shot::recording || shot == Shot::taken) {
                ASSERT_NE(shortcuts, nullptr);
                HotKeyRecorder* recorder = shortcuts->recorder(shot == Shot::recording ? 0 : 2);
                recorder->startRecording();
                if (shot == Shot::taken) {
                    // The keys match the combination answered as taken above, so the recorder must
                    // stop in that state and stay there to be drawn. Without the key press it
                    // would remain recording, as in the other shot.
                    QTest::keyClick(recorder, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
                    EXPECT_EQ(recorder->state(), HotKeyRecorder::State::taken);
                } else {
                    EXPECT_EQ(recorder->state(), HotKeyRecorder::State::recording);
                }
                QCoreApplication::processEvents();
            }
            const QImage image = view.grab().toImage();
            // The point lies ten pixels above the lower edge of the 640 by 640 window. It must be
            // bright in the light scheme and not in the dark one, which shows that the override
            // reached the painting.
            EXPECT_EQ(isLight(image, QPoint(300, 630)), scheme == ColorScheme::light);
            save(image, QStringLiteral("%1-%2").arg(name, scheme == ColorScheme::light ? light : dark));
            // Ends the recording begun in the recording shot while the view still exists, as the
            // service goes on to the next window. In the other shortcuts shots recorder 0 was
            // never started.
            if (shortcuts)
                shortcuts->recorder(0)->cancelRecording();
        }
        // Runs after both schemes of a shot, so the create-meeting shortcut is set in the menu-bar
        // shot and cleared for all later ones.
        hotKeys->setShortcut(names->createMeetingShortcut(), std::nullopt);
    }
}

// The cards get empty dependencies apart from the clock, which is enough because they are only
// drawn and never clicked.
TEST(MenuBarShortcutsScreenshot, SetUpCardsDrawInBothSchemes) {
    SettingsWorld world;
    auto clock = std::make_shared<ManualClock>();
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        // A new frame for each scheme. The layout makes the cards its children, so they go with it
        // at the end of the pass.
        Backdrop frame;
        auto* column = new QVBoxLayout(&frame);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(12);
        for (Feature feature : {Feature::macDND, Feature::slack, Feature::updateApp})
            column->addWidget(new FeatureSetupView(std::make_unique<FeatureSetupViewModel>(
                feature,
                FeatureSetupViewModel::Dependencies{{}, nullptr, nullptr, nullptr, nullptr, clock})));
        overrideColorScheme(&frame, scheme);
        // The 48 is the room around three cards: margins of 12 above and below and two gaps of 12
        // between them.
        frame.resize(380, 3 * FeatureSetupView::height + 48);
        frame.show();
        QCoreApplication::processEvents();
        const QImage image = frame.grab().toImage();
        // (4, 4) falls inside the 12-pixel margin, so the check reads the backdrop and not a card.
        EXPECT_EQ(isLight(image, QPoint(4, 4)), scheme == ColorScheme::light);
        save(image,
             QStringLiteral("feature-setup-cards-%1").arg(scheme == ColorScheme::light ? light : dark));
    }
}
