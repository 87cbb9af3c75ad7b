// The menu from the keyboard: Tab reaches every control a click can press, once each and in
// reading order, and Return presses the one it reached as the click does.

#include "PopoverWorld.h"

#include "core/MailComposing.h"
#include "design/buttons/StyledButton.h"
#include "design/controls/FocusRing.h"
#include "menu/day/action/MenuActionView.h"
#include "menu/day/detail/EventDetailView.h"
#include "menu/day/list/DayView.h"
#include "menu/day/list/EventView.h"
#include "platform/popover/PopupKeyboard.h"
#include "support/QtPrinters.h"
#include "support/RecordingMailComposer.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollBar>

using namespace kavri;
using namespace kavri::test;
using namespace std::chrono_literals;

namespace {

class TabStops : public PopoverWorld {
protected:
    void SetUp() override {
        PopoverWorld::SetUp();
        container.add<RecordingMailComposer>([m = mail](Container&) { return m; })
            .as<MailComposing>()
            .lifetime(Lifetime::process);
    }
    // Opens the menu on the fixture day with two goals.
    MenuWrapperView* openDay() {
        serve("popover-day.json");
        serveGoals(today(), {{"Draft the plan", {}}, {"Call Bo", {}}});
        signIn();
        MenuWrapperView* root = open();
        EXPECT_TRUE(waitUntil([&] { return root->actionCard()->bar() != nullptr; }));
        return root;
    }
    // A key as the window system delivers it: to the control holding the focus, else the window.
    void key(Qt::Key k) { QTest::keyClick(menuWindow()->windowHandle(), k); }
    QWidget* focused() const { return QApplication::focusWidget(); }
    // Tabs until `control` holds the focus; false when it is never reached.
    bool tabTo(const QWidget* control) {
        for (int tabs = 0; tabs < 60 && focused() != control; ++tabs)
            key(Qt::Key_Tab);
        return focused() == control;
    }
    EventView* row(MenuWrapperView* root, const QString& title) {
        for (auto* r : root->dayView()->eventRows())
            if (r->event()->title() == title)
                return r;
        return nullptr;
    }

    // Whether the detail card beside the day shows the event titled `title`.
    static bool detailShows(MenuWrapperView* root, const QString& title) {
        ChildPopover* detail = root->dayView()->detailPopover();
        auto* card =
            detail && detail->isVisible() ? qobject_cast<EventDetailView*>(detail->content()) : nullptr;
        return card && card->event()->title() == title;
    }

    std::shared_ptr<RecordingMailComposer> mail = std::make_shared<RecordingMailComposer>();
};

// How a stop reads in the table: a day's row by its title, a control by its name, else by the
// name of the view it belongs to.
QString named(const QWidget* w) {
    if (!w)
        return QStringLiteral("(nothing)");
    if (auto* event = qobject_cast<const EventView*>(w))
        return QStringLiteral("row ") + event->event()->title();
    if (!w->objectName().isEmpty())
        return w->objectName();
    const QString kind = QString::fromLatin1(w->metaObject()->className()).section("::", -1);
    return w->parentWidget() ? w->parentWidget()->objectName() + " " + kind : kind;
}

// What a click presses (a goal's name opens its editing), or a field that takes the text typed.
bool pressable(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           w->objectName() == QLatin1String("goalName");
}

} // namespace

// The fixture day's menu as it reads.
const QStringList readingOrder = {"joinButton", "lateButton",
                                  // the goals: check box, then the name that a press edits
                                  "GoalView StyledButton", "goalName", "GoalView StyledButton", "goalName",
                                  "addNewGoalButton",
                                  // today
                                  "refreshButton", "adhocButton", "row Morning stand-up", "row Design review",
                                  "row Product sync", "row Budget review", "row Q2 planning",
                                  "row Write the quarterly report", "ReflectYourDayView StyledButton",
                                  // tomorrow
                                  "row Team retrospective", "row Dentist",
                                  // the footer
                                  "settingsButton", "referAFriendButton", "statsButton", "startFocusButton"};

TEST_F(TabStops, TabVisitsEveryPressableControlOnceInReadingOrder) {
    MenuWrapperView* root = openDay();
    QStringList visited;
    QList<QWidget*> stops;
    for (int tabs = 0; tabs < 60; ++tabs) {
        key(Qt::Key_Tab);
        if (!stops.isEmpty() && focused() == stops.front())
            break;
        stops << focused();
        visited << named(focused());
    }
    EXPECT_EQ(visited, readingOrder) << visited.join(", ").toStdString();
    for (QWidget* stop : stops)
        EXPECT_TRUE(stop && pressable(stop)) << "a stop nothing presses: " << named(stop).toStdString();
    // Every control on show that a click presses is among them.
    for (auto* button : root->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->isEnabled()) {
            EXPECT_TRUE(stops.contains(button)) << "never reached: " << named(button).toStdString();
        }
    }
}

// Return, keypad Enter or Space on the control Tab reached presses it as a click does.
TEST_F(TabStops, TheKeysPressTheControlTabReached) {
    const struct {
        const char* control;
        Qt::Key key;
        std::function<QWidget*(MenuWrapperView*)> find;
        std::function<bool(MenuWrapperView*)> pressed;
    } cases[] = {
        {"a day's row opens its detail card", Qt::Key_Return,
         [this](MenuWrapperView* root) { return row(root, "Q2 planning"); },
         [](MenuWrapperView* root) { return detailShows(root, "Q2 planning"); }},
        {"a day's row with the keypad's Enter", Qt::Key_Enter,
         [this](MenuWrapperView* root) { return row(root, "Budget review"); },
         [](MenuWrapperView* root) { return detailShows(root, "Budget review"); }},
        {"a day's row with Space", Qt::Key_Space,
         [this](MenuWrapperView* root) { return row(root, "Design review"); },
         [](MenuWrapperView* root) { return detailShows(root, "Design review"); }},
        {"Late writes to the attendees", Qt::Key_Return,
         [](MenuWrapperView* root) { return root->actionCard()->bar()->lateButton(); },
         [this](MenuWrapperView*) {
             return mail->mails.size() == 1 && mail->mails[0].subject.endsWith("Product sync");
         }},
        {"Join joins", Qt::Key_Return,
         [](MenuWrapperView* root) { return root->actionCard()->bar()->joinButton(); },
         [this](MenuWrapperView*) {
             return opener->opened.size() == 1 && opener->opened[0].host() == "meet.google.com";
         }},
        {"a goal's name opens it for editing, its field taking the keys", Qt::Key_Return,
         [](MenuWrapperView* root) { return root->findChild<QWidget*>(QStringLiteral("goalName")); },
         [](MenuWrapperView*) {
             auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
             return field && field->isVisible() && field->text() == "Draft the plan";
         }},
    };
    openDay();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        MenuWrapperView* root = open();
        QWidget* control = c.find(root);
        ASSERT_TRUE(control);
        ASSERT_TRUE(tabTo(control)) << "never reached";
        key(c.key);
        EXPECT_TRUE(waitUntil([&] { return c.pressed(root); }));
    }
}

// Once the day list has scrolled (after a while of use), its rows above and below the part in
// view lay above the header or below the footer: Tab skipped the action card, the goals and the
// header after one round, and went to rows out of sight. With the list scrolled to its end, two
// rounds visit every control once each in reading order, each in view with its ring.
TEST_F(TabStops, TwoRoundsWithTheListScrolledToItsEndKeepTheOrderAndShowEachStop) {
    MenuWrapperView* root = openDay();
    QScrollBar* scroll = root->dayView()->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    ASSERT_GT(scroll->value(), 0) << "the day list scrolls";
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        QStringList visited;
        for (qsizetype stop = 0; stop < readingOrder.size(); ++stop) {
            key(Qt::Key_Tab);
            QWidget* control = focused();
            visited << named(control);
            ASSERT_TRUE(control);
            EXPECT_TRUE(FocusRing::isShownAround(control)) << "no ring: " << named(control).toStdString();
            EXPECT_TRUE(PopupKeyboard::showsKeyboardFocus(control))
                << "out of sight: " << named(control).toStdString();
            EXPECT_EQ(control->visibleRegion().boundingRect(), control->rect())
                << "partly out of view: " << named(control).toStdString();
            // A row's ring may run past the list's sides, never past its top or bottom.
            const auto* ring = menuWindow()->findChild<FocusRing*>();
            ASSERT_TRUE(ring);
            EXPECT_EQ(ring->visibleRegion().boundingRect().height(), ring->height())
                << "ring cut: " << named(control).toStdString();
            if (const QString directory = qEnvironmentVariable("KAVRI_SCREENSHOT_DIR");
                !directory.isEmpty() && round == 1) {
                const QString file = QStringLiteral("%1/menu-tab-%2.png").arg(directory).arg(stop + 1);
                EXPECT_TRUE(menuWindow()->grab().save(file));
            }
        }
        EXPECT_EQ(visited.join(", ").toStdString(), readingOrder.join(", ").toStdString());
    }
}

// The action card built again while the menu shows (the next meeting's turn came) joined Qt's chain
// at its end, just before the window: the hot key's next opening took its first Tab to the footer's
// gear, and Shift+Tab to the last row. They go to Join and to "Start focus" whatever the chain.
TEST_F(TabStops, TheFirstTabGoesToJoinAfterTheCardWasBuiltAgain) {
    MenuWrapperView* root = openDay();
    // The next meeting's card gives way to the one after it while the menu shows.
    const QPointer<QWidget> first = root->actionCard()->bar();
    for (int minutes = 0; minutes < 6 * 60 && root->actionCard()->bar() == first; minutes += 10) {
        clock->advance(10min);
        waitUntil([] { return false; }, 20ms);
    }
    ASSERT_TRUE(waitUntil([&] { return root->actionCard()->bar() && root->actionCard()->bar() != first; }));
    close();
    root = open();
    key(Qt::Key_Tab);
    EXPECT_EQ(named(focused()).toStdString(), "joinButton");
    EXPECT_TRUE(FocusRing::isShownAround(focused()));
    close();
    open();
    key(Qt::Key_Backtab);
    EXPECT_EQ(named(focused()).toStdString(), "startFocusButton");
    key(Qt::Key_Tab);
    EXPECT_EQ(named(focused()).toStdString(), "joinButton");
}
