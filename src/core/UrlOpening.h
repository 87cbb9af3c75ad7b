#pragma once

#include "core/Constants.h"

#include <QStringList>
#include <QUrl>

namespace kavri {

// The URL schemes the application opens outside itself; any other URL is refused.
const QStringList& openableUrlSchemes();

// Opening addresses outside the application.
class UrlOpening {
public:
    virtual ~UrlOpening() = default;
    // Hands the URL to the desktop's default application for its scheme; false when there
    // is none, the scheme is not one the application opens, or it could not be started.
    virtual bool openInDefaultBrowser(const QUrl& url) = 0;
    // Opens the URL in `browser` (its desktop entry); an empty path means the default. When
    // the browser cannot open it, a notice says so and the default application opens it.
    virtual void openInBrowser(const QUrl& url, const Browser& browser) = 0;
};

// Through the application's container.
bool openInDefaultBrowser(const QUrl& url);
void openInBrowser(const QUrl& url, const Browser& browser);

} // namespace kavri
