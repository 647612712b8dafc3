// The process entry point of every framework application: the run time has
// already constructed the application object; the framework takes over here.
#include <platform/framework.h>

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
