/*
 * Answers a tray host's queries about the menu from one list of entries. setEntries() replaces the
 * list and announces a new revision, after which hosts fetch the layout or single properties
 * again. Clicks come back through Event(), which turns the item's id into the entry's key and
 * emits it. The ids are positions in the list, so they hold only for the current revision.
 */
#include "platform/tray/DBusMenu.h"

#include <QGuiApplication>

namespace kavri {

namespace {

// Underscores mark the access key in dbusmenu labels; a title's own are doubled.
QString escapedLabel(const QString& label) {
    QString escaped = label;
    return escaped.replace(u'_', QStringLiteral("__"));
}

// An empty list of names asks for all properties; names that don't exist are left out of the
// answer.
QVariantMap only(const QVariantMap& all, const QStringList& names) {
    if (names.isEmpty())
        return all;
    QVariantMap chosen;
    for (const QString& name : names)
        if (all.contains(name))
            chosen.insert(name, all.value(name));
    return chosen;
}

} // namespace

DBusMenu::DBusMenu(QObject* parent)
    : QObject(parent) {
    registerDBusMenuTypes();
}

void DBusMenu::setEntries(const QList<StatusMenuEntry>& entries) {
    // An unchanged list keeps its revision, which spares hosts a needless reload. The first real
    // change announces revision 2, with parent 0 for the whole menu.
    if (entries == entries_)
        return;
    entries_ = entries;
    Q_EMIT LayoutUpdated(++revision_, 0);
}

QString DBusMenu::textDirection() const {
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl")
                                                                 : QStringLiteral("ltr");
}

QVariantMap DBusMenu::properties(int id, const QStringList& names) const {
    QVariantMap all;
    if (id == 0) {
        all.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    } else if (id > 0 && id <= entries_.size()) {
        const StatusMenuEntry& entry = entries_.at(id - 1);
        all.insert(QStringLiteral("label"), escapedLabel(entry.label));
        all.insert(QStringLiteral("enabled"), entry.enabled);
        all.insert(QStringLiteral("visible"), true);
    }
    return only(all, names);
}

uint DBusMenu::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                         DBusMenuLayout& layout) {
    layout = {parentId, properties(parentId, propertyNames), {}};
    // Entries have no children of their own.
    if (parentId == 0 && recursionDepth != 0)
        for (int id = 1; id <= entries_.size(); ++id)
            layout.children << DBusMenuLayout{id, properties(id, propertyNames), {}};
    return revision_;
}

DBusMenuItemList DBusMenu::GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames) {
    DBusMenuItemList items;
    for (int id : ids)
        if (id >= 0 && id <= entries_.size())
            items << DBusMenuItem{id, properties(id, propertyNames)};
    return items;
}

QDBusVariant DBusMenu::GetProperty(int id, const QString& name) {
    return QDBusVariant(properties(id, {name}).value(name));
}

void DBusMenu::Event(int id, const QString& eventId, const QDBusVariant&, uint) {
    // The range starts at 1 because the root can't be chosen.
    if (eventId != QLatin1String("clicked") || id < 1 || id > entries_.size())
        return;
    // A copy, since a receiver of entryChosen may call setEntries() and replace the list while the
    // key is still in use.
    const StatusMenuEntry entry = entries_.at(id - 1);
    if (entry.enabled)
        Q_EMIT entryChosen(entry.key);
}

bool DBusMenu::AboutToShow(int) {
    // No refresh is needed before showing: setEntries() has already announced each change.
    return false;
}

QList<int> DBusMenu::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
    // The root's 0 is a valid id here; only ids outside the list are reported back as errors.
    for (int id : ids)
        if (id < 0 || id > entries_.size())
            idErrors << id;
    return {};
}

} // namespace kavri
