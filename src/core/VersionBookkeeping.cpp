/*
 * Records the running version in the preferences, moves two older browser settings into
 * `meetBrowser`, and rebuilds the list of installed browsers. The migration removes each old key
 * after writing the new record, so a later run does not overwrite a choice made since. The browser
 * list is rebuilt separately and depends on nothing the migration stores.
 */
#include "core/VersionBookkeeping.h"

#include "core/PreferenceKeys.h"
#include "platform/BuildConfig.h"
#include "platform/DesktopEntries.h"

#include <QRegularExpression>

#include <algorithm>

namespace kavri {

namespace {

// Where each older choice's browser is usually installed; the path is that of its desktop
// entry when it is installed, else where the system would keep it.
QString desktopEntryPath(const QString& id) {
    if (const auto entry = desktop::findEntry(id))
        return entry->path;
    // The path must not be empty even when no entry is found, because UrlOpener takes an empty
    // path to mean the default browser. With this path it can report the named browser as not
    // installed before it falls back.
    return QStringLiteral("/usr/share/applications/") + id;
}

} // namespace

BundleVersion BundleVersion::current() {
    return {QString::fromUtf8(build::appVersion), QString::number(build::buildNumber)};
}

std::optional<qint64> parseBuildNumber(const QString& text) {
    // Turns away text such as " 83" or "1.2" before the conversion is tried.
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Digits alone do not guarantee a fit: "9223372036854775808" matches the pattern but is one
    // above the qint64 maximum, so it gives nullopt.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

Browser migratedBrowser(DeprecatedBrowser browser) {
    const auto row = [](const char* name, const char* desktopId) {
        return Browser{QString::fromUtf8(name), desktopEntryPath(QString::fromLatin1(desktopId)), QString(),
                       true};
    };
    switch (browser) {
    case DeprecatedBrowser::chrome:
        return row("Google Chrome", "google-chrome.desktop");
    case DeprecatedBrowser::firefox:
        return row("Firefox", "firefox.desktop");
    case DeprecatedBrowser::safari:
        return row("Safari", "safari.desktop");
    case DeprecatedBrowser::chromium:
        return row("Chromium", "chromium.desktop");
    case DeprecatedBrowser::brave:
        return row("Brave", "brave-browser.desktop");
    case DeprecatedBrowser::edge:
        return row("Microsoft Edge", "microsoft-edge.desktop");
    case DeprecatedBrowser::opera:
        return row("Opera", "opera.desktop");
    case DeprecatedBrowser::vivaldi:
        return row("Vivaldi", "vivaldi-stable.desktop");
    case DeprecatedBrowser::defaultBrowser:
        break;
    }
    // The empty path is what makes UrlOpener use the desktop's default application.
    return Browser{QStringLiteral("Default Browser"), QString(), QString(), false};
}

void storeAppVersionAndMigrateBrowsers(const BundleVersion& bundle) {
    if (bundle.shortVersion)
        Preferences::set(PreferenceKeys::appVersion, *bundle.shortVersion);
    // A build text that is not an integer leaves the stored build number untouched.
    if (bundle.buildVersion)
        if (const auto build = parseBuildNumber(*bundle.buildVersion))
            Preferences::set(PreferenceKeys::buildVersion, *build);

    // An old setting that is present but false still counts as a choice and becomes the default
    // browser; only an absent one skips the step.
    if (const auto useChrome = Preferences::get(PreferenceKeys::useChromeForMeetLinks)) {
        Preferences::set(
            PreferenceKeys::meetBrowser,
            migratedBrowser(*useChrome ? DeprecatedBrowser::chrome : DeprecatedBrowser::defaultBrowser));
        Preferences::remove(PreferenceKeys::useChromeForMeetLinks);
    }
    // Runs after the step above, so when both old keys are stored this one decides `meetBrowser`.
    if (const auto legacy = Preferences::get(PreferenceKeys::browserForMeetLinks)) {
        Preferences::set(PreferenceKeys::meetBrowser, migratedBrowser(*legacy));
        Preferences::remove(PreferenceKeys::browserForMeetLinks);
    }
}

void discoverInstalledBrowsers() {
    // Cleared first, so that finding no handler leaves an empty list and not the one from an
    // earlier run.
    Preferences::set(PreferenceKeys::browsers, std::vector<Browser>());
    auto handlers = desktop::applicationsHandling(QStringLiteral("x-scheme-handler/https"));
    if (handlers.empty())
        return;
    // Names are filled in before the sort, which uses them as its key. A nameless
    // "firefox.desktop" becomes "firefox".
    for (auto& handler : handlers)
        if (handler.name.isEmpty())
            handler.name = QString(handler.id).remove(QRegularExpression(QStringLiteral("\\.desktop$")));
    // Code-point order, not the user's locale: upper case before lower case.
    std::stable_sort(handlers.begin(), handlers.end(), [](const auto& a, const auto& b) {
        // Comparing UTF-16 units would put characters above U+FFFF, stored as surrogates, before
        // those from U+E000 to U+FFFF. Entries with equal names keep the order in which they were
        // found.
        const auto left = a.name.toUcs4();
        const auto right = b.name.toUcs4();
        return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
    });
    std::vector<Browser> browsers;
    for (const auto& handler : handlers)
        browsers.push_back(Browser{handler.name, handler.path, QString(), true});
    Preferences::set(PreferenceKeys::browsers, browsers);
}

} // namespace kavri
