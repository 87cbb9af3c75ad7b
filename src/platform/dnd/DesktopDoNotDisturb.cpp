#include "platform/dnd/DesktopDoNotDisturb.h"

#include "platform/dnd/DBusCall.h"
#include "platform/dnd/DunstDndBackend.h"
#include "platform/dnd/GnomeDndBackend.h"
#include "platform/dnd/KdeDndBackend.h"
#include "platform/dnd/MakoDndBackend.h"
#include "platform/dnd/XfceDndBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace kavri {

using dnd::DndBackend;

struct DesktopDoNotDisturb::State : std::enable_shared_from_this<DesktopDoNotDisturb::State> {
    Options options;
    // This desktop session's switch, once found; kept until a switch through it fails or the
    // user asks to look again.
    std::shared_ptr<DndBackend> backend;
    bool stale = false;
    // The switch that silenced the desktop for us: it alone undoes it, whatever a later
    // detection finds.
    std::shared_ptr<DndBackend> holder;
    // A switch of another road left by an earlier process, to undo before anything else.
    std::shared_ptr<DndBackend> leftover;
    bool detecting = false;
    // The last detection found nothing, and would not start a notification server to ask it.
    bool missedWithoutStarting = false;
    std::vector<std::function<void(bool)>> waiters;
    bool busy = false;
    std::optional<bool> desired;
    // Asked to leave a leftover switch as it is until the next request.
    bool keeping = false;
    std::vector<std::function<void()>> idleWaiters;

    std::shared_ptr<DndBackend> make(const QString& name) const {
        if (name == QLatin1String("gnome"))
            return std::make_shared<dnd::GnomeDndBackend>(options.gsettingsProgram);
        if (name == QLatin1String("kde"))
            return std::make_shared<dnd::KdeDndBackend>(options.bus);
        if (name == QLatin1String("xfce"))
            return std::make_shared<dnd::XfceDndBackend>(options.bus);
        if (name == QLatin1String("dunst"))
            return std::make_shared<dnd::DunstDndBackend>(options.dunstctlProgram);
        if (name == QLatin1String("mako"))
            return std::make_shared<dnd::MakoDndBackend>(options.makoctlProgram);
        return nullptr;
    }

    static QString fromDesktopNames(const QString& names) {
        for (const QString& name : names.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            const QString lower = name.trimmed().toLower();
            if (lower == QLatin1String("gnome") || lower == QLatin1String("unity"))
                return QStringLiteral("gnome");
            if (lower == QLatin1String("kde"))
                return QStringLiteral("kde");
            if (lower == QLatin1String("xfce"))
                return QStringLiteral("xfce");
        }
        return QString();
    }

    static QString fromServerName(const QString& server) {
        if (server == QLatin1String("gnome-shell"))
            return QStringLiteral("gnome");
        if (server == QLatin1String("Plasma") || server == QLatin1String("KDE"))
            return QStringLiteral("kde");
        if (server == QLatin1String("Xfce Notify Daemon"))
            return QStringLiteral("xfce");
        if (server == QLatin1String("dunst"))
            return QStringLiteral("dunst");
        if (server == QLatin1String("mako"))
            return QStringLiteral("mako");
        return QString();
    }

    bool known() const { return backend && !stale; }

    // The server that shows the notifications decides: an Xfce or GNOME session whose
    // notifications are drawn by dunst or mako is silenced by pausing those. The desktop's name
    // decides when the server answers nothing we can switch. Only a switch asked for may start a
    // notification server, as a notification would: looking at start must not start a daemon the
    // desktop did not, which would take the name from the desktop's own server for the session.
    void startDetection(bool startServer) {
        detecting = true;
        const std::weak_ptr<State> weak = weak_from_this();
        auto message = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetServerInformation"));
        message.setAutoStartService(startServer);
        dnd::callAsync(options.bus, message, [weak, startServer](const QDBusMessage& reply) {
            const auto self = weak.lock();
            if (!self)
                return;
            const QString server = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                                       ? reply.arguments().first().toString()
                                       : QString();
            const QString byServer = fromServerName(server);
            self->missedWithoutStarting = false;
            self->probe(byServer, [weak, byServer, startServer](bool found) {
                if (const auto again = weak.lock(); again && !found) {
                    again->missedWithoutStarting = !startServer;
                    again->askDesktopName(byServer);
                }
            });
        });
    }

    // `tried` is the switch the server's name led to, which failed its probe.
    void askDesktopName(const QString& tried) {
        const QString named = fromDesktopNames(options.currentDesktop);
        if (named == tried) {
            finishDetection(nullptr);
            return;
        }
        const std::weak_ptr<State> weak = weak_from_this();
        probe(named, [weak](bool found) {
            if (const auto self = weak.lock(); self && !found)
                self->finishDetection(nullptr);
        });
    }

    // Finishes the detection when the probe confirms `name`; `next` hears whether it did.
    void probe(const QString& name, std::function<void(bool)> next) {
        auto candidate = make(name);
        if (!candidate) {
            next(false);
            return;
        }
        const std::weak_ptr<State> weak = weak_from_this();
        candidate->probe([weak, candidate, next](bool present) {
            const auto self = weak.lock();
            if (!self)
                return;
            if (present)
                self->finishDetection(candidate);
            next(present);
        });
    }

    void finishDetection(std::shared_ptr<DndBackend> found) {
        // The same desktop keeps its back-end object (a held cookie lives there).
        if (!(found && backend && found->name() == backend->name()))
            backend = std::move(found);
        stale = false;
        detecting = false;
        adoptLeftover();
        auto pending = std::move(waiters);
        waiters.clear();
        for (auto& done : pending)
            if (done)
                done(backend != nullptr);
        pump();
    }

    // A marker left by a process that ended while it held the switch. A request already made
    // decides what becomes of it; else it is undone, unless asked to keep it until one comes. A
    // marker of another road (the notifications are shown by another server now, or this is
    // another desktop's session) is undone through that road.
    void adoptLeftover() {
        if (holder || leftover || options.markerPath.isEmpty())
            return;
        QFile marker(options.markerPath);
        if (!marker.open(QIODevice::ReadOnly))
            return;
        const QString name = QString::fromUtf8(marker.readAll()).trimmed();
        if (backend && backend->outlivesProcess() && name == backend->name()) {
            holder = backend;
            if (!desired && !keeping)
                desired = false;
            return;
        }
        if (auto other = make(name); other && other->outlivesProcess())
            leftover = std::move(other);
    }

    void undoLeftover() {
        busy = true;
        const auto other = std::move(leftover);
        leftover.reset();
        const std::weak_ptr<State> weak = weak_from_this();
        other->switchOff([weak, other](dnd::SwitchResult result) {
            const auto self = weak.lock();
            if (!self)
                return;
            if (result == dnd::SwitchResult::failed)
                qWarning("do-not-disturb: undoing the switch of %s left by an earlier run failed",
                         qPrintable(other->name()));
            else if (!self->holder)
                self->writeMarker(nullptr);
            self->busy = false;
            self->pump();
        });
    }

    void writeMarker(const std::shared_ptr<DndBackend>& owner) {
        if (options.markerPath.isEmpty())
            return;
        if (!owner) {
            QFile::remove(options.markerPath);
            return;
        }
        if (!owner->outlivesProcess())
            return;
        QDir().mkpath(QFileInfo(options.markerPath).absolutePath());
        QFile marker(options.markerPath);
        if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
            marker.write(owner->name().toUtf8());
    }

    // A switch that failed sends the next request through a fresh detection.
    void failed(const char* what) {
        qWarning("do-not-disturb: switching %s on %s failed", what,
                 holder ? qPrintable(holder->name()) : qPrintable(backend ? backend->name() : QString()));
        stale = true;
    }

    void pump() {
        if (!busy && leftover) {
            undoLeftover();
            return;
        }
        if (busy || !desired) {
            settle();
            return;
        }
        const bool want = *desired;
        if (want && !holder && (detecting || !known())) {
            if (!detecting && !backend && !missedWithoutStarting)
                desired.reset();
            else if (!detecting)
                startDetection(true);
            settle();
            return;
        }
        desired.reset();
        // Holding the switch is no proof the desktop is silent: the user may have switched it
        // off by hand since, or the notification server restarted (a holder taken over from an
        // earlier run's marker). The holder is asked to switch on all the same; it reads the
        // desktop's switch and sets it again when it is off.
        const bool reassert = want && holder;
        if (!want && !holder) {
            settle();
            return;
        }
        busy = true;
        const std::weak_ptr<State> weak = weak_from_this();
        if (reassert) {
            holder->switchOn([weak](dnd::SwitchResult result) {
                const auto self = weak.lock();
                if (!self)
                    return;
                // Ours either way: the marker says so, and it stays until we undo it.
                if (result == dnd::SwitchResult::failed)
                    self->failed("on");
                self->busy = false;
                self->pump();
            });
        } else if (want) {
            holder = backend;
            // Recorded before the switch, so a crash in between still leaves the marker.
            writeMarker(holder);
            holder->switchOn([weak](dnd::SwitchResult result) {
                const auto self = weak.lock();
                if (!self)
                    return;
                if (result != dnd::SwitchResult::switched) {
                    if (result == dnd::SwitchResult::failed)
                        self->failed("on");
                    self->holder.reset();
                    self->writeMarker(nullptr);
                }
                self->busy = false;
                self->pump();
            });
        } else {
            holder->switchOff([weak](dnd::SwitchResult result) {
                const auto self = weak.lock();
                if (!self)
                    return;
                if (result == dnd::SwitchResult::failed) {
                    // Still ours: the marker stays, so a later request or the next start undoes it.
                    self->failed("off");
                } else {
                    self->holder.reset();
                    self->writeMarker(nullptr);
                }
                self->busy = false;
                self->pump();
            });
        }
    }

    bool idle() const { return !busy && !detecting && !desired && !leftover; }

    void settle() {
        if (!idle())
            return;
        auto pending = std::move(idleWaiters);
        idleWaiters.clear();
        for (auto& done : pending)
            done();
    }
};

DesktopDoNotDisturb::Options DesktopDoNotDisturb::fromEnvironment() {
    Options options;
    options.currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    options.markerPath = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/kavri/do-not-disturb-switched");
    return options;
}

DesktopDoNotDisturb::DesktopDoNotDisturb(Options options)
    : state_(std::make_shared<State>()) {
    state_->options = std::move(options);
}

void DesktopDoNotDisturb::detect(std::function<void(bool)> done) {
    if (state_->known() && !state_->detecting) {
        if (done)
            done(true);
        return;
    }
    redetect(std::move(done));
}

void DesktopDoNotDisturb::redetect(std::function<void(bool)> done) {
    state_->waiters.push_back(std::move(done));
    if (!state_->detecting)
        state_->startDetection(false);
}

QString DesktopDoNotDisturb::desktop() const {
    return state_->backend ? state_->backend->name() : QString();
}

bool DesktopDoNotDisturb::showsCriticalWhileSilenced() const {
    const auto& silencer = state_->holder ? state_->holder : state_->backend;
    return silencer && silencer->showsCriticalWhileSilenced();
}

void DesktopDoNotDisturb::setSilenced(bool silenced) {
    state_->keeping = false;
    state_->desired = silenced;
    if (silenced && !state_->known() && !state_->detecting && !state_->holder)
        state_->startDetection(true);
    else
        state_->pump();
}

void DesktopDoNotDisturb::keepAsItIs() {
    state_->keeping = true;
}

bool DesktopDoNotDisturb::isBusy() const {
    return !state_->idle();
}

void DesktopDoNotDisturb::whenIdle(std::function<void()> done) {
    state_->idleWaiters.push_back(std::move(done));
    state_->settle();
}

} // namespace kavri
