#pragma once

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

namespace kavri {

class HotKeyServicing;
class ShortcutNames;
class ShortcutObservable;
class StatusBarControlling;
class UrlOpening;
struct HotKeyName;

// The events page's state: the switch that gives the two optional hot keys their default
// combinations, and the texts of the current hot keys.
class EventsWalkthroughViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool optionalShortcutsEnabled READ optionalShortcutsEnabled WRITE setOptionalShortcutsEnabled
                   NOTIFY optionalShortcutsEnabledChanged)
public:
    struct Dependencies {
        std::shared_ptr<ShortcutObservable> shortcutObserver;
        std::shared_ptr<HotKeyServicing> hotKeys;
        std::shared_ptr<ShortcutNames> names;
        // The menu, resolved when the page opens it.
        std::function<std::shared_ptr<StatusBarControlling>()> statusBar;
        std::shared_ptr<UrlOpening> urlOpener;
        QUrl cantFindAppPage;
    };

    explicit EventsWalkthroughViewModel(Dependencies dependencies, QObject* parent = nullptr);

    bool optionalShortcutsEnabled() const { return optionalShortcutsEnabled_; }
    // Every assignment, also of the current value, enables or disables the optional hot keys.
    void setOptionalShortcutsEnabled(bool enabled);

    // How to open the menu, and the hot keys of the two always-present names, each named only
    // where one is bound (the user may have cleared it); empty when neither is.
    QString menuText() const;
    QString shortcutsText() const;
    // The fixed combinations the switch gives the optional names.
    static QString createMeetingDefaultText();
    static QString launchFocusDefaultText();

    // At the user's click: the menu takes the keyboard, and stays in front of the onboarding
    // window as the page moves a step on.
    void showMenu() const;
    void openCantFindAppPage() const;

Q_SIGNALS:
    void optionalShortcutsEnabledChanged();

private:
    // The name's key as the user reads it; empty when none is bound.
    QString boundKeyText(const HotKeyName& (ShortcutNames::*name)()) const;

    Dependencies d_;
    bool optionalShortcutsEnabled_;
};

} // namespace kavri
