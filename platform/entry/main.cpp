// The process entry point of every framework application: the run time has
// already constructed the application object; the framework takes over here.
#include <platform/framework.h>

#include <cstdio>

int main(int argc, char** argv) {
    // Programs that want the headless screen (tests, pennora-shot) have their
    // own entry; an application needs a real display, which is not built yet.
    std::fprintf(stderr, "%s: no display is available yet: the on-screen display is not built\n",
                 argc > 0 ? argv[0] : "pennora");
    (void)AfxWinMain;
    return 1;
}
