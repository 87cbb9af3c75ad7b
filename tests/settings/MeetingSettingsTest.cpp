/*
 * Exercises the meeting settings both through the view model's selections and setters and through
 * the real page with simulated clicks and keys. Either way a change ends in Preferences and in the
 * event log kept by the settings world, and the tests compare the two, so a value stored without
 * its event, or an event too many, fails. Time comes from a manual clock shared with the model,
 * which lets the error's two seconds be stepped exactly. Page switches are watched on the router's
 * pipeline.
 */
#include "SettingsTestKit.h"

#include "core/PreferenceKeys.h"
#include "core/routing/SettingsWindowRouting.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/CheckBox.h"
#include "settings/MeetingSettingsView.h"
#include "settings/MeetingSettingsViewModel.h"
#include "settings/SettingsPageParts.h"
#include "support/ManualClock.h"
#include "support/QtPrinters.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

using Selection = DropdownView::ItemSelection;
using State = MeetingSettingsViewModel::InputFieldState;

// Counts requests to open the window and has no window to offer, so a test can tell a page sent
// through the inherited pipeline from a request to open the settings.
class PipelineOnly final : public SettingsWindowRouting {
public:
    void openSettingsWindow() override { ++opened; }
    QWidget* window() const override { return nullptr; }
    int opened = 0;
};

class MeetingSettingsTest : public ::testing::Test {
protected:
    // Two browsers give the selections fixed positions: 0 is Chromium and 1 is Firefox, so 2 and
    // above are out of range. The body runs after the members are built, so world already exists
    // when the preference is written.
    MeetingSettingsTest() {
        Preferences::set(
            PreferenceKeys::browsers,
            std::vector<Browser>{{"Chromium", "/usr/share/applications/chromium.desktop", {}, true},
                                 {"Firefox", "/usr/share/applications/firefox-esr.desktop", {}, true}});
    }
    // Each model gets the fixture's router and clock, so a test can move time or watch the
    // pipeline even after the model has been handed to a view.
    std::unique_ptr<MeetingSettingsViewModel> makeModel() {
        return std::make_unique<MeetingSettingsViewModel>(router, clock);
    }

    SettingsWorld world;
    std::shared_ptr<PipelineOnly> router = std::make_shared<PipelineOnly>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

} // namespace

TEST(MeetingLinkTest, OnlyHttpLinksWithAHostAreAccepted) {
    // The rejected cases each lack one thing: a scheme, any text at all, an http scheme, a host
    // after the scheme, or a host without a space.
    const std::pair<const char*, bool> cases[] = {
        {"https://meet.example.com/abc", true}, {"http://meet.example.com", true},
        {"meet.example.com/abc", false},        {"", false},
        {"ftp://meet.example.com", false},      {"https://", false},
        {"https://meet example.com", false},    {"javascript:alert(1)", false},
    };
    for (const auto& [text, accepted] : cases)
        EXPECT_EQ(isAcceptableMeetingLink(text), accepted) << text;
}

// With no browser stored, the selection reads as position 0. Picking the same browser twice logs
// twice, while position 5 is beyond the two browsers and neither stores nor logs, so four picks
// leave three events.
TEST_F(MeetingSettingsTest, BrowserPicksStoreAndLogEveryTimeAndTheSystemDefaultReadsAsTheFirst) {
    auto model = makeModel();
    auto browser = model->defaultBrowserSelection();
    EXPECT_EQ(browser.get(), Selection::selected(0));
    browser.set(Selection::selected(0));
    browser.set(Selection::selected(0));
    model->meetBrowserSelection().set(Selection::selected(1));
    model->meetBrowserSelection().set(Selection::selected(5));
    EXPECT_EQ(Preferences::get(PreferenceKeys::defaultBrowser).name, "Chromium");
    EXPECT_EQ(Preferences::get(PreferenceKeys::meetBrowser).name, "Firefox");
    EXPECT_EQ(model->meetBrowserSelection().get(), Selection::selected(1));
    EXPECT_EQ(world.events(),
              (QStringList{"setDefaultBrowser newValue=Chromium", "setDefaultBrowser newValue=Chromium",
                           "setMeetBrowser newValue=Firefox"}));
}

// The switches and the service differ on repeats. Setting Zoom to false, the value it already has,
// logs nothing, but choosing service 6 a second time logs again.
TEST_F(MeetingSettingsTest, AppSwitchesAndTheServiceStoreRealChanges) {
    auto model = makeModel();
    model->setUseAppForZoomLinks(false);
    model->setUseAppForZoomLinks(true);
    model->setUseAppForTeamsLinks(true);
    model->createMeetingServiceSelection().set(Selection::selected(6));
    model->createMeetingServiceSelection().set(Selection::selected(6));
    EXPECT_TRUE(Preferences::get(PreferenceKeys::useAppForZoomLinks));
    EXPECT_EQ(Preferences::get(PreferenceKeys::createMeetingService), CreateMeetingServices::url);
    EXPECT_EQ(
        world.events(),
        (QStringList{"setUseAppForZoomLinks newValue=true", "setUseAppForTeamsLinks newValue=true",
                     "setAdHocMeetingApp newValue=Custom url", "setAdHocMeetingApp newValue=Custom url"}));
}

TEST_F(MeetingSettingsTest, TheAppSwitchTitlesStayOnOneLine) {
    MeetingSettingsView view(makeModel());
    // Wrapping depends on the width, and the labels get their final heights only once the page is
    // shown and its layout events have run.
    view.resize(456, 640);
    view.show();
    QCoreApplication::processEvents();
    for (CheckBox* box : {view.zoomCheckBox(), view.teamsCheckBox()}) {
        auto* title = box->findChild<QLabel*>();
        ASSERT_NE(title, nullptr);
        SCOPED_TRACE(title->text().toStdString());
        // A title on one line is about one font height tall and a wrapped one at least two, so
        // anything below two heights counts as a single line.
        EXPECT_LT(title->height(), 2 * title->fontMetrics().height()) << "the title wrapped";
    }
}

// Follows one rejected link through its whole course: the field locks and the error shows, the
// clock runs out, and the field returns to the stored link and accepts a good one.
TEST_F(MeetingSettingsTest, AnInvalidLinkShowsTheErrorForTwoSecondsAndStoresNothing) {
    Preferences::set(PreferenceKeys::createMeetingService, CreateMeetingServices::url);
    Preferences::set(PreferenceKeys::createMeetingServiceUrl, QStringLiteral("https://old.example.com"));
    MeetingSettingsView view(makeModel());
    auto* field = view.customLinkRow()->field();
    EXPECT_EQ(field->text(), "https://old.example.com");

    field->setText("meet.example.com/abc");
    // setText does not emit textEdited, which Qt keeps for typing by the user, so the test emits
    // it to make the text count as typed.
    Q_EMIT field->textEdited(field->text());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(view.viewModel().customMeetingURLState(), State::fail);
    EXPECT_FALSE(field->isEnabled());
    EXPECT_FALSE(view.outcome()->isHidden());
    EXPECT_EQ(view.outcome()->text(), "This is not a valid link");
    // A save while the outcome shows is ignored.
    QTest::mouseClick(view.saveButton(), Qt::LeftButton);
    // The two steps pin the limit: after 1999 ms the error still stands, and one more millisecond,
    // 2000 in all, ends it.
    clock->advance(std::chrono::milliseconds(1999));
    EXPECT_EQ(view.viewModel().customMeetingURLState(), State::fail);
    clock->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(view.viewModel().customMeetingURLState(), State::idle);
    EXPECT_TRUE(view.outcome()->isHidden());
    // The rejected text is dropped and the stored link comes back. The empty event log covers both
    // the failed save and the click made while the error was showing.
    EXPECT_EQ(field->text(), "https://old.example.com");
    EXPECT_EQ(Preferences::get(PreferenceKeys::createMeetingServiceUrl), "https://old.example.com");
    EXPECT_TRUE(world.events().isEmpty());

    field->setText("https://new.example.com/room");
    Q_EMIT field->textEdited(field->text());
    QTest::mouseClick(view.saveButton(), Qt::LeftButton);
    // The success state is read without moving the clock, so the link must be stored by the time
    // the click returns.
    EXPECT_EQ(view.viewModel().customMeetingURLState(), State::success);
    EXPECT_EQ(Preferences::get(PreferenceKeys::createMeetingServiceUrl), "https://new.example.com/room");
    EXPECT_EQ(world.events(),
              QStringList{
                  "setCustomAdhocMeetingURL page=meetingSettingsScreen value=https://new.example.com/room"});
}

TEST_F(MeetingSettingsTest, TheCustomLinkBlockShowsOnlyForTheCustomServiceAndSlackSwitchesPage) {
    MeetingSettingsView view(makeModel());
    // The view is never shown in this test, so isVisible would be false in either case. isHidden
    // tells whether the block itself was hidden.
    EXPECT_TRUE(view.customLinkRow()->parentWidget()->isHidden());
    view.viewModel().createMeetingServiceSelection().set(Selection::selected(6));
    EXPECT_FALSE(view.customLinkRow()->parentWidget()->isHidden());

    std::vector<SettingsElement> sent;
    // Connected before the click, so that the element the click sends is collected.
    auto sub = router->settingsPipeline().sink([&sent](const SettingsElement& e) { sent.push_back(e); });
    QTest::mouseClick(view.findChild<QWidget*>("settings_meeting_adjust_slack_settings"), Qt::LeftButton);
    EXPECT_EQ(sent, std::vector{SettingsElement::slack});
    // The click changes the page through the pipeline alone and must not also ask for the window
    // to be opened.
    EXPECT_EQ(router->opened, 0);
    EXPECT_EQ(world.events().last(), "adjustSlackSettingsClicked page=meetingSettingsScreen");
}
