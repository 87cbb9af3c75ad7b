#include "app/Application.h"

#include "app/AppDelegate.h"
#include "app/AppRegistrations.h"
#include "app/ProcessSetup.h"
#include "app/QuitSequence.h"
#include "app/StatusBarController.h"
#include "calendar/push/PollingPushTransport.h"
#include "design/Appearance.h"
#include "design/drawing/VectorImage.h"
#include "design/tokens/Typography.h"
#include "platform/BuildConfig.h"
#include "platform/dnd/DoNotDisturbSwitching.h"
#include "platform/session/InstanceRequest.h"
#include "platform/session/SingleInstance.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QTimer>

#include <chrono>
#include <optional>

namespace kavri {

namespace {

// An XEmbed tray's icon is mapped, and a StatusNotifier host reads the icon, only once this
// thread answers them: while it builds the launch's windows the item would stay unseen. Qt's GLib
// dispatcher serves sockets in this loop all the same: what another start hands over meanwhile
// waits in the single instance until the launch takes it.
void waitUntilShownByDesktop(const StatusItem& item, std::chrono::milliseconds limit) {
    if (item.isShownByDesktop())
        return;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (item.isShownByDesktop())
            loop.quit();
    });
    check.start(std::chrono::milliseconds(5));
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeSocketNotifiers);
}

} // namespace

int runApplication(int argc, char** argv) {
    ProcessSetup setup(argc, argv);
    QApplication app(setup.argc(), setup.argv());
    setup.applicationMade();
    QApplication::setApplicationName("kavri");
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(vectorIcon(QStringLiteral("kavri")));

    Container::setSharedRoutine(registerAppServices);
    Container& container = Container::shared();

    // One instance per user: a later start hands its link (or its wish to be shown) to the
    // running one and leaves before opening any window.
    const QStringList arguments = QApplication::arguments().mid(1);
    auto instance = container.resolve<SingleInstance>();
    std::optional<InstanceRole> role;
    instance->start(arguments, [&role](InstanceRole chosen) { role = chosen; });
    while (!role)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (*role == InstanceRole::handedOver)
        return 0;
    // A running instance that answers late still opens the link it was handed; a second
    // instance here would exchange the same sign-in link again and report its refusal.
    if (*role == InstanceRole::notAnswered) {
        qWarning("Kavri is already running but did not answer; try again in a moment");
        return 1;
    }

    // Windows follow the chosen appearance from their first paint.
    container.resolve<Appearance>();
    // The tray item is there from the start, whatever the launch opens, and for the whole run.
    const auto statusBar = container.resolve<StatusBarController>();
    // Its window and its request to dock reach the display server now, and the desktop shows it
    // before the launch's own windows are built.
    QGuiApplication::sync();
    waitUntilShownByDesktop(*statusBar->statusItem(), std::chrono::milliseconds(250));
    useWorkSansAsDefaultFont();

    // Stands in for push messages: keeps the day fresh while someone is signed in.
    const auto push = container.resolve<PollingPushTransport>();

    AppDelegate delegate(container);
    delegate.applicationDidFinishLaunching();
    // What later starts handed over while this one started is taken here, first.
    auto urls =
        instance->urlOpenedPublisher().sink([&delegate](const QUrl& url) { delegate.openURLs({url}); });
    auto again = instance->launchedAgainPublisher().sink([&delegate, &statusBar](const LaunchedAgain&) {
        delegate.applicationDidBecomeActive();
        statusBar->checkStatusItemVisible();
    });
    // A link this process was started with is opened like one handed over later.
    if (const auto url = InstanceRequest::fromArguments(arguments, QString::fromUtf8(build::urlScheme)).url)
        delegate.openURLs({*url});
    // A signal (the desktop session's end, a service manager) leaves the loop; the running focus
    // session is not ended by it, as with any quit that is not the user's. No window may keep
    // the process: a process that stayed took the next start's arguments, and that start left.
    quitOnTerminationSignals(leaveEventLoops);
    const int status = app.exec();
    // However the loop ended, the desktop is left as we found it.
    if (const auto doNotDisturb = resolveIfRegistered<DoNotDisturbSwitching>(container))
        undoDoNotDisturbBeforeLeaving(*doNotDisturb);
    return status;
}

} // namespace kavri
