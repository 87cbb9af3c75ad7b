// The calendar page (in the settings window), its onboarding variant, the add-account card and
// the menu's set-up placeholder, drawn off screen in both schemes from the local back-end's
// accounts. With KAVRI_SCREENSHOT_DIR set the pictures are written there.

#include "CalendarAccountsKit.h"

#include "core/routing/SettingsWindowRouting.h"
#include "design/drawing/DrawingBlocks.h"
#include "design/tokens/ColorScheme.h"
#include "settings/SettingsSideMenuView.h"
#include "settings/SettingsView.h"
#include "settings/SettingsViewModel.h"
#include "settings/accounts/AddCalendarView.h"
#include "settings/accounts/CalendarSetupView.h"
#include "settings/accounts/CalendarView.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QSet>
#include <QVBoxLayout>

using namespace kavri;
using namespace kavri::test;

namespace {

// Samples every third pixel in both directions, so the result is a lower bound on the colours in
// the picture. That is enough to tell a drawn page from an empty one.
int distinctColors(const QImage& image) {
    QSet<QRgb> colors;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colors.insert(image.pixel(x, y));
    return colors.size();
}

// Fills in the routing interface without a window; the test takes just the publisher of the
// inherited settingsPipeline().
class NoRouter final : public SettingsWindowRouting {
public:
    void openSettingsWindow() override {}
    QWidget* window() const override { return nullptr; }
};

} // namespace

class CalendarScreenshot : public CalendarAccountsTest {
protected:
    // Order matters: the scheme is set before the first show, and the events are processed before
    // the grab so that pending layout and painting are in the picture.
    void save(QWidget& widget, ColorScheme scheme, const QString& name) {
        overrideColorScheme(&widget, scheme);
        widget.show();
        QCoreApplication::processEvents();
        const QImage image = widget.grab().toImage();
        EXPECT_GT(distinctColors(image), 12) << name.toStdString();
        // A pixel four in from the bottom right corner stands for the background. On the 0 to 255
        // gray scale it must be above 200 in light and below 80 in dark, which catches a widget
        // that ignored the scheme.
        const QRgb corner = image.pixel(image.width() - 4, image.height() - 4);
        if (scheme == ColorScheme::light)
            EXPECT_GT(qGray(corner), 200) << name.toStdString();
        else
            EXPECT_LT(qGray(corner), 80) << name.toStdString();
        // Without the variable the checks above still run and nothing is written. The directory
        // has to exist, since QImage::save does not create one.
        if (const QString dir = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR"); !dir.isEmpty())
            image.save(QDir(dir).filePath(
                QStringLiteral("%1-%2.png").arg(name, scheme == ColorScheme::light ? "light" : "dark")));
    }
    // `content` on the window's background.
    static std::unique_ptr<QWidget> framed(QWidget* content, QSize size, QMargins margins) {
        // Adding the content to the layout makes it a child of the frame, so the caller passes in
        // a bare pointer and the returned frame deletes it.
        auto frame = std::make_unique<ColorBox>(NamedColor::backgroundPrimary);
        auto* layout = new QVBoxLayout(frame.get());
        layout->setContentsMargins(margins);
        layout->addWidget(content);
        frame->resize(size);
        return frame;
    }
};

TEST_F(CalendarScreenshot, TheCalendarPagesTheCardAndThePlaceholderDrawInBothSchemes) {
    signIn();
    NoRouter router;
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        // The factory ignores which element it is asked for and builds the calendar page for
        // whatever is selected.
        SettingsView window(std::make_unique<SettingsViewModel>(router.settingsPipeline().publisher()),
                            SettingsSideMenuViewModel(nullptr),
                            [this](SettingsElement) { return new CalendarView(model(), {}, nullptr); });
        window.resize(640, 640);
        window.viewModel().setSelectedIndex(SettingsElement::calendar);
        auto* page = qobject_cast<CalendarView*>(window.page());
        ASSERT_TRUE(page);
        // Both conditions are needed, because the queue is also empty after a failed load and the
        // picture should show the two cards.
        ASSERT_TRUE(waitUntil(
            [&] { return page->viewModel().requestQueue().empty() && page->accountCards().size() == 2; }));
        save(window, scheme, "settings-calendar");

        // The bare pointer is kept for the wait below; it stays valid as long as the frame in step
        // lives.
        auto* onboarding = new CalendarView(model(), {true, [] {}}, nullptr);
        auto step = framed(onboarding, {600, 560}, {32, 24, 32, 0});
        ASSERT_TRUE(waitUntil([&] {
            return onboarding->viewModel().requestQueue().empty() && onboarding->accountCards().size() == 2;
        }));
        save(*step, scheme, "onboarding-calendars");

        auto card =
            framed(new AddCalendarView(std::make_unique<AddCalendarViewModel>(calendars, opener), [] {}),
                   {600, 300}, {0, 24, 0, 0});
        save(*card, scheme, "add-calendar-card");

        auto setup = framed(new CalendarSetupView(nullptr), {360, 420}, {24, 16, 24, 16});
        save(*setup, scheme, "menu-calendar-setup");
    }
}
