#pragma once

#include <QString>
#include <QStringList>

namespace kavri {

// Starts another program with an argument list, never through a shell, and lets it run on
// its own.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // False when the program could not be started; `error` then says why.
    virtual bool startDetached(const QString& program, const QStringList& arguments, QString* error) = 0;
};

class DetachedProcessLauncher final : public ProcessLauncher {
public:
    bool startDetached(const QString& program, const QStringList& arguments, QString* error) override;
};

} // namespace kavri
