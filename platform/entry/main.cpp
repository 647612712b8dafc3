// The process entry point of every framework application: the run time has
// already constructed the application object; the framework takes over here.
#include <platform/desktop.h>

int main(int argc, char** argv) {
    return PnFrameworkMain(argc, argv);
}
