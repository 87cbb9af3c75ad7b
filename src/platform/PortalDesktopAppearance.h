#pragma once

// The desktop's light/dark preference from the desktop portal's settings
// (org.freedesktop.appearance color-scheme: 1 dark, 2 light, 0 no preference), followed through
// its SettingChanged signal. Until the portal answers, and when it is not there or has no
// preference, the lightness of the start-up palette decides. Nothing here blocks: reads are
// asynchronous calls without a time limit, made at start and again whenever the portal arrives
// on the bus, so a portal that starts late still sets the colours.

#include "platform/DesktopAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <optional>

class QDBusPendingCallWatcher;

namespace kavri {

class PortalDesktopAppearance final : public QObject, public DesktopAppearance {
    Q_OBJECT
public:
    // `withoutPreference` answers when the desktop states none; by default the start-up
    // palette's lightness.
    explicit PortalDesktopAppearance(QDBusConnection bus = QDBusConnection::sessionBus(),
                                     QObject* parent = nullptr, std::optional<bool> withoutPreference = {});

    bool isDark() const override { return isDark_.value(); }
    Publisher<bool> isDarkPublisher() const override { return isDark_.publisher(); }

    // 1 dark, 2 light, anything else (0: no preference) the fallback.
    static std::optional<bool> darkFromPortalValue(const QVariant& value);

private Q_SLOTS:
    void onSettingChanged(const QDBusMessage& message);
    void onPortalOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    void read(const QString& method);
    void onReadFinished(QDBusPendingCallWatcher* call, const QString& method);
    void apply(const QVariant& value);

    QDBusConnection bus_;
    bool fallbackIsDark_;
    bool changeSeen_ = false;
    // Only the latest read's answer counts.
    int readGeneration_ = 0;
    CurrentValueSubject<bool> isDark_;
};

} // namespace kavri
