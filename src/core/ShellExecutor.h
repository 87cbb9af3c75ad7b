#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace kavri {

// Runs a program with an argument list (never through a shell, so no text a caller passes
// can change what runs) and returns what it wrote.
class ShellExecuting {
public:
    virtual ~ShellExecuting() = default;
    // Standard output and standard error as one text, in the order written, decoded as UTF-8
    // (invalid bytes replaced); no standard input. Nothing when the program cannot start.
    virtual std::optional<QString> run(const QString& program, const QStringList& arguments) = 0;
};

class ShellExecutor final : public ShellExecuting {
public:
    // A program still running after `limit` is stopped, and what it wrote so far returned,
    // so a hung program cannot block the application for ever.
    explicit ShellExecutor(std::chrono::milliseconds limit = std::chrono::seconds(30));
    std::optional<QString> run(const QString& program, const QStringList& arguments) override;

private:
    std::chrono::milliseconds limit_;
};

} // namespace kavri
