/*
 * Shows real widgets and checks which of them reach the analytics destination as screen views.
 * Top-level windows of the application's own class count, while a plain QWidget, a menu and a
 * child widget do not. Recording lasts as long as the handle from recordScreenViews() is held.
 */
#include "core/ReportingServices.h"
#include "support/CoreDoubles.h"
#include "support/QtPrinting.h"

#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

namespace kavri {
// One of the application's own windows.
class SampleWindow : public QWidget {
    Q_OBJECT
public:
    explicit SampleWindow(QWidget* parent = nullptr)
        : QWidget(parent) {}
};
} // namespace kavri

using namespace kavri;
using kavri::test::RecordingAnalyticsDestination;

namespace {

TEST(ScreenViews, RecordsTheApplicationsOwnWindowsOnly) {
    auto destination = std::make_shared<RecordingAnalyticsDestination>();
    auto recorder = recordScreenViews(destination);

    SampleWindow settings;
    settings.setObjectName("settingsWindow");
    settings.show();
    SampleWindow unnamed;
    unnamed.show();
    QWidget plain;
    plain.show();
    QMenu menu;
    menu.popup(QPoint(0, 0));
    SampleWindow child(&settings); // not a window of its own
    child.show();

    ASSERT_EQ(destination->events.size(), 2u);
    EXPECT_EQ(destination->events[0].name, "Screen Viewed");
    EXPECT_EQ(destination->events[0].properties.value("name"), "settingsWindow");
    // Without an object name the class name stands in, stripped of its namespace.
    EXPECT_EQ(destination->events[1].properties.value("name"), "SampleWindow");

    recorder.reset();
    // Hiding comes first because show() on a visible window sends no new show event, and the check
    // would then prove nothing.
    settings.hide();
    settings.show();
    EXPECT_EQ(destination->events.size(), 2u);
}

} // namespace

#include "ReportingServicesTest.moc"
