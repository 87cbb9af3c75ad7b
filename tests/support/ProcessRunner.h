#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

namespace kavri::test {

// Runs a program to its end while the event loop keeps turning, so the program may talk to
// objects of this process (over D-Bus or X). Returns its exit code, or -1 when it could not
// start, crashed or outlived the deadline (it is then killed).
int runProcess(const QString& program, const QStringList& arguments,
               std::chrono::milliseconds deadline = std::chrono::seconds(5),
               QString* standardOutput = nullptr);

} // namespace kavri::test
