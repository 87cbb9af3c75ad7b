#include "onboarding/EventsWalkthroughViewModel.h"

#include "core/PreferenceKeys.h"
#include "core/ShortcutNames.h"
#include "core/ShortcutObservable.h"
#include "core/UrlOpening.h"
#include "core/routing/StatusBarControlling.h"

namespace kavri {

EventsWalkthroughViewModel::EventsWalkthroughViewModel(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , d_(std::move(dependencies))
    , optionalShortcutsEnabled_(Preferences::get(PreferenceKeys::onboardingAllShortcutsEnabled)) {}

void EventsWalkthroughViewModel::setOptionalShortcutsEnabled(bool enabled) {
    const bool changed = optionalShortcutsEnabled_ != enabled;
    optionalShortcutsEnabled_ = enabled;
    if (d_.shortcutObserver) {
        if (enabled)
            d_.shortcutObserver->enableAllShortcuts();
        else
            d_.shortcutObserver->disableAllShortcuts();
    }
    if (changed)
        Q_EMIT optionalShortcutsEnabledChanged();
}

QString EventsWalkthroughViewModel::currentShortcutText(const HotKeyName& name) const {
    QString text = d_.hotKeys ? d_.hotKeys->displayText(name) : QString();
    if (text.isEmpty() && name.defaultCombination)
        text = displayText(*name.defaultCombination);
    return text;
}

QString EventsWalkthroughViewModel::openMenuShortcutText() const {
    return d_.names ? currentShortcutText(d_.names->openMenuShortcut())
                    : displayText(ShortcutNames::openMenuDefault());
}

QString EventsWalkthroughViewModel::joinEventShortcutText() const {
    return d_.names ? currentShortcutText(d_.names->joinEventShortcut())
                    : displayText(ShortcutNames::joinEventDefault());
}

QString EventsWalkthroughViewModel::createMeetingDefaultText() {
    return displayText(ShortcutNames::createMeetingDefault());
}

QString EventsWalkthroughViewModel::launchFocusDefaultText() {
    return displayText(ShortcutNames::launchFocusDefault());
}

void EventsWalkthroughViewModel::showMenu() const {
    if (const auto statusBar = d_.statusBar ? d_.statusBar() : nullptr)
        statusBar->showMenuAskedInOwnWindow();
}

void EventsWalkthroughViewModel::openCantFindAppPage() const {
    if (d_.urlOpener && d_.cantFindAppPage.isValid() && !d_.cantFindAppPage.isEmpty())
        d_.urlOpener->openInDefaultBrowser(d_.cantFindAppPage);
}

} // namespace kavri
