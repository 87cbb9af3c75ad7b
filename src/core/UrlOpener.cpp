/*
 * Opens URLs in other applications, provided their scheme is on a fixed list. An accepted URL is
 * matched to a desktop entry, turned into a command line and handed to launcher_. When a chosen
 * browser fails, openInBrowser sends a notice and then goes through openInDefaultBrowser. The free
 * functions at the end resolve UrlOpening from the shared container and forward to it.
 */
#include "core/UrlOpener.h"

#include "core/Localization.h"
#include "platform/Container.h"
#include "platform/DesktopEntries.h"

#include <QDebug>

namespace kavri {

namespace {

// User name and password are dropped as well, because the result is printed in the log lines
// below.
QString described(const QUrl& url) {
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

bool isOpenable(const QUrl& url) {
    // A URL without a scheme is refused too, since the list has no empty entry.
    return url.isValid() && openableUrlSchemes().contains(url.scheme().toLower());
}

} // namespace

const QStringList& openableUrlSchemes() {
    // The web, mail and telephone, and the meeting applications' own schemes.
    static const QStringList schemes{QStringLiteral("http"),     QStringLiteral("https"),
                                     QStringLiteral("mailto"),   QStringLiteral("tel"),
                                     QStringLiteral("facetime"), QStringLiteral("facetime-audio"),
                                     QStringLiteral("zoommtg"),  QStringLiteral("msteams")};
    return schemes;
}

UrlOpener::UrlOpener(std::shared_ptr<ProcessLauncher> launcher, NoticeProvider notices)
    : launcher_(std::move(launcher))
    , notices_(std::move(notices)) {}

bool UrlOpener::openInDefaultBrowser(const QUrl& url) {
    bool opened = false;
    if (isOpenable(url)) {
        // Desktop entries declare the schemes they handle as MIME types of this form, so a mailto
        // URL looks up "x-scheme-handler/mailto".
        const auto handler =
            desktop::defaultApplication(QStringLiteral("x-scheme-handler/") + url.scheme().toLower());
        const auto command = handler ? desktop::commandLine(*handler, url) : std::nullopt;
        // The first element is the program and the rest are its arguments. No error text is
        // requested, as the log line here does not give a reason.
        if (command)
            opened = launcher_->startDetached(command->first(), command->mid(1), nullptr);
    }
    if (opened)
        qInfo().noquote() << "Opening" << described(url) << "in default browser";
    else
        qInfo().noquote() << "Can't open" << described(url) << "in default browser";
    return opened;
}

void UrlOpener::openInBrowser(const QUrl& url, const Browser& browser) {
    if (browser.path.isEmpty()) {
        openInDefaultBrowser(url);
        return;
    }
    QString error;
    bool opened = false;
    // Tested before the desktop entry is read, so a refused scheme never reaches the launcher. It
    // still leads to the notice and the fallback, where openInDefaultBrowser refuses it again.
    if (!isOpenable(url)) {
        error = QStringLiteral("the address is not one the application opens");
    } else if (const auto entry = desktop::readEntry(browser.path); entry && desktop::isRunnable(*entry)) {
        if (const auto command = desktop::commandLine(*entry, url))
            opened = launcher_->startDetached(command->first(), command->mid(1), &error);
        else
            error = QStringLiteral("its desktop entry has no usable command");
    } else {
        error = QStringLiteral("the application is not installed");
    }
    if (opened) {
        qInfo().noquote() << "Opening" << described(url) << "in" << browser.name;
        return;
    }
    qInfo().noquote() << "Can't open" << described(url) << "in" << browser.name + QStringLiteral(":")
                      << error;
    // Both an unset provider and one that returns null skip the notice; the fallback below runs
    // either way.
    if (const auto notices = notices_ ? notices_() : nullptr)
        notices->send(localizedWithArgument(QStringLiteral("link_url_cant_open_title"), browser.name),
                      localizedWithArgument(QStringLiteral("link_url_cant_open_message"), browser.name),
                      std::nullopt, [] {});
    openInDefaultBrowser(url);
}

bool openInDefaultBrowser(const QUrl& url) {
    return Container::shared().resolve<UrlOpening>()->openInDefaultBrowser(url);
}

void openInBrowser(const QUrl& url, const Browser& browser) {
    Container::shared().resolve<UrlOpening>()->openInBrowser(url, browser);
}

} // namespace kavri
