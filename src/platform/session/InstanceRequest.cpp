/*
 * Turns command-line arguments into a one-line request and such a line back into a request. A
 * request either carries a URL of the given scheme or, without one, just asks for activation.
 * Encoding ends the line with a newline, which decoding expects to be already removed.
 */
#include "platform/session/InstanceRequest.h"

#include <algorithm>

namespace kavri {

namespace {

const QByteArray activateCommand = QByteArrayLiteral("activate");
const QByteArray openPrefix = QByteArrayLiteral("open ");

bool isPrintableAscii(const QByteArray& text) {
    // Bytes from 0x80 up fail this test whether char is signed or not.
    return std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

std::optional<QUrl> urlOfScheme(const QString& text, const QString& scheme) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(scheme, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return url;
}

} // namespace

InstanceRequest InstanceRequest::fromArguments(const QStringList& arguments, const QString& scheme) {
    for (const auto& argument : arguments) {
        if (auto url = urlOfScheme(argument, scheme)) {
            InstanceRequest request{url};
            // One that cannot be sent whole is not sent at all.
            if (decode(request.encode().chopped(1), scheme))
                return request;
            return {};
        }
    }
    return {};
}

std::optional<InstanceRequest> InstanceRequest::decode(const QByteArray& line, const QString& scheme) {
    // Staying below the limit leaves room for the newline within maximumLength.
    if (line.size() >= maximumLength)
        return std::nullopt;
    if (line == activateCommand)
        return InstanceRequest{};
    if (!line.startsWith(openPrefix))
        return std::nullopt;
    const auto text = line.mid(openPrefix.size());
    if (!isPrintableAscii(text))
        return std::nullopt;
    if (auto url = urlOfScheme(QString::fromLatin1(text), scheme))
        return InstanceRequest{url};
    return std::nullopt;
}

QByteArray InstanceRequest::encode() const {
    if (!url)
        return activateCommand + '\n';
    return openPrefix + url->toEncoded(QUrl::FullyEncoded) + '\n';
}

} // namespace kavri
