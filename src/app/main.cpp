#include "app/Application.h"
#include "app/DisplayPlatform.h"
#include "platform/LoadTimePages.h"
#include "platform/MallocThreadCaches.h"

int main(int argc, char** argv) {
    kavri::startAgainWithoutMallocThreadCaches(argv);
    kavri::forgetMallocThreadCachesSetting();
    kavri::releaseRelocationTables();
    // Before Qt picks a platform: the menu and the toasts need X11 where it exists.
    kavri::chooseDisplayPlatform();
    return kavri::runApplication(argc, argv);
}
