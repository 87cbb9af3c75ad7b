#pragma once

#include <QByteArray>

#include <vector>

namespace kavri {

// How this process is set up, all in one place (docs/architecture.md, "Process and build"): the
// allocator, regular expressions, the display platform and the heap's trims. Nothing of it stays
// in the environment: the programs the app starts get the one it was started with.
class ProcessSetup {
public:
    // Before the application object exists: sets up the allocator and regular expressions, and
    // chooses the display platform into the arguments the application is made with.
    ProcessSetup(int argc, char** argv);
    ProcessSetup(const ProcessSetup&) = delete;
    ProcessSetup& operator=(const ProcessSetup&) = delete;

    // The application object's arguments; they live as long as this object.
    int& argc() { return argc_; }
    char** argv() { return arguments_.data(); }

    // Once the application object exists.
    void applicationMade();

private:
    QByteArray platform_;
    std::vector<char*> arguments_;
    int argc_ = 0;
};

} // namespace kavri
