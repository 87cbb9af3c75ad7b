#pragma once

// Reading and writing single keys of a freedesktop desktop entry without disturbing the rest
// of the file, and the quoting rules of its Exec key.

#include <QString>

#include <optional>
#include <utility>

namespace kavri::desktopEntry {

// The unescaped value of `key` in the [Desktop Entry] group; nothing when absent.
std::optional<QString> value(const QString& content, const QString& key);

// `content` with `key` in the [Desktop Entry] group set to `value`; every other line is kept.
QString withValue(const QString& content, const QString& key, const QString& value);

// One Exec argument, quoted where the Exec rules require it.
QString quoteExecArgument(const QString& argument);

// An Exec value split into its program (unquoted) and the rest of the line as written.
std::pair<QString, QString> splitExecProgram(const QString& exec);

} // namespace kavri::desktopEntry
