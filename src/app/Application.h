#pragma once

namespace kavri {

// Sets the process up, creates the QApplication, fills the container and hands control to the
// AppDelegate.
int runApplication(int argc, char** argv);

} // namespace kavri
