#include "core/KeyboardShortcutObserver.h"
#include "platform/Preferences.h"
#include "platform/hotkeys/HotKeyService.h"
#include "platform/hotkeys/HotKeySystem.h"
#include "platform/popover/PopoverWindow.h"
#include "platform/x11/X11Display.h"
#include "support/ProcessRunner.h"
#include "support/QtPrinters.h"
#include "support/TestDisplay.h"

#include <QGuiApplication>
#include <QTest>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

using namespace kavri;

namespace {

bool xdotool(const QStringList& arguments) {
    return test::runProcess("xdotool", arguments) == 0;
}

// The modifier and lock state of the keyboard as the server sees it.
std::uint16_t keyboardState() {
    const auto x11 = x11Root();
    auto* reply =
        xcb_query_pointer_reply(x11->connection, xcb_query_pointer(x11->connection, x11->root), nullptr);
    const std::uint16_t mask = reply ? reply->mask : 0;
    std::free(reply);
    return mask;
}

// Another application on the same display, with its own connection.
class OtherClient {
public:
    OtherClient()
        : connection_(xcb_connect(nullptr, nullptr)) {}
    ~OtherClient() { xcb_disconnect(connection_); }

    // The X error code of grabbing Super+Alt+B (the default) on the root window; 0 when it succeeded.
    int grabSuperAltB() {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, XK_b);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        auto cookie = xcb_grab_key_checked(connection_, 0, root, XCB_MOD_MASK_1 | XCB_MOD_MASK_4, codes[0],
                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        std::free(codes);
        xcb_key_symbols_free(symbols);
        xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
        const int code = error ? error->error_code : 0;
        std::free(error);
        return code;
    }

private:
    xcb_connection_t* connection_;
};

class HotKeysOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_TEST_DISPLAY();
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        service_ = std::make_shared<HotKeyService>(makeSystemKeyGrabber());
        names_ = std::make_shared<ShortcutNames>(service_);
        observer_ = std::make_unique<KeyboardShortcutObserver>(
            service_, names_, [](const QString&, const AnalyticsProperties&) {});
        keyUps_ = observer_->keyUpStream().sink([this](const HotKeyName& name) { received_ << name.text; });
    }

    bool receive(qsizetype count) {
        return QTest::qWaitFor([&] { return received_.size() >= count; }, 5000);
    }

    std::shared_ptr<HotKeyService> service_;
    std::shared_ptr<ShortcutNames> names_;
    std::unique_ptr<KeyboardShortcutObserver> observer_;
    AnyCancellable keyUps_;
    QStringList received_;
};

TEST_F(HotKeysOnX11, EachPressArrivesOnceAsTheKeyUpOfItsName) {
    observer_->startObserving();
    ASSERT_EQ(service_->status(names_->openMenuShortcut()), HotKeyStatus::registered);
    ASSERT_TRUE(xdotool({"key", "super+alt+b"}));
    ASSERT_TRUE(xdotool({"key", "b"}));
    ASSERT_TRUE(xdotool({"key", "super+alt+j"}));
    ASSERT_TRUE(receive(2));
    // Events arrive in order: had Super+Alt+B been reported twice, the second would precede Alt+J.
    EXPECT_EQ(received_, (QStringList{"openMenuShortcut", "joinEventShortcut"}));
}

// A key the user cleared does nothing after a restart: a new service, names and observer over
// the same preferences, started as the application starts them.
TEST_F(HotKeysOnX11, AClearedHotKeyStaysClearedAfterARestart) {
    observer_->startObserving();
    ASSERT_EQ(service_->status(names_->joinEventShortcut()), HotKeyStatus::registered);
    service_->setShortcut(names_->joinEventShortcut(), std::nullopt);
    keyUps_.cancel();
    observer_.reset();
    names_.reset();
    service_.reset();

    service_ = std::make_shared<HotKeyService>(makeSystemKeyGrabber());
    names_ = std::make_shared<ShortcutNames>(service_);
    observer_ = std::make_unique<KeyboardShortcutObserver>(service_, names_,
                                                           [](const QString&, const AnalyticsProperties&) {});
    keyUps_ = observer_->keyUpStream().sink([this](const HotKeyName& name) { received_ << name.text; });
    observer_->startObserving();
    EXPECT_EQ(service_->status(names_->joinEventShortcut()), HotKeyStatus::unset);
    ASSERT_TRUE(xdotool({"key", "super+alt+j"}));
    ASSERT_TRUE(xdotool({"key", "super+alt+b"}));
    ASSERT_TRUE(receive(1));
    // In order: a Super+Alt+J that arrived would come first.
    EXPECT_EQ(received_, QStringList{"openMenuShortcut"});
}

TEST_F(HotKeysOnX11, LocksDoNotDisableTheHotKeys) {
    observer_->startObserving();
    const struct {
        const char* key;
        std::uint16_t mask;
    } locks[] = {{"Num_Lock", XCB_MOD_MASK_2}, {"Caps_Lock", XCB_MOD_MASK_LOCK}};
    for (const auto& lock : locks) {
        received_.clear();
        ASSERT_TRUE(xdotool({"key", lock.key}));
        EXPECT_TRUE(keyboardState() & lock.mask) << lock.key;
        ASSERT_TRUE(xdotool({"key", "super+alt+b"}));
        EXPECT_TRUE(receive(1)) << lock.key;
        ASSERT_TRUE(xdotool({"key", lock.key}));
        EXPECT_FALSE(keyboardState() & lock.mask) << lock.key;
    }
}

TEST_F(HotKeysOnX11, ACombinationHeldByAnotherApplicationIsReportedTaken) {
    {
        OtherClient other;
        ASSERT_EQ(other.grabSuperAltB(), 0);
        observer_->startObserving();
        EXPECT_EQ(service_->status(names_->openMenuShortcut()), HotKeyStatus::taken);
        EXPECT_EQ(service_->status(names_->joinEventShortcut()), HotKeyStatus::registered);
    }
    // Once the other application is gone, storing the combination again registers it, and now
    // the other one is refused.
    // The server drops a closed connection's grabs in its own time, so try until it has.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            service_->setShortcut(names_->openMenuShortcut(), ShortcutNames::openMenuDefault());
            return service_->status(names_->openMenuShortcut()) == HotKeyStatus::registered;
        },
        5000));
    OtherClient late;
    EXPECT_EQ(late.grabSuperAltB(), 10);
}

TEST_F(HotKeysOnX11, TheOpenMenuHotKeyArrivesWhileThePopoverHoldsTheKeyboard) {
    observer_->startObserving();
    PopoverWindow popover;
    popover.show(QRect(640, 5, 1, 1));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.window()));
    ASSERT_TRUE(xdotool({"key", "super+alt+b"}));
    ASSERT_TRUE(receive(1));
    EXPECT_EQ(received_, QStringList{"openMenuShortcut"});
}

// Quitting releases the grabs while the display connection is still open: the services that own
// grabbers outlive the application object, whose connection is closed by then.
TEST_F(HotKeysOnX11, QuittingReleasesTheGrabsWhileTheDisplayIsOpen) {
    observer_->startObserving();
    ASSERT_EQ(service_->status(names_->openMenuShortcut()), HotKeyStatus::registered);
    ASSERT_EQ(OtherClient().grabSuperAltB(), 10);

    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    OtherClient other;
    EXPECT_EQ(other.grabSuperAltB(), 0);
    observer_.reset();
    service_.reset(); // releases nothing twice, on no connection
}

// The choice at start: on an X display the grabs serve X11 sessions, and Wayland sessions whose
// portal offers no global shortcuts (here, none at all) when Kavri runs under XWayland.
TEST(HotKeyChoiceOnX11, TheX11GrabsServeWhereThePortalDoesNot) {
    SKIP_WITHOUT_TEST_DISPLAY();
    static QStringList logged;
    const auto previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            if (text.startsWith("Global hot keys"))
                logged << text;
        });
    const QByteArray sessionType = qgetenv("XDG_SESSION_TYPE");
    const QByteArray waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    for (const char* type : {"x11", "wayland"}) {
        logged.clear();
        qputenv("XDG_SESSION_TYPE", type);
        Preferences::setStore(std::make_shared<MemoryPreferenceStore>());
        auto service = makeSystemHotKeyService([](const QString& name) { return name; });
        const auto name = service->createName("openMenuShortcut", ShortcutNames::openMenuDefault());
        service->enable({name});
        EXPECT_EQ(service->status(name), HotKeyStatus::registered) << type;
        EXPECT_TRUE(service->recordsCombinations());
        ASSERT_EQ(logged.size(), 1) << type;
        EXPECT_TRUE(logged[0].startsWith("Global hot keys: X11 key grabs")) << logged[0].toStdString();
        EXPECT_EQ(logged[0].contains("XWayland"), QByteArray(type) == "wayland") << logged[0].toStdString();
    }
    qputenv("XDG_SESSION_TYPE", sessionType);
    if (!waylandDisplay.isEmpty())
        qputenv("WAYLAND_DISPLAY", waylandDisplay);
    qInstallMessageHandler(previous);
}

} // namespace
