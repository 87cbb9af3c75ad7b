#include "core/CharacterReferences.h"

#include <QHash>
#include <QTextDocument>

#include <vector>

namespace kavri {

namespace {

// Qt's reader takes at most this many characters between "&" and ";".
constexpr qsizetype longestReference = 8;

// The characters of a name or a number, with the sign Qt's number reading accepts.
bool isReferenceChar(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'#' ||
           c == u'+' || c == u'-';
}

// The length of the reference written at text[at] ("&…;"), or 0 when none is.
qsizetype referenceLength(QStringView text, qsizetype at) {
    for (qsizetype end = at + 1; end < text.size() && end - at <= longestReference + 1; ++end) {
        if (text.at(end) == u';')
            return end > at + 1 ? end - at + 1 : 0;
        if (!isReferenceChar(text.at(end)))
            return 0;
    }
    return 0;
}

// Written around and between the spellings Qt reads: a reference reads as one character, a
// surrogate pair or nothing, and one Qt does not know stays as written, so no reading holds
// these two characters one after the other.
const QLatin1String betweenSpellings("[]");

// Whether `read` has the shape of a reading of `spelling`: one character, a surrogate pair,
// nothing (white space Qt dropped), or the spelling as written.
bool isReading(QStringView read, QStringView spelling) {
    return read.size() <= 1 ||
           (read.size() == 2 && read.at(0).isHighSurrogate() && read.at(1).isLowSurrogate()) ||
           read == spelling;
}

// What Qt's reader makes of each spelling, all of them read at once. A spelling whose reading is
// of no such shape stays as written; the others are read all the same.
std::vector<QString> readByQt(const std::vector<QStringView>& spellings) {
    QString html = betweenSpellings;
    for (const QStringView spelling : spellings) {
        html += spelling;
        html += betweenSpellings;
    }
    QTextDocument document;
    document.setHtml(html);
    const QString read = document.toRawText();
    std::vector<QString> characters;
    characters.reserve(spellings.size());
    qsizetype at = read.startsWith(betweenSpellings) ? betweenSpellings.size() : -1;
    for (const QStringView spelling : spellings) {
        const qsizetype end = at < 0 ? -1 : read.indexOf(betweenSpellings, at);
        const QStringView reading = end < 0 ? spelling : QStringView(read).mid(at, end - at);
        characters.push_back((isReading(reading, spelling) ? reading : spelling).toString());
        at = end < 0 ? -1 : end + betweenSpellings.size();
    }
    return characters;
}

// Spellings read before and what Qt made of them: notes repeat a handful ("&amp;", "&nbsp;"),
// and a document of their own for each event would cost more than the rest of the search.
constexpr qsizetype cachedSpellings = 1024;
QHash<QString, QString>& readBefore() {
    thread_local QHash<QString, QString> cache;
    return cache;
}

} // namespace

QString withCharacterReferencesRead(QString text) {
    // Where each reference stands, and its distinct spellings.
    std::vector<std::pair<qsizetype, qsizetype>> found; // (start, index of the spelling)
    QHash<QStringView, qsizetype> index;
    std::vector<QStringView> spellings;
    for (qsizetype at = text.indexOf(u'&'); at >= 0; at = text.indexOf(u'&', at + 1)) {
        const qsizetype length = referenceLength(text, at);
        if (length == 0)
            continue;
        const QStringView spelling = QStringView(text).mid(at, length);
        const auto known = index.constFind(spelling);
        const qsizetype number = known != index.cend() ? *known : spellings.size();
        if (known == index.cend()) {
            index.insert(spelling, number);
            spellings.push_back(spelling);
        }
        found.emplace_back(at, number);
        at += length - 1;
    }
    if (found.empty())
        return text;
    // Only the spellings not read before go to Qt.
    QHash<QString, QString>& cache = readBefore();
    std::vector<QString> characters(spellings.size());
    std::vector<QStringView> unread;
    std::vector<std::size_t> unreadAt;
    for (std::size_t i = 0; i < spellings.size(); ++i) {
        const auto cached = cache.constFind(spellings[i].toString());
        if (cached != cache.cend()) {
            characters[i] = *cached;
        } else {
            unread.push_back(spellings[i]);
            unreadAt.push_back(i);
        }
    }
    if (!unread.empty()) {
        const std::vector<QString> readNow = readByQt(unread);
        for (std::size_t i = 0; i < unread.size(); ++i) {
            characters[unreadAt[i]] = readNow[i];
            if (cache.size() < cachedSpellings)
                cache.insert(unread[i].toString(), readNow[i]);
        }
    }
    QString read;
    read.reserve(text.size());
    qsizetype copied = 0;
    for (const auto& [start, number] : found) {
        read += QStringView(text).mid(copied, start - copied);
        read += characters[number];
        copied = start + spellings[number].size();
    }
    read += QStringView(text).mid(copied);
    return read;
}

} // namespace kavri
