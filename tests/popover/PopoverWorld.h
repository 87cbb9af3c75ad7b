#pragma once

// The menu pop-up with the application's own registrations, signed in against the local
// back-end serving a fixture day, on the manual clock. Link opening is recorded; the mail
// client is whatever `xdg-email` the PATH names.

#include "api/ApiRegistrations.h"
#include "api/TokenStoring.h"
#include "app/AppRegistrations.h"
#include "app/StatusBarController.h"
#include "core/PreferenceKeys.h"
#include "core/routing/StatusBarControlling.h"
#include "design/drawing/HoverShortcutTooltip.h"
#include "local-backend/LocalBackend.h"
#include "menu/MenuWrapperView.h"
#include "platform/HttpSession.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/popover/PopoverWindow.h"
#include "support/AppOnLocalBackend.h"
#include "support/Await.h"
#include "support/CoreDoubles.h"
#include "support/FakeNetworkReachability.h"
#include "support/FakeTimeZoneSource.h"
#include "support/LocalBackendApi.h"
#include "support/ManualClock.h"
#include "support/MemoryKeychain.h"
#include "support/RecordingAlertPresenter.h"
#include "support/RecordingUrlOpener.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimeZone>

#include "support/TestDisplay.h"

#include <gtest/gtest.h>

namespace kavri::test {

// The content of the toast on screen, when it is a View.
template <class View> View* shownToast() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            if (auto* view = window->findChild<View*>())
                return view;
    return nullptr;
}

class PopoverWorld : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        putOffTheMenusOwnCards();
        Preferences::set(PreferenceKeys::demoEvent, false);
        Preferences::set(PreferenceKeys::timeFormat, TimeFormat::military);
        setAnalyticsClients({analytics, nullptr, nullptr, nullptr});
        ASSERT_GT(backend.start(), 0);

        registerAppOnLocalBackend(container, backend, clock, keychain, QStringLiteral("popover-key"));
        container.add<RecordingUrlOpener>([o = opener](Container&) { return o; })
            .as<UrlOpening>()
            .lifetime(Lifetime::process);
        // The test display has no tray, and the bus may have no notification server: the app says
        // so in an alert, and a real dialog coming up closes the open menu, as Qt closes pop-ups.
        container.add<RecordingAlertPresenter>([a = alerts](Container&) { return a; })
            .as<AlertPresenting>()
            .lifetime(Lifetime::process);
    }
    void TearDown() override {
        if (statusBar && statusBar->menuWrapperViewPopover())
            statusBar->menuWrapperViewPopover()->close();
        statusBar.reset();
        setAnalyticsClients({});
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
    }

    // Serves the fixture file (its "__WEB__" standing for the web site's address).
    void serve(const char* fixture) {
        QFile file(QStringLiteral(KAVRI_FIXTURES_DIR "/") + QString::fromLatin1(fixture));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << fixture;
        const QByteArray text =
            file.readAll().replace("__WEB__", QByteArray::fromStdString(backend.webBaseUrl()));
        const auto error =
            backend.calendar().loadFixture(QJsonDocument::fromJson(text).object(), clock->now());
        ASSERT_FALSE(error.has_value()) << *error;
    }

    // Today's goals on the back-end: each entry a text and whether it is done (completed
    // `minutesAgo` before the manual clock's moment).
    struct Goal {
        const char* text;
        std::optional<int> completedMinutesAgo;
    };
    void serveGoals(const QString& day, std::initializer_list<Goal> goals) {
        QJsonArray list;
        int id = 0;
        for (const auto& g : goals) {
            QJsonObject goal{{"id", QStringLiteral("goal-%1").arg(++id)},
                             {"day", day},
                             {"goal", QString::fromUtf8(g.text)},
                             {"isCompleted", g.completedMinutesAgo.has_value()}};
            if (g.completedMinutesAgo)
                goal.insert("completedAt",
                            clock->now().addSecs(-60 * *g.completedMinutesAgo).toString(Qt::ISODateWithMs));
            list.append(goal);
        }
        backend.goals().setGoals(list);
    }
    QString today() const { return clock->now().date().toString(Qt::ISODate); }

    // Signs in as the back-end's user and waits for the day.
    void signIn() {
        signInOnLocalBackend(container, backend);
        const auto fetched = await(container.resolve<UserProfileManagement>()->fetchProfile("a test"));
        ASSERT_EQ(fetched.values.size(), 1u);
        statusBar = container.resolve<StatusBarControlling>();
        ASSERT_TRUE(waitUntil([&] { return !backend.requests().forPath("/calendars/events").empty(); }));
        const auto day = container.resolve<EventsRepresentationObserving>();
        ASSERT_TRUE(waitUntil([&] { return !day->todayEventsSubject().value().empty(); }));
    }

    // The menu prepares itself a moment after start and asks for what it shows; a test that then
    // moves the clock on by minutes lets those answers come first (the clock would take the
    // requests past their time limit).
    void letTheMenuPrepare() {
        clock->advance(StatusBarController::menuPreparationDelay);
        const auto http = container.resolve<HttpSession>();
        ASSERT_TRUE(waitUntil([&] { return http->requestsInFlight() == 0; }));
    }

    // Opens the menu as the user does (with the hot key: it takes the keys typed next) and waits
    // for it to draw.
    MenuWrapperView* open() {
        if (statusBar->isMenuShown())
            statusBar->menuWrapperViewPopover()->close();
        statusBar->toggleMenu();
        auto* root = qobject_cast<MenuWrapperView*>(statusBar->menuWrapperViewPopover()->content());
        EXPECT_TRUE(root);
        EXPECT_TRUE(waitUntil([&] { return root && root->isVisible(); }));
        waitUntil([] { return false; }, std::chrono::milliseconds(50));
        return root;
    }
    void close() { statusBar->menuWrapperViewPopover()->close(); }
    QWidget* menuWindow() const { return statusBar->menuWrapperViewPopover()->window(); }

    // A key as the user types it: through the X server on the test display, else to the window.
    void pressKey(const char* key) {
        if (onTestDisplay() && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(key)});
            waitUntil([] { return false; }, std::chrono::milliseconds(100));
        } else {
            QTest::keyClick(menuWindow(), key[0]);
        }
    }
    // Text as the user types it: through the X server on the test display.
    bool realKeys() const {
        return onTestDisplay() && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
    }
    void type(const QString& text) {
        if (realKeys()) {
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                          QStringLiteral("20"), text});
            waitUntil([] { return false; }, std::chrono::milliseconds(150));
        } else {
            QTest::keyClicks(QApplication::focusWidget(), text);
        }
    }
    bool isOpen() const { return statusBar->isMenuShown(); }

    // Moves the pointer onto `control` (as far as the control can tell) and returns the texts of
    // the hover card that shows.
    static QStringList hoverCardTexts(QWidget* control) {
        QEnterEvent enter(QPointF(2, 2), control->mapTo(control->window(), QPointF(2, 2)),
                          control->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(control, &enter);
        QStringList texts;
        auto* card = control->findChild<HoverShortcutTooltip*>();
        if (!card || !card->show() || !card->bubble())
            return texts;
        for (auto* label : card->bubble()->findChildren<QLabel*>())
            texts << label->text();
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(control, &leave);
        return texts;
    }

    std::vector<QString> analyticsNames() const {
        std::vector<QString> names;
        for (const auto& e : analytics->events)
            names.push_back(e.name);
        return names;
    }
    bool logged(const QString& name) const {
        const auto names = analyticsNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    backend::LocalBackend backend;
    std::shared_ptr<ManualClock> clock =
        std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 5), QTimeZone::utc()));
    std::shared_ptr<MemoryKeychain> keychain = std::make_shared<MemoryKeychain>();
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    std::shared_ptr<RecordingAlertPresenter> alerts = std::make_shared<RecordingAlertPresenter>();
    std::shared_ptr<RecordingAnalyticsDestination> analytics =
        std::make_shared<RecordingAnalyticsDestination>();
    Container container;
    std::shared_ptr<StatusBarControlling> statusBar;
};

} // namespace kavri::test
