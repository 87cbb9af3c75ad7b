#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

namespace kavri {

// The item's icon in two variants; the item shows the one that suits the panel it sits in.
struct StatusIcon {
    // A dark glyph, for light panels.
    QIcon forLightPanel;
    // A light glyph, for dark panels.
    QIcon forDarkPanel;
    // A symbolic icon of the desktop's icon theme, which hosts that recolour symbolic icons draw
    // in the panel's text colour; offered to them only when it is installed.
    QString symbolicName = {};
    // What a screen reader says of the icon.
    QString description = {};

    bool isNull() const { return forLightPanel.isNull() && forDarkPanel.isNull(); }
};

// An entry of the menu some desktops show on a right click instead of asking the application.
struct StatusMenuEntry {
    // Comes back with the click.
    QString key;
    // Plain text.
    QString label;
    bool enabled = true;

    bool operator==(const StatusMenuEntry&) const = default;
};

// The application's item in the desktop's status area (the system tray).
// Anchors are screen rectangles in Qt's (device-independent) coordinates: the clicked point, or
// the icon's geometry when the desktop tells it.
class StatusItem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A null icon shows no icon.
    virtual void setIcon(const StatusIcon& icon) = 0;
    // The text beside the icon where the desktop shows one; empty shows none.
    virtual void setTitle(const QString& title) = 0;
    // Empty: the tool tip shows the title.
    virtual void setToolTip(const QString& toolTip) = 0;
    // What the desktop's own menu for the item offers, where it shows one.
    virtual void setMenuEntries(const QList<StatusMenuEntry>& entries) = 0;

    // Asks the desktop whether the item is on show right now.
    virtual bool isRegistered() const = 0;
    // Asks the desktop whether it runs something that shows such items (a tray, a status
    // notifier host), whether or not it shows this one now.
    virtual bool isHostRunning() const = 0;
    // Whether the desktop has shown the item since it was made: a tray mapped its icon, or a
    // host read the icon. True where nothing can show it. Asks nothing of the desktop.
    virtual bool isShownByDesktop() const = 0;
    // Puts the item on show again (registers it anew), for when the desktop lost it.
    virtual void nudge() = 0;
    // Where a pop-up opened without a click should point: the icon when known, else the last
    // click, else below the top-right corner of the primary screen's available area.
    virtual QRect popupAnchor() const = 0;

Q_SIGNALS:
    // A left click.
    void primaryActivated(const QRect& anchor);
    // A right click (or the desktop's context-menu request).
    void secondaryActivated(const QRect& anchor);
    // An entry of the desktop's menu for the item was chosen.
    void menuEntryChosen(const QString& key);
    // The desktop took the item or let it go.
    void registrationChanged(bool registered);
};

} // namespace kavri
