#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>

namespace kavri::test {

// A desktop notification server on a bus connection of its own, with the inhibition calls of
// Plasma's: Inhibit returns a cookie, UnInhibit drops it, the read-only property Inhibited
// says whether any is held. It must own the name before a client looks for a server. Callers
// in the same thread must call it asynchronously.
class PlasmaNotificationServer final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
    Q_PROPERTY(bool Inhibited READ inhibited)

public:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.Notifications");

    // `name` and `version` are what GetServerInformation reports ("Plasma", "Xfce Notify
    // Daemon", ...).
    explicit PlasmaNotificationServer(QString name = QStringLiteral("Plasma"), bool withInhibit = true,
                                      QString version = QStringLiteral("1.0"));
    ~PlasmaNotificationServer() override;

    // False when the name is taken.
    bool start();
    void stop();

    bool inhibited() const { return !cookies_.isEmpty(); }
    int inhibitCalls() const { return inhibitCalls_; }
    int notifyCalls() const { return notifyCalls_; }

public slots:
    Q_SCRIPTABLE QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);
    Q_SCRIPTABLE QStringList GetCapabilities();
    Q_SCRIPTABLE uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                             const QString& summary, const QString& body, const QStringList& actions,
                             const QVariantMap& hints, int timeout);
    Q_SCRIPTABLE void CloseNotification(uint id);
    uint Inhibit(const QString& desktopEntry, const QString& reason, const QVariantMap& hints);
    void UnInhibit(uint cookie);

private:
    QString name_;
    bool withInhibit_;
    QString version_;
    QString connectionName_;
    QSet<uint> cookies_;
    uint nextCookie_ = 1;
    uint nextId_ = 1;
    int inhibitCalls_ = 0;
    int notifyCalls_ = 0;
};

} // namespace kavri::test
