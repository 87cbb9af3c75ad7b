/*
 * Keeps an autostart entry pointing at the running binary. registerLaunchAtLogin() writes a new
 * entry when the file is absent; otherwise it reads the file and leaves it alone if the entry is
 * switched off, already leads to this binary or starts a program of another name. What remains is
 * the same program name at another path, and there Exec is rewritten. Success and a deliberate
 * no-change both return nothing, while a returned string says what failed.
 */
#include "platform/session/LaunchAtLogin.h"

#include "platform/session/DesktopEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace kavri {

namespace {

// Values are trimmed and lowercased, so " TRUE" counts as true. A missing key reads as empty and
// opts nothing out.
bool isOptedOut(const QString& content) {
    const auto flag = [&](const char* key) {
        return desktopEntry::value(content, QString::fromLatin1(key)).value_or(QString()).trimmed().toLower();
    };
    return flag("Hidden") == QLatin1String("true") ||
           flag("X-GNOME-Autostart-enabled") == QLatin1String("false");
}

// Makes two spellings of one program comparable: a bare name is looked up in PATH and symbolic
// links are followed. A path that does not exist has no canonical form, so its cleaned text is
// compared instead.
QString resolvedPath(const QString& program) {
    const auto path = QDir::isAbsolutePath(program) ? program : QStandardPaths::findExecutable(program);
    const QFileInfo info(path);
    return info.exists() ? info.canonicalFilePath() : QDir::cleanPath(path);
}

QString freshEntry(const QString& exec) {
    return desktopEntry::withValue(QStringLiteral("[Desktop Entry]\n"
                                                  "Type=Application\n"
                                                  "Name=Kavri\n"
                                                  "Icon=kavri\n"
                                                  "Terminal=false\n"
                                                  "X-GNOME-Autostart-enabled=true\n"),
                                   QStringLiteral("Exec"), exec);
}

std::optional<QString> write(const QString& path, const QString& content) {
    QSaveFile file(path);
    // QSaveFile replaces the target at commit(), so a failed write leaves the former entry whole.
    if (!file.open(QIODevice::WriteOnly) || file.write(content.toUtf8()) < 0 || !file.commit())
        return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return std::nullopt;
}

} // namespace

LaunchAtLogin::LaunchAtLogin(QString autostartDirectory, QString executablePath)
    : directory_(autostartDirectory.isEmpty() ? defaultDirectory() : std::move(autostartDirectory))
    , executable_(executablePath.isEmpty() ? QCoreApplication::applicationFilePath()
                                           : std::move(executablePath)) {}

QString LaunchAtLogin::defaultDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart");
}

QString LaunchAtLogin::entryPath() const {
    return QDir(directory_).filePath(QStringLiteral("kavri.desktop"));
}

std::optional<QString> LaunchAtLogin::registerLaunchAtLogin() {
    if (executable_.isEmpty())
        return QStringLiteral("The application's own path is unknown");
    const auto path = entryPath();
    if (!QFile::exists(path)) {
        if (!QDir().mkpath(directory_))
            return QStringLiteral("Cannot create %1").arg(directory_);
        return write(path, freshEntry(desktopEntry::quoteExecArgument(executable_)));
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
    const auto content = QString::fromUtf8(file.readAll());
    file.close();
    if (isOptedOut(content))
        return std::nullopt;
    const auto [program, rest] = desktopEntry::splitExecProgram(
        desktopEntry::value(content, QStringLiteral("Exec")).value_or(QString()));
    if (resolvedPath(program) == resolvedPath(executable_))
        return std::nullopt;
    // Only an entry that starts this application from elsewhere is ours to repoint.
    if (QFileInfo(program).fileName() != QFileInfo(executable_).fileName())
        return std::nullopt;
    // With this binary at /opt/kavri/kavri, an Exec program /usr/bin/kavri that is a different
    // file gets replaced. `rest` goes back as it was split off, so the entry keeps its arguments.
    return write(path, desktopEntry::withValue(content, QStringLiteral("Exec"),
                                               desktopEntry::quoteExecArgument(executable_) + rest));
}

} // namespace kavri
