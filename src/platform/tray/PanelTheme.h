#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

namespace kavri {

// Whether the desktop's panel is dark, from the desktop's colour-scheme preference
// (org.freedesktop.appearance color-scheme of the settings portal). Panels are dark unless the
// desktop prefers light: GNOME's top bar is dark even in its default (no preference) scheme.
class PanelTheme : public QObject {
    Q_OBJECT
public:
    explicit PanelTheme(const QDBusConnection& bus, QObject* parent = nullptr);

    bool isDark() const { return dark_; }

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void apply(const QVariant& colorScheme);

    bool dark_ = true;
};

} // namespace kavri
