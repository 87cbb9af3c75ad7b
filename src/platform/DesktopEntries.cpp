/*
 * Finds installed applications from XDG desktop-entry files, picks the one that should open a MIME
 * type and turns its Exec value into an argument list. Entry files and mimeapps.list files share
 * one parser, which keeps values raw; escapes are resolved when a value is looked up. A default is
 * chosen by gathering the associations, resolving their IDs to entries, and falling back to a scan
 * of the application directories. Nothing is cached between calls, and the order of the directory
 * lists decides which file wins.
 */
#include "platform/DesktopEntries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>

#include <map>

namespace kavri::desktop {

namespace {

using Group = std::map<QString, QString>;
using Groups = std::map<QString, Group>;

QString homeDir() {
    return QDir::homePath();
}

QString envDir(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

// Empty parts are skipped, so "/a::/b" gives /a and /b. The fallback applies only when the
// variable is unset or empty; a value of ":" gives an empty list.
QStringList envDirs(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    return (value.isEmpty() ? fallback : value).split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

QString dataHome() {
    return envDir("XDG_DATA_HOME", homeDir() + QStringLiteral("/.local/share"));
}

QString configHome() {
    return envDir("XDG_CONFIG_HOME", homeDir() + QStringLiteral("/.config"));
}

// Resolves the escapes of a string value: \s \n \t \r \\ (others are kept as written).
QString unescapeValue(const QString& raw) {
    // This is the first of two unescaping passes over an Exec value: \\$ in the file becomes \$
    // here, and commandLine turns that into $ inside quotes.
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        // A backslash at the very end has nothing to escape and is kept.
        if (c != QLatin1Char('\\') || i + 1 >= raw.size()) {
            out += c;
            continue;
        }
        const QChar next = raw.at(++i);
        switch (next.unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case '\\':
            out += QLatin1Char('\\');
            break;
        default:
            out += QLatin1Char('\\');
            out += next;
        }
    }
    return out;
}

// Tolerates the usual trailing semicolon and blank items: "a; ;b;" gives a and b.
QStringList splitList(const QString& value) {
    QStringList items;
    for (const QString& item : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = item.trimmed();
        if (!trimmed.isEmpty())
            items << trimmed;
    }
    return items;
}

// Key-value files of the desktop-entry format; localised keys ("Name[de]") are kept apart
// under their full key and so never override the plain one.
std::optional<Groups> readKeyFile(const QString& path) {
    QFile file(path);
    // An unreadable file gives nothing, while a readable one without groups gives an empty map;
    // callers can tell them apart.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    Groups groups;
    // Points into the map; std::map keeps its elements in place, so later insertions do not
    // invalidate it.
    Group* current = nullptr;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A group header that appears twice reopens the same group, so its keys are merged.
            current = &groups[line.mid(1, line.size() - 2)];
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Drops lines before the first group, lines without "=" (index -1) and lines with an empty
        // key (index 0).
        if (!current || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // The first occurrence of a key in a group wins; later duplicates are ignored.
        if (!current->count(key))
            (*current)[key] = line.mid(equals + 1).trimmed();
    }
    return groups;
}

bool isTrue(const Group& group, const QString& key) {
    const auto it = group.find(key);
    return it != group.end() && it->second == QLatin1String("true");
}

// A missing key and an empty value look the same to the caller: both give an empty string.
QString valueOf(const Group& group, const QString& key) {
    const auto it = group.find(key);
    return it == group.end() ? QString() : unescapeValue(it->second);
}

// Every entry file by desktop-file ID; the first directory that has an ID wins.
std::vector<std::pair<QString, QString>> entryFiles() {
    std::vector<std::pair<QString, QString>> files;
    QSet<QString> seen;
    for (const QString& directory : applicationDirectories()) {
        const QDir root(directory);
        if (!root.exists())
            continue;
        QStringList found;
        QDirIterator it(directory, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        // Directory iteration has no fixed order. Sorting makes the result repeatable and puts
        // "kde-okular.desktop" before "kde/okular.desktop" ('-' sorts before '/'), so the flat
        // file wins a shared ID, as it does in findEntry.
        found.sort();
        for (const QString& path : found) {
            const QString id = root.relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seen.contains(id))
                continue;
            // The ID is claimed before the file is parsed, so a hidden or broken entry in an
            // earlier directory still masks the same ID in later ones.
            seen.insert(id);
            files.emplace_back(id, path);
        }
    }
    return files;
}

// Lower-cased because the names become file name prefixes: "ubuntu:GNOME" leads to
// ubuntu-mimeapps.list, then gnome-mimeapps.list.
QStringList currentDesktops() {
    QStringList desktops;
    for (const QString& name :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        desktops << name.toLower();
    return desktops;
}

// What the mimeapps.list files say about one MIME type. Both lists hold desktop-file IDs in order
// of preference and may contain duplicates or IDs that are not installed.
struct Associations {
    QStringList defaults;
    QStringList added;
    QSet<QString> removed;
};

Associations associationsFor(const QString& mimeType) {
    Associations result;
    for (const QString& path : mimeappsFiles()) {
        const auto groups = readKeyFile(path);
        if (!groups)
            continue;
        const auto listed = [&](const char* group) {
            const auto g = groups->find(QLatin1String(group));
            return g == groups->end() ? QStringList() : splitList(valueOf(g->second, mimeType));
        };
        // Defaults are collected without regard to removals.
        result.defaults << listed("Default Applications");
        // Checked before this file's own removals are recorded, so a removal only blocks additions
        // from files later in the order.
        for (const QString& id : listed("Added Associations"))
            if (!result.removed.contains(id))
                result.added << id;
        for (const QString& id : listed("Removed Associations"))
            result.removed.insert(id);
    }
    return result;
}

} // namespace

QStringList applicationDirectories() {
    QStringList directories{dataHome() + QStringLiteral("/applications")};
    for (const QString& dir : envDirs("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")))
        directories << dir + QStringLiteral("/applications");
    return directories;
}

QStringList mimeappsFiles() {
    QStringList configDirs{configHome()};
    configDirs << envDirs("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    // Configuration directories come before application directories, so a user's or system's
    // configuration outranks lists shipped beside the entries.
    QStringList directories = configDirs + applicationDirectories();
    QStringList files;
    const QStringList desktops = currentDesktops();
    for (const QString& directory : directories) {
        // Within one directory the desktop-specific files precede the generic one, in the order
        // the desktops are named.
        for (const QString& desktop : desktops)
            files << directory + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list");
        files << directory + QStringLiteral("/mimeapps.list");
    }
    return files;
}

std::optional<DesktopEntry> readEntry(const QString& path, const QString& id) {
    const auto groups = readKeyFile(path);
    if (!groups)
        return std::nullopt;
    const auto group = groups->find(QStringLiteral("Desktop Entry"));
    if (group == groups->end() ||
        valueOf(group->second, QStringLiteral("Type")) != QLatin1String("Application"))
        return std::nullopt;
    const Group& g = group->second;
    DesktopEntry entry;
    entry.id = id.isEmpty() ? QFileInfo(path).fileName() : id;
    entry.path = path;
    entry.name = valueOf(g, QStringLiteral("Name"));
    entry.exec = valueOf(g, QStringLiteral("Exec"));
    entry.tryExec = valueOf(g, QStringLiteral("TryExec"));
    entry.mimeTypes = splitList(valueOf(g, QStringLiteral("MimeType")));
    entry.hidden = isTrue(g, QStringLiteral("Hidden"));
    return entry;
}

bool isRunnable(const DesktopEntry& entry) {
    if (entry.hidden || entry.exec.isEmpty())
        return false;
    if (entry.tryExec.isEmpty())
        return true;
    if (QFileInfo(entry.tryExec).isAbsolute())
        return QFileInfo(entry.tryExec).isExecutable();
    return !QStandardPaths::findExecutable(entry.tryExec).isEmpty();
}

std::optional<DesktopEntry> findEntry(const QString& id) {
    for (const QString& directory : applicationDirectories()) {
        // "kde-okular.desktop" may live as kde/okular.desktop.
        QString relative = id;
        for (;;) {
            const QString path = directory + QLatin1Char('/') + relative;
            // The first file found settles the ID. If it is hidden or cannot run, the search ends
            // rather than falling through to a later directory, which lets a user's file disable a
            // system one.
            if (QFileInfo(path).isFile()) {
                auto entry = readEntry(path, id);
                if (entry && isRunnable(*entry))
                    return entry;
                return std::nullopt;
            }
            const qsizetype dash = relative.indexOf(QLatin1Char('-'));
            if (dash < 0)
                break;
            // Dashes turn into subdirectories one at a time from the left: a-b-c.desktop, then
            // a/b-c.desktop, then a/b/c.desktop.
            relative[dash] = QLatin1Char('/');
        }
    }
    return std::nullopt;
}

std::vector<DesktopEntry> applicationsHandling(const QString& mimeType) {
    std::vector<DesktopEntry> handlers;
    for (const auto& [id, path] : entryFiles()) {
        auto entry = readEntry(path, id);
        if (entry && isRunnable(*entry) && entry->mimeTypes.contains(mimeType))
            handlers.push_back(std::move(*entry));
    }
    return handlers;
}

std::optional<DesktopEntry> defaultApplication(const QString& mimeType) {
    const Associations associations = associationsFor(mimeType);
    for (const QString& id : associations.defaults)
        if (auto entry = findEntry(id))
            return entry;
    for (const QString& id : associations.added)
        if (auto entry = findEntry(id))
            return entry;
    // Removals matter here, because these entries claim the type themselves rather than being
    // named in a mimeapps.list.
    for (auto& entry : applicationsHandling(mimeType))
        if (!associations.removed.contains(entry.id))
            return entry;
    return std::nullopt;
}

std::optional<QStringList> commandLine(const DesktopEntry& entry, const QUrl& url) {
    // One word of Exec. The quoted flag covers the whole word, even if only part of it was in
    // quotes.
    struct Token {
        QString text;
        bool quoted = false;
    };
    std::vector<Token> tokens;
    Token current;
    bool inToken = false;
    bool inQuotes = false;
    const QString& exec = entry.exec;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (inQuotes) {
            // Inside quotes a backslash escapes only the double quote, backtick, dollar sign and
            // backslash; before other characters it stays literal.
            if (c == QLatin1Char('\\') && i + 1 < exec.size() &&
                QStringLiteral("\"`$\\").contains(exec.at(i + 1))) {
                current.text += exec.at(++i);
            } else if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else {
                current.text += c;
            }
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inToken)
                tokens.push_back(std::exchange(current, Token{}));
            inToken = false;
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
            // Set at the opening quote, so "" yields an empty argument instead of vanishing.
            inToken = true;
            current.quoted = true;
        } else {
            current.text += c;
            inToken = true;
        }
    }
    // An unclosed quote makes the whole command invalid.
    if (inQuotes)
        return std::nullopt;
    if (inToken)
        tokens.push_back(current);

    const QString urlText = url.toString(QUrl::FullyEncoded);
    QStringList arguments;
    for (const Token& token : tokens) {
        // The program itself never comes from a field code.
        if (arguments.isEmpty() && !token.quoted && token.text.contains(QLatin1Char('%')))
            return std::nullopt;
        // Words with quotes pass through unexpanded, percent signs included.
        if (token.quoted) {
            arguments << token.text;
            continue;
        }
        QString expanded;
        bool hadCode = false;
        for (qsizetype i = 0; i < token.text.size(); ++i) {
            const QChar c = token.text.at(i);
            // A lone percent sign at the end of a word is kept as text.
            if (c != QLatin1Char('%') || i + 1 >= token.text.size()) {
                expanded += c;
                continue;
            }
            const QChar code = token.text.at(++i);
            if (code == QLatin1Char('%')) {
                expanded += QLatin1Char('%');
                continue;
            }
            hadCode = true;
            // The URL is appended to the output and not scanned again, so its own escapes such as
            // %20 are not taken for field codes.
            if (code == QLatin1Char('u') || code == QLatin1Char('U'))
                expanded += urlText;
        }
        // A word made only of dropped codes disappears: "app %i %u" gives app and the URL, with no
        // empty argument between them.
        if (!expanded.isEmpty() || !hadCode)
            arguments << expanded;
    }
    // Catches an Exec of nothing but blanks and one whose program is "".
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return std::nullopt;
    return arguments;
}

} // namespace kavri::desktop
