/*
 * Test double for starting detached programs: no process is created, and a flag set by the test
 * decides the answer.
 */
#pragma once

#include "platform/ProcessLauncher.h"

#include <vector>

namespace kavri::test {

// Records what would have been started; `succeeds` decides the answer.
class RecordingProcessLauncher final : public ProcessLauncher {
public:
    struct Launch {
        QString program;
        QStringList arguments;
    };

    bool startDetached(const QString& program, const QStringList& arguments, QString* error) override {
        // Recorded before the outcome is looked at, so refused launches are listed too.
        launches.push_back({program, arguments});
        // error may be null, and it is left untouched on success.
        if (!succeeds && error)
            *error = QStringLiteral("No such file or directory");
        return succeeds;
    }

    bool succeeds = true;
    std::vector<Launch> launches;
};

} // namespace kavri::test
