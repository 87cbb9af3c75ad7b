#pragma once

#include <QString>

#include <optional>

namespace kavri {

// What the status item shows: a text beside the icon, and the icon's name among the
// application's images. An absent title shows as empty, an absent image shows no icon.
struct StatusBarItemElements {
    // The outlined logo, and the coloured one for "look here".
    static inline const QString wireIcon = QStringLiteral("AppWireIcon");
    static inline const QString colorIcon = QStringLiteral("AppColorIcon");

    std::optional<QString> title;
    std::optional<QString> image;

    bool operator==(const StatusBarItemElements&) const = default;
};

} // namespace kavri
