#pragma once

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace kavri {

// What a later launch asks of the running instance: open a URL, or just come forward. On the
// wire it is one line, "open <url>" or "activate"; it arrives from outside the process, so
// decoding accepts only well-formed, bounded lines with a URL of our scheme.
struct InstanceRequest {
    // Longest line accepted, newline included.
    static constexpr qsizetype maximumLength = 4096;

    std::optional<QUrl> url; // absent: "activate"

    // The request a launch with these arguments (program name excluded) makes: the first
    // argument that is a URL of `scheme`, or "activate".
    static InstanceRequest fromArguments(const QStringList& arguments, const QString& scheme);
    // Decodes one line without its newline.
    static std::optional<InstanceRequest> decode(const QByteArray& line, const QString& scheme);
    // The line with its newline.
    QByteArray encode() const;
};

} // namespace kavri
