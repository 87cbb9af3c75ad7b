/*
 * Builds a payload from a push dictionary in two stages: text() takes out string entries, then
 * base10() turns the code into a number. A failure in either required entry ends the parse.
 */
#include "core/RemoteNotificationParser.h"

namespace kavri {

namespace {

std::optional<QString> text(const QVariantMap& userInfo, const char* key) {
    const auto it = userInfo.constFind(QLatin1String(key));
    // The type is checked because toString() would also convert a number: a code of "5" passes, a
    // numeric 5 does not.
    if (it == userInfo.constEnd() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

// An optional sign and at least one digit, nothing else (no spaces), within 64 bits.
std::optional<qint64> base10(const QString& text) {
    qsizetype digitsFrom = 0;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-'))
        digitsFrom = 1;
    // True for empty text (0 == 0) and for a lone sign (1 == 1).
    if (digitsFrom == text.size())
        return std::nullopt;
    // Checked by hand because toLongLong() ignores surrounding white space.
    for (qsizetype i = digitsFrom; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // Digits alone can still overflow: "9223372036854775808" leaves ok false.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

std::optional<RemoteNotificationPayload> RemoteNotificationParser::parse(const QVariantMap& userInfo) const {
    const auto context = text(userInfo, "context");
    const auto codeText = text(userInfo, "code");
    if (!context || !codeText)
        return std::nullopt;
    const auto code = base10(*codeText);
    if (!code)
        return std::nullopt;
    RemoteNotificationPayload payload;
    payload.context = *context;
    payload.code = *code;
    payload.message = text(userInfo, "message");
    if (const auto integration = text(userInfo, "integration"))
        payload.integration = fromRaw<RemoteNotificationIntegration>(*integration);
    return payload;
}

} // namespace kavri
