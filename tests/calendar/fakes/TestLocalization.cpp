// The texts of resources/strings for the tests of this folder, with the "$key$" fallback.

#include "core/Localization.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace kavri {

namespace {

// Reads the string files on the first call and keeps the map for the rest of the process. A file
// that cannot be opened is skipped, so its keys show up through the fallback.
const QHash<QString, QString>& table() {
    static const QHash<QString, QString> texts = [] {
        QHash<QString, QString> all;
        const QDir dir(QStringLiteral(":/strings"));
        for (const QString& name : dir.entryList({QStringLiteral("*.json")})) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
            // Inserting replaces an earlier entry, so a key found in two files takes the text of
            // the later one.
            for (auto it = o.begin(); it != o.end(); ++it)
                all.insert(it.key(), it.value().toString());
        }
        return all;
    }();
    return texts;
}

// Replaces only the first match: "%d of %d" with 3 gives "3 of %d". A format without a placeholder
// comes back unchanged, and the value is put in literally.
QString fill(const QString& format, const QRegularExpression& placeholder, const QString& value) {
    QString out = format;
    const auto m = placeholder.match(out);
    if (m.hasMatch())
        out.replace(m.capturedStart(), m.capturedLength(), value);
    return out;
}

} // namespace

QString localized(const QString& key) {
    const auto it = table().constFind(key);
    return it == table().constEnd() ? QLatin1Char('$') + key + QLatin1Char('$') : *it;
}

QString localizedWithCount(const QString& key, qint64 count) {
    static const QRegularExpression placeholder(QStringLiteral("%(?:lld|ld|d)"));
    return fill(localized(key), placeholder, QString::number(count));
}

QString localizedWithArgument(const QString& key, const QString& argument) {
    static const QRegularExpression placeholder(QStringLiteral("%@"));
    return fill(localized(key), placeholder, argument);
}

} // namespace kavri
