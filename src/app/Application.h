#pragma once

namespace kavri {

// Creates the QApplication, fills the container and hands control to the AppDelegate.
int runApplication(int argc, char** argv);

} // namespace kavri
