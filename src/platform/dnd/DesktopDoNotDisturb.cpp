#include "platform/dnd/DesktopDoNotDisturb.h"

#include "platform/dnd/DBusCall.h"
#include "platform/dnd/GnomeDndBackend.h"
#include "platform/dnd/KdeDndBackend.h"
#include "platform/dnd/XfceDndBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace kavri {

using dnd::DndBackend;

struct DesktopDoNotDisturb::State : std::enable_shared_from_this<DesktopDoNotDisturb::State> {
    Options options;
    std::shared_ptr<DndBackend> backend;
    bool detecting = false;
    bool detected = false;
    std::vector<std::function<void(bool)>> waiters;
    bool busy = false;
    std::optional<bool> desired;
    bool silencedByUs = false;

    std::shared_ptr<DndBackend> make(const QString& name) const {
        if (name == QLatin1String("gnome"))
            return std::make_shared<dnd::GnomeDndBackend>(options.gsettingsProgram);
        if (name == QLatin1String("kde"))
            return std::make_shared<dnd::KdeDndBackend>(options.bus);
        if (name == QLatin1String("xfce"))
            return std::make_shared<dnd::XfceDndBackend>(options.bus);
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
        return QString();
    }

    void startDetection() {
        detecting = true;
        const QString named = fromDesktopNames(options.currentDesktop);
        const std::weak_ptr<State> weak = weak_from_this();
        if (named.isEmpty()) {
            askServer();
            return;
        }
        probe(named, [weak](bool found) {
            if (const auto self = weak.lock(); self && !found)
                self->askServer();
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

    void askServer() {
        const std::weak_ptr<State> weak = weak_from_this();
        const auto message = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetServerInformation"));
        dnd::callAsync(options.bus, message, [weak](const QDBusMessage& reply) {
            const auto self = weak.lock();
            if (!self)
                return;
            const QString server = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                                       ? reply.arguments().first().toString()
                                       : QString();
            self->probe(fromServerName(server), [weak](bool found) {
                if (const auto again = weak.lock(); again && !found)
                    again->finishDetection(nullptr);
            });
        });
    }

    void finishDetection(std::shared_ptr<DndBackend> found) {
        // The same desktop keeps its back-end (a held cookie lives there), and a switch we made
        // stays undoable whatever a later detection finds.
        const bool keep = backend && (silencedByUs || (found && found->name() == backend->name()));
        if (!keep)
            backend = std::move(found);
        detecting = false;
        detected = true;
        adoptLeftover();
        auto pending = std::move(waiters);
        waiters.clear();
        for (auto& done : pending)
            if (done)
                done(backend != nullptr);
        pump();
    }

    // A marker left by a process that ended while it held the switch.
    void adoptLeftover() {
        if (!backend || !backend->outlivesProcess() || options.markerPath.isEmpty())
            return;
        QFile marker(options.markerPath);
        if (!marker.open(QIODevice::ReadOnly))
            return;
        const QString owner = QString::fromUtf8(marker.readAll()).trimmed();
        if (owner != backend->name() || silencedByUs)
            return;
        silencedByUs = true;
        if (!desired)
            desired = false;
    }

    void writeMarker(bool on) {
        if (options.markerPath.isEmpty() || !backend || !backend->outlivesProcess())
            return;
        if (!on) {
            QFile::remove(options.markerPath);
            return;
        }
        QDir().mkpath(QFileInfo(options.markerPath).absolutePath());
        QFile marker(options.markerPath);
        if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
            marker.write(backend->name().toUtf8());
    }

    void pump() {
        if (busy || detecting || !desired)
            return;
        const bool want = *desired;
        desired.reset();
        if (!backend || want == silencedByUs)
            return;
        busy = true;
        const std::weak_ptr<State> weak = weak_from_this();
        if (want) {
            // Recorded before the switch, so a crash in between still leaves the marker.
            writeMarker(true);
            backend->switchOn([weak](bool changed) {
                const auto self = weak.lock();
                if (!self)
                    return;
                self->silencedByUs = changed;
                if (!changed)
                    self->writeMarker(false);
                self->busy = false;
                self->pump();
            });
        } else {
            backend->switchOff([weak] {
                const auto self = weak.lock();
                if (!self)
                    return;
                self->silencedByUs = false;
                self->writeMarker(false);
                self->busy = false;
                self->pump();
            });
        }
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
    state_->waiters.push_back(std::move(done));
    if (!state_->detecting)
        state_->startDetection();
}

QString DesktopDoNotDisturb::desktop() const {
    return state_->backend ? state_->backend->name() : QString();
}

void DesktopDoNotDisturb::setSilenced(bool silenced) {
    state_->desired = silenced;
    if (!state_->detected && !state_->detecting)
        state_->startDetection();
    else
        state_->pump();
}

bool DesktopDoNotDisturb::isBusy() const {
    return state_->busy || state_->detecting || state_->desired.has_value();
}

} // namespace kavri
