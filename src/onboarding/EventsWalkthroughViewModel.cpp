/*
 * Holds the on/off state of the optional hot keys, builds the page's sentences about the current
 * key bindings, and passes on requests for the menu and the browser. The switch starts from a
 * stored preference; later changes go through the setter, which tells the shortcut observer first
 * and the signal's listeners after. The texts are computed at each call and stored nowhere, so a
 * caller that wants a new binding shown has to ask again.
 */
#include "onboarding/EventsWalkthroughViewModel.h"

#include "core/Localization.h"
#include "core/PreferenceKeys.h"
#include "core/ShortcutNames.h"
#include "core/ShortcutObservable.h"
#include "core/UrlOpening.h"
#include "core/routing/StatusBarControlling.h"

namespace kavri {

namespace {

QString text(const char* key) {
    return localized(QString::fromLatin1(key));
}

} // namespace

EventsWalkthroughViewModel::EventsWalkthroughViewModel(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , d_(std::move(dependencies))
    , optionalShortcutsEnabled_(Preferences::get(PreferenceKeys::onboardingAllShortcutsEnabled)) {}

void EventsWalkthroughViewModel::setOptionalShortcutsEnabled(bool enabled) {
    // Compared before the overwrite, because the observer hears every call but the signal goes out
    // only for a real change: setting true over true enables the shortcuts again and emits
    // nothing.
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

// Takes a getter of ShortcutNames rather than a name, so that the null check on names comes before
// the getter is called. With names or hotKeys absent the result is empty, which the texts read as
// no key bound.
QString EventsWalkthroughViewModel::boundKeyText(const HotKeyName& (ShortcutNames::*name)()) const {
    return d_.names && d_.hotKeys ? d_.hotKeys->displayText(((*d_.names).*name)()) : QString();
}

QString EventsWalkthroughViewModel::menuText() const {
    const QString openMenu = boundKeyText(&ShortcutNames::openMenuShortcut);
    if (openMenu.isEmpty())
        return text("onboarding_events_walktrough_content_without_shortcut");
    return text("onboarding_events_walktrough_content_1") + openMenu +
           text("onboarding_events_walktrough_content_2");
}

QString EventsWalkthroughViewModel::shortcutsText() const {
    const QString join = boundKeyText(&ShortcutNames::joinEventShortcut);
    const QString openMenu = boundKeyText(&ShortcutNames::openMenuShortcut);
    const QString press = text("onboarding_events_walktrough_shortcut_content");
    if (!join.isEmpty() && !openMenu.isEmpty())
        return press + join + text("onboarding_events_walktrough_shortcut_join_meeting") + openMenu +
               text("onboarding_events_walktrough_shortcut_open_menu");
    if (!join.isEmpty())
        return press + join + text("onboarding_events_walktrough_shortcut_join_meeting_only");
    if (!openMenu.isEmpty())
        return press + openMenu + text("onboarding_events_walktrough_shortcut_open_menu");
    return {};
}

QString EventsWalkthroughViewModel::createMeetingDefaultText() {
    return displayText(ShortcutNames::createMeetingDefault());
}

QString EventsWalkthroughViewModel::launchFocusDefaultText() {
    return displayText(ShortcutNames::launchFocusDefault());
}

void EventsWalkthroughViewModel::showMenu() const {
    // Both the resolver function and what it returns may be null; either way the click does
    // nothing.
    if (const auto statusBar = d_.statusBar ? d_.statusBar() : nullptr)
        statusBar->showMenuAskedInOwnWindow();
}

void EventsWalkthroughViewModel::openCantFindAppPage() const {
    if (d_.urlOpener && d_.cantFindAppPage.isValid() && !d_.cantFindAppPage.isEmpty())
        d_.urlOpener->openInDefaultBrowser(d_.cantFindAppPage);
}

} // namespace kavri
