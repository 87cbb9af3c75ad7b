// The focus page over the stored durations, with its blocker picker against the local back-end.

#include "SettingsPagesKit.h"
#include "account/AccountServiceFixture.h"
#include "account/FocusPlan.h"
#include "calendar/CalendarService.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/CheckBox.h"
#include "design/controls/CocoaSlider.h"
#include "design/controls/DropdownView.h"
#include "design/controls/NumericTextField.h"
#include "menu/focus/FocusCalendarBlockerViewModel.h"
#include "settings/FocusCalendarBlockerView.h"
#include "settings/FocusSettingsView.h"
#include "settings/FocusSettingsViewModel.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLayout>
#include <QTest>

using namespace kavri;
using namespace kavri::test;

namespace {

class FocusSettingsTest : public AccountServiceTest {
protected:
    void SetUp() override {
        AccountServiceTest::SetUp();
        pages = router.settingsPipeline().publisher().sink([this](SettingsElement e) { sent.push_back(e); });
    }
    // The view goes first because its widgets use the blocker model, and the model goes before the
    // base class takes down the services it was built on.
    void TearDown() override {
        view.reset();
        blockerModel.reset();
        AccountServiceTest::TearDown();
    }

    FocusSettingsView& page(FocusCalendarBlockerView* blocker = nullptr) {
        // The router is a member of the fixture, so the shared pointer gets a deleter that does
        // nothing. That holds because TearDown destroys the view while the router still exists. A
        // null `blocker` gives a page without the picker.
        view = std::make_unique<FocusSettingsView>(
            std::make_shared<FocusSettingsViewModel>(
                std::shared_ptr<SettingsWindowRouting>(&router, [](auto*) {}),
                std::make_shared<FocusDurationObserver>()),
            blocker, nullptr);
        view->resize(640, 700);
        view->show();
        // Lets the layout settle, since drag() works out its points from the slider's real width.
        // The returned reference lasts until the next page() call or TearDown.
        QCoreApplication::processEvents();
        return *view;
    }

    // Drags from the far end of the bar to where the knob shows `steps`, and lets go there.
    static void drag(CocoaSlider* slider, double steps, bool fromRight) {
        // The knob's centre travels the width less one knob, starting half a knob in. With a width
        // of 200, a knob of 20 and a range of 3 to 48, the value 7.6 lies at 4.6 / 45 of 180, plus
        // 10, which is x = 28.
        const qreal travel = slider->width() - slider->knobSize();
        const auto at = [&](double v) {
            const double f = (v - slider->minValue()) / (slider->maxValue() - slider->minValue());
            return QPoint(int(std::lround(f * travel + slider->knobSize() / 2)), slider->height() / 2);
        };
        const QPoint start =
            fromRight ? QPoint(slider->width() - 1, slider->height() / 2) : QPoint(0, slider->height() / 2);
        QTest::mousePress(slider, Qt::LeftButton, {}, start);
        // Built by hand to look like a move during a drag: no button caused the event, but the
        // left one is held.
        QMouseEvent move(QEvent::MouseMove, at(steps), slider->mapToGlobal(at(steps)), Qt::NoButton,
                         Qt::LeftButton, {});
        QCoreApplication::sendEvent(slider, &move);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, at(steps));
    }

    // Types `text` as the whole field's content, then leaves the field.
    static void enter(NumericTextField* field, const QString& text) {
        field->setText(text);
        // Sent straight to the field, so it works even when the window isn't active. The reason
        // matters: QLineEdit doesn't count a focus loss to a popup or another window as the end of
        // editing, but it does count Tab.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(field, &out);
    }

    // Turns each event into one string, its name followed by key=value pairs, such as
    // "setBreakDuration newValue=0 page=focusSettingsScreen". The serial number is left out, so
    // the expected strings needn't know it; an event with no other property becomes its bare name.
    QStringList events() const {
        QStringList out;
        for (const auto& e : analytics->events) {
            QStringList values;
            for (auto it = e.properties.begin(); it != e.properties.end(); ++it)
                if (it.key() != "macSerialNumber")
                    values << it.key() + "=" + it.value();
            out << (values.isEmpty() ? e.name : e.name + " " + values.join(' '));
        }
        return out;
    }

    UnusedRouter router;
    AnyCancellable pages;
    std::vector<SettingsElement> sent;
    std::unique_ptr<FocusSettingsView> view;
    std::shared_ptr<FocusCalendarBlockerViewModel> blockerModel;
};

TEST_F(FocusSettingsTest, SlidersStoreWholeStepsWhileDraggedAndLogOnRelease) {
    auto& view = page();
    // The fraction is dropped, not rounded: 7.6 becomes step 7 and stores 7 × 5 = 35 minutes,
    // where rounding would give 40.
    drag(view.focusSlider(), 7.6, true);
    EXPECT_EQ(Preferences::get(PreferenceKeys::focusFullTime), 35);
    EXPECT_EQ(view.focusField()->number(), 35) << "the field follows at once";
    EXPECT_EQ(view.focusSlider()->value(), 7.0) << "the knob snaps to whole steps";
    // A single event, although the press and the move also pass through the slider: logging waits
    // for the release.
    EXPECT_EQ(events(), QStringList{"setFocusDuration newValue=35 page=focusSettingsScreen"});

    analytics->events.clear();
    drag(view.breakSlider(), 0, false);
    // Only the slider gets to 0; typed into the field, 0 is raised to 1, as the field test shows.
    EXPECT_EQ(Preferences::get(PreferenceKeys::focusFulBreakTime), 0) << "the break slider reaches 0";
    EXPECT_EQ(view.breakField()->text(), "0");
    EXPECT_EQ(events(), QStringList{"setBreakDuration newValue=0 page=focusSettingsScreen"});

    // The slider covers 15 to 240 minutes in steps of 5.
    drag(view.focusSlider(), 3, true);
    EXPECT_EQ(Preferences::get(PreferenceKeys::focusFullTime), 15);
    drag(view.focusSlider(), 48, false);
    EXPECT_EQ(Preferences::get(PreferenceKeys::focusFullTime), 240);
}

TEST_F(FocusSettingsTest, FieldsAreHeldToTheirBoundsAndLogTheEntryAsTyped) {
    auto& view = page();
    // A typed number passes two limits. The field applies its own at once, giving
    // shownWhileTyping; leaving the field applies the stored length's bounds, giving `stored`. The
    // event carries the first number: "2000" shows 1200, logs 1200 and stores 240.
    struct Case {
        NumericTextField* field;
        const char* typed;
        qint64 shownWhileTyping;
        qint64 stored;
        const char* event; // none when nothing is stored
        const char* why;
    };
    // The order matters, since all cases share one page and its preferences. "12" is limited to
    // 15, which the "10" before it has already stored, so nothing is written or logged; moved
    // elsewhere, it would log an event.
    const std::vector<Case> cases{
        {view.focusField(), "300", 300, 240, "setFocusDuration newValue=300", "above the focus maximum"},
        {view.focusField(), "10", 10, 15, "setFocusDuration newValue=10", "below the focus minimum"},
        {view.focusField(), "12", 12, 15, nullptr, "limited onto the stored length: nothing"},
        {view.focusField(), "27", 27, 27, "setFocusDuration newValue=27", "not a whole step"},
        {view.focusField(), "2000", 1200, 240, "setFocusDuration newValue=1200",
         "the field's own limit first"},
        {view.breakField(), "0", 1, 1, "setBreakDuration newValue=1", "the field keeps at least 1"},
        {view.breakField(), "20", 20, 15, "setBreakDuration newValue=20", "above the break maximum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        analytics->events.clear();
        c.field->setText(c.typed);
        EXPECT_EQ(c.field->number(), c.shownWhileTyping);
        // Passes on the text the field has already limited, so "2000" is entered again as "1200"
        // before the focus leaves.
        enter(c.field, c.field->text());
        const auto& key =
            c.field == view.focusField() ? PreferenceKeys::focusFullTime : PreferenceKeys::focusFulBreakTime;
        EXPECT_EQ(Preferences::get(key), c.stored);
        EXPECT_EQ(c.field->number(), c.stored) << "the field shows the stored length after editing";
        EXPECT_EQ(events(),
                  c.event ? QStringList{QString(c.event) + " page=focusSettingsScreen"} : QStringList{});
    }
    // 27 minutes show as 5 steps on the slider.
    enter(view.focusField(), "27");
    EXPECT_EQ(view.focusSlider()->value(), 5.0);
    // The slider's snapping must not flow back: its 5 steps stand for 25 minutes, but the typed 27
    // has to stay.
    EXPECT_EQ(view.focusField()->number(), 27);
}

TEST_F(FocusSettingsTest, ReturnOrAClickElsewhereAppliesATypedLength) {
    auto& view = page();
    // Qt gives keyboard focus only within the active window; without this, the hasFocus() checks
    // could fail.
    QApplication::setActiveWindow(&view);
    view.focusField()->setFocus();
    ASSERT_TRUE(view.focusField()->hasFocus());
    // Selected text is replaced by the typed digits; otherwise they would be added to the number
    // already there.
    view.focusField()->selectAll();
    QTest::keyClicks(view.focusField(), "45");
    QTest::keyClick(view.focusField(), Qt::Key_Return);
    EXPECT_EQ(Preferences::get(PreferenceKeys::focusFullTime), 45);
    EXPECT_EQ(view.focusSlider()->value(), 9.0);

    // This also takes the focus from the other field. Its 45 is already stored, so leaving it logs
    // no second event.
    view.breakField()->setFocus();
    ASSERT_TRUE(view.breakField()->hasFocus());
    view.breakField()->selectAll();
    QTest::keyClicks(view.breakField(), "10");
    // A click on the page's background, away from any control.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(view.width() - 5, view.height() - 5));
    // The background click has to take the focus away, because leaving the field is what applies
    // the 10.
    EXPECT_FALSE(view.breakField()->hasFocus());
    EXPECT_EQ(Preferences::get(PreferenceKeys::focusFulBreakTime), 10);
    EXPECT_EQ(events(), (QStringList{"setFocusDuration newValue=45 page=focusSettingsScreen",
                                     "setBreakDuration newValue=10 page=focusSettingsScreen"}));
}

TEST_F(FocusSettingsTest, SwitchesResetAndTheChatWorkspaceLink) {
    // Stored before the page is built, which must start from them: 50 minutes are 10 steps.
    Preferences::set(PreferenceKeys::focusFullTime, qint64(50));
    Preferences::set(PreferenceKeys::focusFulBreakTime, qint64(10));
    auto& view = page();
    EXPECT_EQ(view.focusSlider()->value(), 10.0);

    view.breaksBox()->box()->click();
    EXPECT_FALSE(Preferences::get(PreferenceKeys::focusWithBreaks));
    EXPECT_EQ(Preferences::get(PreferenceKeys::focusFulBreakTime), 10) << "the break length stays";
    EXPECT_FALSE(view.breakRow()->isVisibleTo(&view));
    // The hidden row keeps its space, so what lies below doesn't jump when breaks are switched.
    EXPECT_TRUE(view.breakRow()->sizePolicy().retainSizeWhenHidden());
    view.notificationsBox()->box()->click();
    view.soundBox()->box()->click();
    EXPECT_FALSE(Preferences::get(PreferenceKeys::shownotifications));
    EXPECT_FALSE(Preferences::get(PreferenceKeys::playsound));
    EXPECT_EQ(events(), (QStringList{"setFocusWithBreak newValue=false page=focusSettingsScreen",
                                     "setShowFocusNotifications newValue=false page=focusSettingsScreen",
                                     "setPlaySound newValue=false page=focusSettingsScreen"}));

    // Another part of the application turns breaks on: shown here, not logged.
    analytics->events.clear();
    // The checks follow without running the event loop, so the page has to take over the change
    // during set() itself.
    Preferences::set(PreferenceKeys::focusWithBreaks, true);
    EXPECT_TRUE(view.breaksBox()->isSelected());
    EXPECT_TRUE(view.breakRow()->isVisibleTo(&view));
    EXPECT_TRUE(events().isEmpty());

    for (int round = 0; round < 2; ++round) { // at the defaults it still writes and logs
        view.resetButton()->click();
        EXPECT_EQ(Preferences::get(PreferenceKeys::focusFullTime), 25);
        EXPECT_EQ(Preferences::get(PreferenceKeys::focusFulBreakTime), 5);
        EXPECT_TRUE(Preferences::get(PreferenceKeys::focusWithBreaks));
    }
    EXPECT_EQ(view.focusSlider()->value(), 5.0);
    EXPECT_EQ(view.breakField()->number(), 5);
    // The moves of sliders and fields caused by a reset log no duration events of their own; each
    // click leaves just its bare event.
    EXPECT_EQ(events(), (QStringList{"setFocusDurationResetClicked", "setFocusDurationResetClicked"}));

    analytics->events.clear();
    view.slackButton()->click();
    EXPECT_EQ(sent, std::vector<SettingsElement>{SettingsElement::slack});
    EXPECT_EQ(events(), QStringList{"adjustSlackSettingsClicked page=focusSettingsScreen"});
}

TEST_F(FocusSettingsTest, TheBlockerPickerSavesTheChosenCalendarAndLogsPicksOnly) {
    signIn();
    blockerModel =
        std::make_shared<FocusCalendarBlockerViewModel>(FocusCalendarBlockerViewModel::Dependencies{
            userService, userService, std::make_shared<CalendarService>(service, tokens, configuration())});
    auto* blocker = new FocusCalendarBlockerView(blockerModel);
    page(blocker);
    ASSERT_TRUE(waitUntil([&] { return !blockerModel->focusCalendarDropdownSource().titles.empty(); }));
    // Fetched only after the calendars have come, because the picker is made again at that point
    // and a pointer taken earlier would be stale.
    auto* dropdown = blocker->dropdown();
    EXPECT_EQ(dropdown->boxTitle(), "Ada Lindqvist");
    const auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); };

    click(dropdown->boxRow());
    ASSERT_EQ(dropdown->listRows().size(), 3) << "two calendars and the clearing row";
    click(dropdown->listRows().at(1));
    EXPECT_EQ(dropdown->boxTitle(), "Chores");
    EXPECT_FALSE(blocker->dropdownIsShown());
    // The save goes out asynchronously, so the request is awaited. The whole body is then
    // compared, which means that no other setting may travel with it.
    ASSERT_TRUE(waitUntil([&] { return requestsTo("/me/settings").size() == 1; }));
    EXPECT_EQ(
        jsonOf(requestsTo("/me/settings")[0].body),
        (QJsonObject{{"focusEventCalendar", QJsonObject{{"kavriCalendarSubscriptionId", "cs-3d6b72"}}}}));

    click(dropdown->boxRow());
    click(dropdown->listRows().at(1)); // already chosen: logged again, nothing saved
    click(dropdown->boxRow());
    click(dropdown->listRows().at(2)); // clear: saved, not logged
    EXPECT_EQ(dropdown->boxTitle(), "No calendar");
    // Two requests in all, the first pick and the clearing. The two events come from different
    // clicks, the first pick and its repeat.
    ASSERT_TRUE(waitUntil([&] { return requestsTo("/me/settings").size() == 2; }));
    EXPECT_EQ(events(), (QStringList{"setFocusCalendar", "setFocusCalendar"}));
}

TEST_F(FocusSettingsTest, TheBlockerPickerKeepsItsPlaceInTheTabOrderWhenTheCalendarsArrive) {
    signIn();
    blockerModel =
        std::make_shared<FocusCalendarBlockerViewModel>(FocusCalendarBlockerViewModel::Dependencies{
            userService, userService, std::make_shared<CalendarService>(service, tokens, configuration())});
    auto& view = page(new FocusCalendarBlockerView(blockerModel));
    // The calendars come after the page was built: the picker is made again then.
    auto* first = blockerModel->focusCalendarDropdownSource().titles.empty()
                      ? view.findChild<DropdownView*>("blockerDropdown")
                      : nullptr;
    ASSERT_TRUE(waitUntil([&] { return !blockerModel->focusCalendarDropdownSource().titles.empty(); }));
    QCoreApplication::processEvents();
    auto* dropdown = view.findChild<FocusCalendarBlockerView*>()->dropdown();
    // The old picker may be destroyed by now, so its pointer is compared but never dereferenced.
    ASSERT_NE(dropdown, first);
    // The stops in the order Tab reaches them.
    QList<QWidget*> stops;
    // The focus chain is a ring through all widgets of the window, so the walk ends on coming back
    // to the page. It also holds widgets Tab passes over, hence the test for policy, visibility
    // and enabled state.
    for (QWidget* w = view.nextInFocusChain(); w != &view; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&view) && w->isEnabled())
            stops << w;
    const auto at = [&](QWidget* w) { return stops.indexOf(w); };
    // indexOf() gives -1 for a widget that isn't a stop, and -1 would satisfy the "comes before"
    // check further down.
    ASSERT_GE(at(dropdown), 0);
    EXPECT_EQ(at(dropdown), at(view.resetButton()) + 1) << "the picker follows the reset button";
    EXPECT_LT(at(dropdown), at(view.notificationsBox()->box()));
    EXPECT_EQ(stops.last(), view.slackButton()) << "the chat-workspace link comes last, as it lies";
}

TEST_F(FocusSettingsTest, LengthBoxesShowTheWholeNumberAndUnit) {
    auto& view = page();
    struct Case {
        NumericTextField* field;
        qint64 minutes;
    };
    // For each field a short and a long length: 25 and the maximum 240 for focus, 5 and the
    // maximum 15 for breaks.
    for (const auto& c : {Case{view.focusField(), 25}, Case{view.focusField(), 240},
                          Case{view.breakField(), 5}, Case{view.breakField(), 15}}) {
        c.field->setNumber(c.minutes);
        QWidget* box = c.field->parentWidget();
        // Applies the new sizes at once; otherwise the layout would wait for a posted event and
        // the old widths would be measured.
        box->layout()->activate();
        auto* unit = box->findChild<QLabel*>();
        ASSERT_NE(unit, nullptr);
        SCOPED_TRACE(c.field->text().toStdString());
        EXPECT_EQ(box->height(), 24);
        EXPECT_GE(box->width(), 40);
        EXPECT_GE(unit->width(), unit->sizeHint().width()) << "the unit is not clipped";
        // QRect's right() is x + width - 1, the last column inside, so the limit is the box's
        // width less one.
        EXPECT_LE(unit->geometry().right(), box->width() - 1);
        // QLineEdit keeps 2 px on either side of its text.
        EXPECT_GE(c.field->width(), c.field->fontMetrics().horizontalAdvance(c.field->text()) + 4)
            << "the number is not clipped";
        EXPECT_GE(c.field->x(), 0);
    }
}

} // namespace
