#pragma once

#include "platform/dnd/DndBackend.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kavri::dnd {

// Runs `program` with its argument list (no shell) without blocking; `done` gets whether it
// exited 0 and its trimmed standard output (standard error is logged, never mixed in).
void runProgram(const QString& program, const QStringList& arguments,
                std::function<void(bool ok, const QString& output)> done);

// A switch kept by a program: reads the value with `readArguments` (`parse` gives none for an
// answer it does not know) and, when it differs from `wanted`, runs `setArguments`.
void setThroughProgram(const QString& program, const QStringList& readArguments,
                       std::function<std::optional<bool>(const QString& output)> parse, bool wanted,
                       const QStringList& setArguments, std::function<void(SwitchResult)> done);

// "true" or "false", else none.
std::optional<bool> booleanOutput(const QString& output);

} // namespace kavri::dnd
