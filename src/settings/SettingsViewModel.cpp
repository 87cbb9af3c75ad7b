/*
 * Stores each element the pipeline delivers as the selection and signals it.
 */
#include "settings/SettingsViewModel.h"

#include <QPointer>

namespace kavri {

SettingsViewModel::SettingsViewModel(Publisher<SettingsElement> settingsPipeline, QObject* parent)
    : QObject(parent) {
    QPointer<SettingsViewModel> self(this);
    settingsPipeline
        .sink([self](const SettingsElement& element) {
            if (self)
                self->setSelectedIndex(element);
        })
        .store(cancellables_);
}

void SettingsViewModel::setSelectedIndex(SettingsElement element) {
    // Stored before the signal, so a slot that asks selectedIndex() already gets the new element.
    selectedIndex_ = element;
    Q_EMIT selectedIndexChanged(element);
}

} // namespace kavri
