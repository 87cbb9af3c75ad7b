#pragma once

// The desktop's light/dark preference from the desktop portal's settings
// (org.freedesktop.appearance color-scheme: 1 dark, 2 light, 0 no preference), followed through
// its SettingChanged signal. Until the portal answers, and when it does not answer or has no
// preference, the lightness of the start-up palette decides. Nothing here blocks: the first
// read is an asynchronous call with a time limit.

#include "platform/DesktopAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <chrono>
#include <optional>

class QDBusPendingCallWatcher;

namespace kavri {

class PortalDesktopAppearance final : public QObject, public DesktopAppearance {
    Q_OBJECT
public:
    // `withoutPreference` answers when the desktop states none; by default the start-up
    // palette's lightness.
    explicit PortalDesktopAppearance(QDBusConnection bus = QDBusConnection::sessionBus(),
                                     std::chrono::milliseconds timeout = std::chrono::milliseconds(2000),
                                     QObject* parent = nullptr, std::optional<bool> withoutPreference = {});

    bool isDark() const override { return isDark_.value(); }
    Publisher<bool> isDarkPublisher() const override { return isDark_.publisher(); }

    // 1 dark, 2 light, anything else (0: no preference) the fallback.
    static std::optional<bool> darkFromPortalValue(const QVariant& value);

private Q_SLOTS:
    void onSettingChanged(const QDBusMessage& message);

private:
    void read(const QString& method);
    void onReadFinished(QDBusPendingCallWatcher* call, const QString& method);
    void apply(const QVariant& value);

    QDBusConnection bus_;
    std::chrono::milliseconds timeout_;
    bool fallbackIsDark_;
    bool changeSeen_ = false;
    CurrentValueSubject<bool> isDark_;
};

} // namespace kavri
