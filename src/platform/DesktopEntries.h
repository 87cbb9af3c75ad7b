#pragma once

// The desktop's applications as XDG desktop entries: which are installed, which handle a
// MIME type (URL schemes are "x-scheme-handler/<scheme>"), which one is the user's default,
// and the argument list that starts one with a URL. Directories come from the XDG
// environment variables at every call.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <vector>

namespace kavri::desktop {

struct DesktopEntry {
    QString id;   // desktop-file ID, e.g. "firefox.desktop" or "kde-okular.desktop"
    QString path; // the file
    QString name;
    QString exec; // Exec value, string escapes resolved, quoting kept
    QString tryExec;
    QStringList mimeTypes;
    bool hidden = false;
};

// $XDG_DATA_HOME/applications first, then each of $XDG_DATA_DIRS/applications.
QStringList applicationDirectories();
// The mimeapps.list files in the order they are consulted.
QStringList mimeappsFiles();

// An Application entry from its file; nothing when the file is not one. `id` may be empty.
std::optional<DesktopEntry> readEntry(const QString& path, const QString& id = {});
// Not hidden, has a command, and its TryExec program (if any) exists.
bool isRunnable(const DesktopEntry& entry);
// The entry that wins for a desktop-file ID; nothing when it is missing, hidden or not runnable.
std::optional<DesktopEntry> findEntry(const QString& id);
// Every runnable entry that lists `mimeType`, one per desktop-file ID, in directory order.
std::vector<DesktopEntry> applicationsHandling(const QString& mimeType);
// The user's default for `mimeType`: mimeapps.list defaults, then added associations, then
// any application that lists it; nothing when no application handles it.
std::optional<DesktopEntry> defaultApplication(const QString& mimeType);

// Program and arguments that start `entry` with `url`: %u and %U become the URL as one
// argument, %% a percent sign, other field codes are dropped. Nothing when Exec is malformed.
std::optional<QStringList> commandLine(const DesktopEntry& entry, const QUrl& url);

} // namespace kavri::desktop
