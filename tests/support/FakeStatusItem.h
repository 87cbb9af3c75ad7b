#pragma once

#include "platform/tray/StatusItem.h"

namespace kavri::test {

// A status item that keeps what it was told to show and lets a test click it.
class FakeStatusItem final : public StatusItem {
    Q_OBJECT
public:
    using StatusItem::StatusItem;

    StatusIcon icon;
    QString title;
    QString toolTip;
    QList<StatusMenuEntry> menuEntries;
    int iconChanges = 0;
    // What isRegistered() answers.
    bool registered = true;
    // What isHostRunning() answers.
    bool hostRunning = false;
    int nudges = 0;
    QRect anchor{1200, 0, 24, 24};

    void setIcon(const StatusIcon& value) override {
        icon = value;
        ++iconChanges;
    }
    void setTitle(const QString& value) override { title = value; }
    void setToolTip(const QString& value) override { toolTip = value; }
    void setMenuEntries(const QList<StatusMenuEntry>& entries) override { menuEntries = entries; }
    bool isRegistered() const override { return registered; }
    bool isHostRunning() const override { return hostRunning; }
    bool isShownByDesktop() const override { return registered; }
    void nudge() override { ++nudges; }
    QRect popupAnchor() const override { return anchor; }

    void leftClick() { Q_EMIT primaryActivated(anchor); }
    void rightClick() { Q_EMIT secondaryActivated(anchor); }
    void choose(const QString& key) { Q_EMIT menuEntryChosen(key); }
    // The desktop took the item, or lost it as a tray host that left.
    void setRegistered(bool value) {
        registered = value;
        Q_EMIT registrationChanged(value);
    }
};

} // namespace kavri::test
