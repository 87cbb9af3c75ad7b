#include "app/SettingsRouter.h"
#include "core/Analytics.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "settings/SettingsSideMenuView.h"
#include "settings/SettingsView.h"
#include "settings/SettingsViewModel.h"
#include "support/CoreDoubles.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// A settings router whose window holds the real content with stand-in pages that count their
// builds.
class SettingsWindowTest : public ::testing::Test {
protected:
    SettingsWindowTest() {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        setAnalyticsClients({analytics, nullptr, nullptr, nullptr});
        // Set here and not in the constructor call, since the factory needs the finished router
        // for its pipeline. It makes a new view model for each view, listening to that one
        // pipeline.
        router.setRootViewFactory([this] {
            return new SettingsView(
                std::make_unique<SettingsViewModel>(router.settingsPipeline().publisher()),
                SettingsSideMenuViewModel([this] { ++quits; }), [this](SettingsElement e) {
                    built.push_back(e);
                    return new QWidget;
                });
        });
    }
    // built and quits are declared after router and so are destroyed before it. Closing the window
    // and running its deferred delete here removes the content while the callbacks that capture
    // this can still reach them.
    ~SettingsWindowTest() override {
        if (router.window())
            router.window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setAnalyticsClients({});
    }

    // Null when no window is open or when its content is something other than a SettingsView.
    SettingsView* content() const {
        auto* window = static_cast<RouterWindow*>(router.window());
        return window ? qobject_cast<SettingsView*>(window->content()) : nullptr;
    }
    std::optional<SettingsElement> shown() const {
        if (!content())
            return std::nullopt;
        // An object name that matches no element also gives nullopt, so a comparison with an
        // expected page fails instead of passing by chance.
        return fromRaw<SettingsElement>(content()->page()->objectName());
    }
    // Needs an open window. Running the deferred deletes at once clears the old content before a
    // test opens the next window.
    void closeWindow() {
        router.window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::shared_ptr<RecordingAnalyticsDestination> analytics =
        std::make_shared<RecordingAnalyticsDestination>();
    SettingsRouter router{nullptr};
    std::vector<SettingsElement> built;
    int quits = 0;
};

} // namespace

TEST(SettingsElementTest, RawValuesAreTheCaseNamesExactly) {
    EXPECT_EQ(fromRaw<SettingsElement>("referAFriend"), SettingsElement::referAFriend);
    // Matching is exact: snake case is used in the title keys but is not a raw value, and a
    // capital letter is enough to miss.
    EXPECT_EQ(fromRaw<SettingsElement>("refer_a_friend"), std::nullopt);
    EXPECT_EQ(fromRaw<SettingsElement>("Menubar"), std::nullopt);
    EXPECT_EQ(settingsTitleKey(SettingsElement::referAFriend), "settings_sidemenu_refer_a_friend_title");
    EXPECT_EQ(settingsTitleKey(SettingsElement::menubar), "settings_sidemenu_menubar_title");
    EXPECT_EQ(allCases<SettingsElement>().size(), 10u);
}

TEST_F(SettingsWindowTest, APageSentWithNoWindowIsLostAndANewWindowStartsOnTheMenuBar) {
    // Nothing listens yet, and the pipeline does not keep the element for a window opened later.
    router.settingsPipeline().send(SettingsElement::calendar);
    router.openSettingsWindow();
    EXPECT_EQ(shown(), SettingsElement::menubar);
    EXPECT_EQ(router.window()->size(), QSize(640, 640));
}

TEST_F(SettingsWindowTest, OpenThenSendShowsThePageBeforeTheSendReturns) {
    openSettingsPage(router, SettingsElement::calendar);
    // Checked without running any events in between, so the page has to change inside the send
    // itself.
    EXPECT_EQ(shown(), SettingsElement::calendar);
    auto* list = content()->sideMenu()->list();
    EXPECT_EQ(list->selectedItems(), QList<QListWidgetItem*>{list->item(SettingsElement::calendar)});
    EXPECT_EQ(list->currentItem(), list->item(SettingsElement::calendar));

    // An open window keeps its page when opened again; each send builds the page anew.
    router.openSettingsWindow();
    EXPECT_EQ(shown(), SettingsElement::calendar);
    openSettingsPage(router, SettingsElement::calendar);
    openSettingsPage(router, SettingsElement::slack);
    openSettingsPage(router, SettingsElement::feedback);
    EXPECT_EQ(shown(), SettingsElement::feedback);
    // Opening builds menubar and the first send calendar; opening again builds nothing; the three
    // later sends add calendar, slack and feedback, which makes five.
    EXPECT_EQ(built,
              (std::vector{SettingsElement::menubar, SettingsElement::calendar, SettingsElement::calendar,
                           SettingsElement::slack, SettingsElement::feedback}));

    closeWindow();
    router.openSettingsWindow();
    // The page is not remembered across windows: feedback was showing before the close.
    EXPECT_EQ(shown(), SettingsElement::menubar);
}

TEST_F(SettingsWindowTest, SideMenuClicksSelectRebuildAndLogEveryTime) {
    router.openSettingsWindow();
    auto* menu = content()->sideMenu();
    auto* list = menu->list();
    const QPoint refer = list->entryRect(list->item(SettingsElement::referAFriend)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, refer);
    // The second click hits the entry already selected and must still rebuild the page and log an
    // event.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, refer);
    EXPECT_EQ(shown(), SettingsElement::referAFriend);
    EXPECT_EQ(list->selectedItems(), QList<QListWidgetItem*>{list->item(SettingsElement::referAFriend)});
    // One build for the menu bar page at opening and one for each of the two clicks.
    EXPECT_EQ(built.size(), 3u);
    // A press let go elsewhere, or on a header, or dragged over the entries, is no tap.
    const QPoint calendar = list->entryRect(list->item(SettingsElement::calendar)).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, calendar);
    // A move carries no button of its own; the held left button goes into the buttons state, and
    // that makes it a drag.
    QMouseEvent drag(QEvent::MouseMove, refer, list->viewport()->mapToGlobal(refer), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(list->viewport(), &drag);
    EXPECT_EQ(list->currentItem(), list->item(SettingsElement::referAFriend));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, refer);
    // Row 0 is the "Kavri" header, so this click must choose nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(shown(), SettingsElement::referAFriend);
    EXPECT_EQ(built.size(), 3u);
    // Two clicks gave two events; opening the window, the drag and the header click add none.
    ASSERT_EQ(analytics->events.size(), 2u);
    for (const auto& event : analytics->events) {
        EXPECT_EQ(event.name, "sideMenuItemClicked");
        EXPECT_EQ(event.properties.value("newValue"), "referAFriend");
    }
    QTest::mouseClick(menu->quitEntry(), Qt::LeftButton);
    EXPECT_EQ(quits, 1);
}

TEST_F(SettingsWindowTest, SideMenuReadsInOrderWithOneIntegrationsHeader) {
    router.openSettingsWindow();
    QStringList texts;
    auto* list = content()->sideMenu()->list();
    for (int i = 0; i < list->count(); ++i) {
        auto* item = list->item(i);
        const auto element = list->element(item);
        // A header has no element, so its visible text stands in the list instead of a raw value.
        texts << (element ? toRaw(*element) : item->text());
        // Only the entries are taken: a header is neither chosen nor walked to.
        EXPECT_EQ(item->flags() != Qt::NoItemFlags, element.has_value()) << i;
    }
    if (content()->sideMenu()->quitEntry())
        texts << QStringLiteral("quit");
    // Twelve rows, made up of ten elements and two headers, and then the quit entry, which is not
    // part of the list and is appended separately.
    EXPECT_EQ(texts, (QStringList{"Kavri", "menubar", "notifications", "meetings", "focus", "preferences",
                                  "shortcuts", "feedback", "referAFriend", "Integrations", "calendar",
                                  "slack", "quit"}));
}
