/*
 * Checks how the stored appearance choice and the desktop's dark setting combine into one colour
 * scheme, and that the scheme reaches what is on screen. Appearance reads the choice from
 * Preferences and the desktop's state from a fake, sets the application-wide scheme and publishes
 * changes; styled widgets and Qt's own message boxes then take their colours from it. That scheme
 * outlives a single test, so the fixture sets it back to light.
 */
#include "DesignTestSupport.h"

#include "design/Appearance.h"
#include "design/DesignRegistrations.h"
#include "design/controls/CheckBox.h"
#include "support/FakeDesktopAppearance.h"

#include "core/PreferenceKeys.h"
#include "platform/Container.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/session/MessageBoxAlertPresenter.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace kavri::test {
namespace {

class AppearanceTest : public ::testing::Test {
protected:
    // A fresh store holds no choice. The publishing test relies on this: with nothing stored, the
    // desktop decides.
    void SetUp() override { Preferences::setStore(std::make_shared<MemoryPreferenceStore>()); }
    void TearDown() override { setApplicationColorScheme(ColorScheme::light); }
};

TEST_F(AppearanceTest, TheChoiceWinsAndSystemFollowsTheDesktop) {
    struct Case {
        AppearanceScheme choice;
        bool desktopDark;
        ColorScheme expected;
    };
    // The first two rows set the desktop against the choice, so merely following the desktop would
    // fail them. The last two differ in the desktop alone.
    for (const Case& c : {Case{AppearanceScheme::light, true, ColorScheme::light},
                          Case{AppearanceScheme::dark, false, ColorScheme::dark},
                          Case{AppearanceScheme::system, true, ColorScheme::dark},
                          Case{AppearanceScheme::system, false, ColorScheme::light}}) {
        Preferences::set(PreferenceKeys::selectedAppearanceScheme, c.choice);
        // The choice is stored before the object exists, so construction itself has to apply the
        // scheme to the application.
        Appearance appearance(std::make_shared<FakeDesktopAppearance>(c.desktopDark));
        EXPECT_EQ(appearance.colorScheme(), c.expected);
        EXPECT_EQ(applicationColorScheme(), c.expected);
    }
}

TEST_F(AppearanceTest, PublishesChangesAndRecoloursOpenWindows) {
    auto desktop = std::make_shared<FakeDesktopAppearance>(false);
    Appearance appearance(desktop);
    // Subscribing delivers the current scheme at once, which accounts for the first light in the
    // list checked below.
    std::vector<ColorScheme> published;
    auto subscription =
        appearance.colorSchemePublisher().sink([&](const ColorScheme& s) { published.push_back(s); });

    QWidget window;
    auto* check = new CheckBox(NamedColor::brandPrimaryPurple, QStringLiteral("Title"), &window);
    window.show();
    const auto titleColor = [&] { return check->titleLabel()->palette().color(QPalette::WindowText); };
    EXPECT_EQ(titleColor(), namedColor(NamedColor::textSecondary, ColorScheme::light));

    desktop->setDark(true);
    EXPECT_TRUE(appearance.isDark());
    EXPECT_EQ(colorSchemeAt(check), ColorScheme::dark);
    EXPECT_EQ(titleColor(), namedColor(NamedColor::textSecondary, ColorScheme::dark));

    // Choosing light while the desktop is dark switches back. The two steps that follow change an
    // input but not the result, so nothing more is published and the list ends at three entries.
    Preferences::set(PreferenceKeys::selectedAppearanceScheme, AppearanceScheme::light);
    desktop->setDark(false); // no change: light already
    Preferences::set(PreferenceKeys::selectedAppearanceScheme, AppearanceScheme::system);
    EXPECT_EQ(published,
              std::vector<ColorScheme>({ColorScheme::light, ColorScheme::dark, ColorScheme::light}));
    EXPECT_EQ(titleColor(), namedColor(NamedColor::textSecondary, ColorScheme::light));

    // A pinned subtree keeps its own scheme.
    overrideColorScheme(&window, ColorScheme::dark);
    EXPECT_EQ(colorSchemeAt(check), ColorScheme::dark);
    // nullopt lifts the pin, and the subtree takes the application's scheme again.
    overrideColorScheme(&window, std::nullopt);
    EXPECT_EQ(colorSchemeAt(check), ColorScheme::light);
}

// Qt's own windows, an alert among them, follow the scheme too: dark while it is dark (also one
// already open), the desktop's palette again once it is light.
TEST_F(AppearanceTest, AlertsFollowTheScheme) {
    // Copied before the first switch, as the reference for the last two colour checks.
    const QPalette desktops = QApplication::palette();
    MessageBoxAlertPresenter presenter;
    presenter.present({"Couldn't sign in", "Try again in a moment.", {"OK"}}, [](int) {});
    QMessageBox* box = nullptr;
    // The box is looked up among the top-level windows; the visibility test passes over any hidden
    // box left from elsewhere.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<QMessageBox*>(window); found && found->isVisible())
            box = found;
    ASSERT_TRUE(box);
    // Samples one pixel near the left edge at half height and reduces it to a brightness from 0 to
    // 255. The limits 150 and 110 leave a gap between light and dark, so the desktop's exact shade
    // does not matter.
    const auto grey = [&] {
        const QImage drawn = box->grab().toImage();
        return qGray(drawn.pixel(4, drawn.height() / 2));
    };
    // The windows hear of a new palette on the next turn of the loop.
    const auto switchTo = [](ColorScheme scheme) {
        setApplicationColorScheme(scheme);
        QCoreApplication::processEvents();
    };
    EXPECT_GT(grey(), 150);
    switchTo(ColorScheme::dark);
    EXPECT_LT(grey(), 110);
    // The names passed in are those Qt itself gives to a message box's main and informative
    // labels.
    const auto text = [&](const char* name) {
        return box->findChild<QLabel*>(name)->palette().color(QPalette::WindowText);
    };
    EXPECT_EQ(text("qt_msgbox_label"), namedColor(NamedColor::textPrimary, ColorScheme::dark));
    EXPECT_EQ(text("qt_msgbox_informativelabel"), namedColor(NamedColor::textPrimary, ColorScheme::dark));
    switchTo(ColorScheme::light);
    EXPECT_GT(grey(), 150);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), desktops.color(QPalette::Window));
    EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), desktops.color(QPalette::WindowText));
    // Closes the box so that it is not still open, and found, in a later test.
    box->done(0);
}

TEST_F(AppearanceTest, RegisteredForTheLifeOfTheProcess) {
    Container container(registerDesign);
    const auto appearance = container.resolve<Appearance>();
    ASSERT_NE(appearance, nullptr);
    // Creating an Appearance sets the application-wide scheme, so a second instance would set it
    // as well; both resolves must give the same object.
    EXPECT_EQ(container.resolve<Appearance>(), appearance);
    EXPECT_NE(container.resolve<DesktopAppearance>(), nullptr);
}

} // namespace
} // namespace kavri::test
