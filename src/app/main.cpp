#include "app/Application.h"
#include "app/DisplayPlatform.h"

int main(int argc, char** argv) {
    // Before Qt picks a platform: the menu and the toasts need X11 where it exists.
    kavri::chooseDisplayPlatform();
    return kavri::runApplication(argc, argv);
}
