// The tester's entry point. The tester takes no arguments of its own: --help and
// --version answer without a desktop, and anything else is refused before a
// window opens, so that a mistyped option is never silently ignored. Then it
// starts as every framework application does.
#include <platform/desktop.h>

#include "pennora_version.h"

#include <cstdio>
#include <cstring>

namespace {

const char usage_line[] = "usage: pennora [--help | --version]\n";

const char help[] = R"(
Opens the tester: a dialog that hosts one banner, docked along one of its
edges, and edits every property of the banner while it is shown.

  -h, --help       print this help and end
  --version        print the version and end

The desktop is the Wayland compositor that WAYLAND_DISPLAY names when it
answers, else the X server of DISPLAY; PENNORA_DISPLAY=wayland or x11 picks
one outright. See pennora(1).
)";

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        const char* arg = argv[1];
        if (argc == 2 && (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)) {
            std::fputs(usage_line, stdout);
            std::fputs(help, stdout);
            return 0;
        }
        if (argc == 2 && std::strcmp(arg, "--version") == 0) {
            std::printf("pennora %s\n", PENNORA_VERSION);
            return 0;
        }
        // Name the first argument that is not understood.
        int unknown = 1;
        while (unknown < argc &&
               (std::strcmp(argv[unknown], "--help") == 0 || std::strcmp(argv[unknown], "-h") == 0 ||
                std::strcmp(argv[unknown], "--version") == 0))
            ++unknown;
        if (unknown == argc)
            std::fputs("pennora: --help and --version each stand alone\n", stderr);
        else if (argv[unknown][0] == '-')
            std::fprintf(stderr, "pennora: unknown option %s\n", argv[unknown]);
        else
            std::fprintf(stderr, "pennora: unexpected argument %s\n", argv[unknown]);
        std::fputs(usage_line, stderr);
        return 2;
    }
    // The windows carry the desktop entry's id, so a task bar groups the
    // running tester with its menu entry.
    PnSetDesktopEntryId("org.pennora.pennora");
    return PnFrameworkMain(argc, argv);
}
