/*
 * Edits the text of a desktop entry in memory, one key at a time, by splitting it into lines,
 * walking the main group and joining the lines again. Reading and writing share that walk and the
 * same key parsing, so they agree on which line holds a key. An Exec value carries two layers:
 * argument quoting on the inside, and around it the string escapes that are applied when a value
 * is written and undone when it is read.
 */
#include "platform/session/DesktopEntry.h"

#include <QStringList>

namespace kavri::desktopEntry {

namespace {

const QString mainGroup = QStringLiteral("[Desktop Entry]");

QString escapeString(const QString& text) {
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString unescapeString(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i].unicode()) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            // An unknown escape keeps its backslash, so \; comes out as \; and a later parser can
            // still see it.
            out += '\\';
            out += text[i];
        }
    }
    return out;
}

// The key of a "Key = Value" line, or an empty string for anything else.
QString keyOf(const QString& line) {
    const auto equals = line.indexOf('=');
    if (equals <= 0 || line.startsWith('#'))
        return {};
    return line.left(equals).trimmed();
}

// Calls `visit` with the index of every line inside the main group.
template <class F> void forEachMainGroupLine(const QStringList& lines, F visit) {
    bool inMain = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto trimmed = lines[i].trimmed();
        if (trimmed.startsWith('[')) {
            inMain = trimmed == mainGroup;
            continue;
        }
        // The visitor returns false to end the walk, so of duplicate keys the first is the one
        // read or replaced.
        if (inMain && !visit(i))
            return;
    }
}

} // namespace

std::optional<QString> value(const QString& content, const QString& key) {
    const auto lines = content.split('\n');
    std::optional<QString> found;
    forEachMainGroupLine(lines, [&](qsizetype i) {
        if (keyOf(lines[i]) != key)
            return true;
        const auto& line = lines[i];
        // Trimming comes before unescaping, so a leading space written as \s survives. Only the
        // first equals sign separates: "Exec=run a=b" gives "run a=b".
        found = unescapeString(line.mid(line.indexOf('=') + 1).trimmed());
        return false;
    });
    return found;
}

QString withValue(const QString& content, const QString& key, const QString& value) {
    auto lines = content.split('\n');
    const auto line = key + '=' + escapeString(value);
    qsizetype lastInMain = -1;
    bool replaced = false;
    forEachMainGroupLine(lines, [&](qsizetype i) {
        if (keyOf(lines[i]) == key) {
            lines[i] = line;
            replaced = true;
            return false;
        }
        // Remembers the last line with text, so that a new key lands before the blank lines that
        // set off the next group.
        if (!lines[i].trimmed().isEmpty())
            lastInMain = i;
        return true;
    });
    if (!replaced) {
        // Empty content splits into one empty line and becomes the group header, the new key and
        // an empty last line.
        if (lastInMain < 0) {
            lines.prepend(mainGroup);
            lastInMain = 0;
        }
        lines.insert(lastInMain + 1, line);
    }
    return lines.join('\n');
}

// The argument a$b becomes "a\$b" with its quotes, and withValue then doubles the backslash in the
// file. A percent sign is doubled with or without quotes, since a single one starts a field code:
// 100% becomes 100%%.
QString quoteExecArgument(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument)
        needsQuotes = needsQuotes || reserved.contains(c);
    QString out;
    for (const QChar c : argument) {
        if (needsQuotes && (c == '"' || c == '`' || c == '$' || c == '\\'))
            out += '\\';
        out += c;
        if (c == '%')
            out += '%';
    }
    return needsQuotes ? '"' + out + '"' : out;
}

// For "/opt/my app/run" %u the program is /opt/my app/run and the rest is %u with its leading
// space. Only the program has its doubled percent signs undone; the rest keeps its quoting and
// field codes, so it can be appended to another program as it is.
std::pair<QString, QString> splitExecProgram(const QString& exec) {
    const auto text = exec.trimmed();
    QString program;
    qsizetype i = 0;
    if (text.startsWith('"')) {
        for (i = 1; i < text.size() && text[i] != '"'; ++i) {
            if (text[i] == '\\' && i + 1 < text.size())
                ++i;
            program += text[i];
        }
        ++i; // the closing quote
    } else {
        for (; i < text.size() && text[i] != ' '; ++i)
            program += text[i];
    }
    program.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return {program, text.mid(i)};
}

} // namespace kavri::desktopEntry
