#pragma once

#include "platform/Future.h"
#include "platform/Reactive.h"

#include <QHash>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>

namespace kavri {

// Raw preference suite: named native values (bool, integer, double, string, date, string list).
// The typed layer (platform/Preferences.h) decides the storage form of each key.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    // An invalid QVariant when there is no entry.
    virtual QVariant value(const QString& name) const = 0;
    virtual void setValue(const QString& name, const QVariant& value) = 0;
    virtual void remove(const QString& name) = 0;
    // The name of every entry that was written or removed, whoever wrote it.
    virtual Publisher<QString> changes() const = 0;
    // Sends each time a write could not be kept beyond this run (a read-only or full disk);
    // the value stays readable until the process ends.
    virtual Publisher<Unit> writeFailures() const { return writeFailures_.publisher(); }

protected:
    PassthroughSubject<Unit> writeFailures_;
};

// The user's preferences in an INI file under the XDG config directory. Under the test host
// a separate file is used so the user's own preferences are never touched.
class SettingsPreferenceStore final : public PreferenceStore {
public:
    explicit SettingsPreferenceStore(const QString& filePath);
    // ~/.config/kavri/kavri.conf, or .../kavriUnitTest.conf under the test host.
    static QString defaultFilePath();

    QVariant value(const QString& name) const override;
    void setValue(const QString& name, const QVariant& value) override;
    void remove(const QString& name) override;
    Publisher<QString> changes() const override { return changes_.publisher(); }

private:
    void save();

    std::unique_ptr<QSettings> settings_;
    // Values as read. QSettings reads its file again only at a write, which clears this. Unlocked:
    // only the main thread reads or writes preferences (decoding workers touch no shared state).
    mutable QHash<QString, QVariant> read_;
    PassthroughSubject<QString> changes_;
};

// Keeps everything in memory; for tests.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    QVariant value(const QString& name) const override;
    void setValue(const QString& name, const QVariant& value) override;
    void remove(const QString& name) override;
    Publisher<QString> changes() const override { return changes_.publisher(); }

private:
    std::map<QString, QVariant> values_;
    PassthroughSubject<QString> changes_;
};

} // namespace kavri
