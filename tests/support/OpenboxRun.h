#pragma once

#include <QString>
#include <QStringList>

#include <string>

namespace kavri::test {

// The tests of this executable that `filter` names, run again in a child process under an
// openbox started for them: a window manager must run before the application connects to the
// display. `environment` ("NAME=value") is added to the child's. Check openboxInstalled() first.
struct ChildTestRun {
    bool finished = false;
    int exitCode = -1;
    std::string output;
};
bool openboxInstalled();
ChildTestRun runUnderOpenbox(const QString& filter, const QStringList& environment = {});

} // namespace kavri::test
