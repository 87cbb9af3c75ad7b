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
    return settings_->value(name);
}

void SettingsPreferenceStore::setValue(const QString& name, const QVariant& value) {
    settings_->setValue(name, value);
    settings_->sync();
    changes_.send(name);
}

void SettingsPreferenceStore::remove(const QString& name) {
    settings_->remove(name);
    settings_->sync();
    changes_.send(name);
}

QVariant MemoryPreferenceStore::value(const QString& name) const {
    const auto it = values_.find(name);
    return it == values_.end() ? QVariant() : it->second;
}

void MemoryPreferenceStore::setValue(const QString& name, const QVariant& value) {
    values_[name] = value;
    changes_.send(name);
}

void MemoryPreferenceStore::remove(const QString& name) {
    values_.erase(name);
    changes_.send(name);
}

} // namespace kavri
