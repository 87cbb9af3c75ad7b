#pragma once

#include "core/routing/SettingsElement.h"
#include "platform/Reactive.h"

#include <QObject>

namespace kavri {

// Which page the settings window shows. Follows the router's pipeline for as long as it lives;
// every element is published, also one equal to the page shown.
class SettingsViewModel final : public QObject {
    Q_OBJECT
public:
    explicit SettingsViewModel(Publisher<SettingsElement> settingsPipeline, QObject* parent = nullptr);

    SettingsElement selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(SettingsElement element);

Q_SIGNALS:
    void selectedIndexChanged(SettingsElement element);

private:
    SettingsElement selectedIndex_ = SettingsElement::menubar;
    CancellableSet cancellables_;
};

} // namespace kavri
