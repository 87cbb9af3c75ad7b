/*
 * Turns a request description into a URLRequest with an encoded address, headers and, for methods
 * that carry no query, a JSON body. Descriptions can assemble their path with pathSegment() and
 * joinPath(), where one refused identifier empties the whole path; buildURLRequest() then fails
 * before it builds anything. Percent-encoding happens in two stages, identifiers first and the
 * joined path later, so the second stage must leave earlier escapes alone. Nothing here keeps
 * state between calls.
 */
#include "api/ConfigRequestConvertible.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <algorithm>

namespace kavri {

namespace {

// Characters a path keeps as they are besides the unreserved ones: sub-delimiters, ":", "@"
// and "/".
const QByteArray kPathKeeps = "!$&'()*+,;=:@/";
// Query values keep only the unreserved characters and "/" and "?".
const QByteArray kQueryKeeps = "/?";

QString escape(const QString& text, const QByteArray& keep) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// As escape(), but an escape already in the text ("%2F" of pathSegment()) stays as it is.
QString escapePath(const QString& path) {
    const QByteArray utf8 = path.toUtf8();
    QByteArray out;
    qsizetype plainFrom = 0;
    // The loop runs one step past the last byte so that the text after the last escape is flushed
    // as well. For "a%2Fb c" it encodes "a", copies "%2F", then encodes "b c" at the end, giving
    // "a%2Fb%20c". Splitting at "%" cannot cut a character in two, as the bytes of a multi-byte
    // UTF-8 character all lie above 0x7F.
    for (qsizetype i = 0; i <= utf8.size(); ++i) {
        // A "%" without two hex digits after it is plain text and becomes "%25".
        const bool escaped =
            i + 2 < utf8.size() && utf8[i] == '%' && isHex(utf8[i + 1]) && isHex(utf8[i + 2]);
        if (i == utf8.size() || escaped) {
            out += QUrl::toPercentEncoding(QString::fromUtf8(utf8.mid(plainFrom, i - plainFrom)), kPathKeeps);
            if (escaped) {
                out += utf8.mid(i, 3);
                i += 2;
            }
            plainFrom = i + 1;
        }
    }
    return QString::fromLatin1(out);
}

QString scalarText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // A whole number is written in plain digits, so 1000000.0 gives "1000000" and not an
        // exponent form.
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::String:
        return value.toString();
    // Null gives an empty text, so its pair goes out as "key=" rather than being left out.
    default:
        return QString();
    }
}

// key=value pairs, keys in ascending order; lists as key[]=v and objects as key[name]=v.
void appendQueryPairs(const QString& key, const QJsonValue& value, QStringList& out) {
    if (value.isArray()) {
        for (const auto& element : value.toArray())
            appendQueryPairs(key + QStringLiteral("[]"), element, out);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (const auto& name : object.keys())
            appendQueryPairs(key + QLatin1Char('[') + name + QLatin1Char(']'), object.value(name), out);
    } else {
        // The key is escaped here, once its brackets are complete, so they are encoded exactly
        // once: "ids" with [1,2] gives "ids%5B%5D=1" and "ids%5B%5D=2". An empty list or object
        // never reaches this line and adds no pair.
        out << escape(key, kQueryKeeps) + QLatin1Char('=') + escape(scalarText(value), kQueryKeeps);
    }
}

QString queryText(const QJsonObject& parameters) {
    QStringList pairs;
    for (const auto& key : parameters.keys()) // QJsonObject keys are sorted
        appendQueryPairs(key, parameters.value(key), pairs);
    return pairs.join(QLatin1Char('&'));
}

bool carriesQuery(HTTPMethod method) {
    return method == HTTPMethod::get || method == HTTPMethod::head || method == HTTPMethod::delete_;
}

} // namespace

QByteArray methodName(HTTPMethod method) {
    switch (method) {
    case HTTPMethod::get:
        return "GET";
    case HTTPMethod::post:
        return "POST";
    case HTTPMethod::put:
        return "PUT";
    case HTTPMethod::patch:
        return "PATCH";
    case HTTPMethod::head:
        return "HEAD";
    case HTTPMethod::delete_:
        return "DELETE";
    }
    return "GET";
}

HTTPHeaders::HTTPHeaders(std::initializer_list<QPair<QString, QString>> pairs) {
    for (const auto& [name, value] : pairs)
        set(name, value);
}

void HTTPHeaders::set(const QString& name, const QString& value) {
    for (auto& pair : pairs_)
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0) {
            // The pair keeps its place in the list but takes the new spelling of the name.
            pair = {name, value};
            return;
        }
    pairs_.append({name, value});
}

std::optional<QString> HTTPHeaders::value(const QString& name) const {
    for (const auto& pair : pairs_)
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return pair.second;
    return std::nullopt;
}

void HTTPHeaders::apply(const HTTPHeaders& other) {
    for (const auto& [name, value] : other.pairs_)
        set(name, value);
}

Repetition ConfigRequestConvertible::repetition() const {
    const HTTPMethod verb = method();
    // PUT and DELETE count as once too, unless the description overrides this.
    return verb == HTTPMethod::get || verb == HTTPMethod::head ? Repetition::sameEffect : Repetition::once;
}

Result<URLRequest, ClientError> buildURLRequest(const ConfigRequestConvertible& config,
                                                const ApiConfiguration& configuration) {
    const auto path = config.path();
    if (!path)
        return Result<URLRequest, ClientError>::failure(
            {ClientError::Kind::requestCreation,
             QStringLiteral("The request path holds an invalid identifier")});

    URLRequest request;
    request.base = config.baseURL();
    request.method = config.method();
    request.timeout = configuration.requestTimeout;
    request.repeatable = config.repetition() == Repetition::sameEffect;

    QUrl url = request.base == BaseAddress::website ? configuration.webBaseUrl : configuration.apiBaseUrl;
    // Read fully encoded because it is set again below as encoded text; a decoded path could lose
    // the difference between "%2F" and "/".
    QString basePath = url.path(QUrl::FullyEncoded);
    if (!basePath.endsWith(QLatin1Char('/')))
        basePath += QLatin1Char('/');
    // TolerantMode keeps the escapes; the default mode of setPath() would encode their "%" again
    // and turn "%2F" into "%252F".
    url.setPath(basePath + escapePath(*path), QUrl::TolerantMode);

    const QJsonObject parameters = config.parameters();
    if (carriesQuery(request.method)) {
        if (!parameters.isEmpty())
            url.setQuery(queryText(parameters), QUrl::TolerantMode);
    } else {
        // Without parameters the body is still "{}", not absent.
        request.body = QJsonDocument(parameters).toJson(QJsonDocument::Compact);
    }
    if (!url.isValid())
        return Result<URLRequest, ClientError>::failure(
            {ClientError::Kind::requestCreation, QStringLiteral("The request address is not valid")});
    request.url = url;
    if (const auto extra = config.headers())
        request.headers.apply(*extra);
    return Result<URLRequest, ClientError>::success(std::move(request));
}

std::optional<QString> pathSegment(const QString& identifier) {
    // Encoding would not help with "." and "..": dots are unreserved and stay as they are, and a
    // URL reads such a segment as a step in the path.
    if (identifier.isEmpty() || identifier == QLatin1String(".") || identifier == QLatin1String(".."))
        return std::nullopt;
    return escape(identifier, QByteArray());
}

std::optional<QString> joinPath(std::initializer_list<std::optional<QString>> parts) {
    QStringList texts;
    for (const auto& part : parts) {
        if (!part)
            return std::nullopt;
        texts << *part;
    }
    return texts.join(QLatin1Char('/'));
}

} // namespace kavri
