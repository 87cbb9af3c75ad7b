#pragma once

#include "platform/tray/DBusMenuTypes.h"
#include "platform/tray/StatusItem.h"

#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>

namespace kavri {

// The item's menu as trays read it over D-Bus (com.canonical.dbusmenu): a flat list of entries.
// Hosts that require a menu (GNOME's AppIndicator extension) drop an item without one.
class DBusMenu final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

public:
    static inline const QString objectPath = QStringLiteral("/StatusNotifierItem/Menu");

    explicit DBusMenu(QObject* parent = nullptr);

    void setEntries(const QList<StatusMenuEntry>& entries);
    const QList<StatusMenuEntry>& entries() const { return entries_; }

    uint version() const { return 3; }
    QString textDirection() const;
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

public Q_SLOTS:
    Q_SCRIPTABLE uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                kavri::DBusMenuLayout& layout);
    Q_SCRIPTABLE kavri::DBusMenuItemList GetGroupProperties(const QList<int>& ids,
                                                            const QStringList& propertyNames);
    Q_SCRIPTABLE QDBusVariant GetProperty(int id, const QString& name);
    Q_SCRIPTABLE void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    Q_SCRIPTABLE bool AboutToShow(int id);
    Q_SCRIPTABLE QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

Q_SIGNALS:
    Q_SCRIPTABLE void LayoutUpdated(uint revision, int parent);
    // An entry was clicked in the host's menu.
    void entryChosen(const QString& key);

private:
    // The root is 0; entry i is i + 1.
    QVariantMap properties(int id, const QStringList& names) const;

    QList<StatusMenuEntry> entries_;
    uint revision_ = 1;
};

} // namespace kavri
