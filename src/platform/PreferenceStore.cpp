#include "platform/PreferenceStore.h"

#include "platform/TestHost.h"

#include <QDir>
#include <QStandardPaths>

namespace kavri {

SettingsPreferenceStore::SettingsPreferenceStore(const QString& filePath)
    : settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

QString SettingsPreferenceStore::defaultFilePath() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/kavri";
    return dir + (TestHost::isRunningUnitTests() ? "/kavriUnitTest.conf" : "/kavri.conf");
}

QVariant SettingsPreferenceStore::value(const QString& name) const {
    // The menu reads a dozen entries at every opening; QSettings looks each up anew.
    if (const auto it = read_.constFind(name); it != read_.cend())
        return *it;
    QVariant stored = settings_->value(name);
    // The INI format writes an empty list as "@Invalid()": an entry without a value.
    if (!stored.isValid() && settings_->contains(name))
        stored = QStringList();
    read_.insert(name, stored);
    return stored;
}

void SettingsPreferenceStore::setValue(const QString& name, const QVariant& value) {
    if (!value.isValid()) {
        remove(name);
        return;
    }
    // A one-element string list would be written as a plain string and read back as one;
    // as a variant list it keeps its type.
    if (value.typeId() == QMetaType::QStringList)
        settings_->setValue(name, QVariant(value.toList()));
    else
        settings_->setValue(name, value);
    save();
    changes_.send(name);
}

void SettingsPreferenceStore::remove(const QString& name) {
    settings_->remove(name);
    save();
    changes_.send(name);
}

void SettingsPreferenceStore::save() {
    settings_->sync();
    read_.clear();
    if (settings_->status() != QSettings::NoError)
        writeFailures_.send(Unit{});
}

QVariant MemoryPreferenceStore::value(const QString& name) const {
    const auto it = values_.find(name);
    return it == values_.end() ? QVariant() : it->second;
}

void MemoryPreferenceStore::setValue(const QString& name, const QVariant& value) {
    if (!value.isValid()) {
        remove(name);
        return;
    }
    values_[name] = value;
    changes_.send(name);
}

void MemoryPreferenceStore::remove(const QString& name) {
    values_.erase(name);
    changes_.send(name);
}

} // namespace kavri
