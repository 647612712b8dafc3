// The process entry point of every framework application: the run time has
// already constructed the application object; the framework takes over here,
// on the user's desktop unless the program chose the headless screen. Without a
// desktop to show windows on, the program says what it tried and ends, rather
// than running where nobody can see it.
#include <platform/desktop.h>
#include <platform/framework.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    std::string failure;
    if (!PnDisplayChosen() && !PnUseDesktopDisplay(&failure)) {
        std::fprintf(stderr, "%s: %s\n", argc > 0 ? argv[0] : "pennora", failure.c_str());
        return 1;
    }
    return AfxWinMain(argc, argv);
}
