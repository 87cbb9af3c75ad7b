/*
 * Looks up display strings by key in tables read from JSON resources, and fills one number or one
 * text into them. The first lookup loads the tables into a hash that later lookups share. The
 * variants with an argument look the text up first, then pass it through a single scan in which
 * the kind of argument decides which specifiers are replaced.
 */
#include "core/Localization.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace kavri {

namespace localization {

namespace {

QHash<QString, QString> loadTables() {
    QHash<QString, QString> table;
    const QDir directory(QStringLiteral(":/strings"));
    // Sorted by name because a later insert replaces an earlier one: a key in both a.json and
    // b.json keeps the text from b.json.
    for (const QString& name : directory.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile file(directory.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Malformed JSON gives a null document and so an empty object, which adds no keys.
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (it.value().isString())
                table.insert(it.key(), it.value().toString());
    }
    return table;
}

enum class ArgumentKind { none, integer, text };

// Fills every specifier of `kind` with `replacement`.
QString fill(const QString& format, ArgumentKind kind, const QString& replacement) {
    QString out;
    out.reserve(format.size() + replacement.size());
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            out += c;
            ++i;
            continue;
        }
        if (format.at(i + 1) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            i += 2;
            continue;
        }
        qsizetype j = i + 1;
        if (format.mid(j, 2) == QLatin1String("1$"))
            j += 2;
        const qsizetype conversionStart = j;
        while (j < format.size() && format.at(j) == QLatin1Char('l'))
            ++j;
        ArgumentKind found = ArgumentKind::none;
        if (j < format.size()) {
            const QChar conversion = format.at(j);
            if (conversion == QLatin1Char('d') || conversion == QLatin1Char('i'))
                found = ArgumentKind::integer;
            else if (conversion == QLatin1Char('@') && j == conversionStart)
                found = ArgumentKind::text;
        }
        // For an integer, "%1$lld" is one specifier: j passes "1$" and both "l", stops at "d", and
        // i goes on after it. The replacement isn't scanned again, so a "%" in it stays.
        if (found != ArgumentKind::none && found == kind) {
            out += replacement;
            i = j + 1;
        } else {
            // For a specifier of the other kind, the "%" is copied here and later rounds copy the
            // rest.
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace

const QHash<QString, QString>& stringTable() {
    // Built on the first call, so resources registered after that add no strings.
    static const QHash<QString, QString> table = loadTables();
    return table;
}

QString formatWithCount(const QString& format, qint64 count, const QLocale& locale) {
    return fill(format, ArgumentKind::integer, locale.toString(count));
}

QString formatWithArgument(const QString& format, const QString& argument) {
    return fill(format, ArgumentKind::text, argument);
}

} // namespace localization

QString localized(const QString& key) {
    const auto& table = localization::stringTable();
    const auto it = table.constFind(key);
    if (it == table.constEnd())
        return QLatin1Char('$') + key + QLatin1Char('$');
    return *it;
}

QString localizedWithCount(const QString& key, qint64 count) {
    return localization::formatWithCount(localized(key), count);
}

QString localizedWithArgument(const QString& key, const QString& argument) {
    return localization::formatWithArgument(localized(key), argument);
}

} // namespace kavri
