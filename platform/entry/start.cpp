// How a framework application starts: on the user's desktop unless the program
// chose the headless screen, or on the headless screen with a script when
// pennora-shot runs it. Without a desktop to show windows on, the program says
// what it tried and ends, rather than running where nobody can see it.
#include <platform/desktop.h>
#include <platform/framework.h>
#include <platform/headless.h>

#include "shot/channel.h"
#include "shot/player.h"
#include "shot/script.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The program as pennora-shot runs it. Its own exit status is the run's, which
// pennora-shot also hears through the channel.
int run_scripted(const char* name, const std::string& variable, int argc, char** argv) {
    std::string error;
    const int channel = pennora_shot::open_channel(variable, error);
    if (channel < 0) {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return 2;
    }
    // A picture that would pass a file-size limit fails and is reported, as
    // pennora-shot's own do.
    std::signal(SIGXFSZ, SIG_IGN);
    pennora_shot::Request request;
    error = pennora_shot::read_request(channel, request);
    if (!error.empty()) {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        ::close(channel);
        return 2;
    }
    pennora_shot::send_reply(channel, pennora_shot::Reply::Ready);
    auto finish = [channel](int status) {
        pennora_shot::send_reply(channel, pennora_shot::Reply::Status, static_cast<unsigned char>(status));
        ::close(channel);
        return status;
    };
    pennora_shot::ParseResult script = pennora_shot::parse_script(request.script);
    if (!script.error.empty()) {
        std::fprintf(stderr, "pennora-shot: the script: %s\n", script.error.c_str());
        return finish(2);
    }
    if (!PnHeadlessConfigure(request.width, request.height, request.depth, request.dpi)) {
        std::fprintf(stderr, "pennora-shot: the screen cannot be %dx%d at %d bits and %d dpi\n",
                     request.width, request.height, request.depth, request.dpi);
        return finish(2);
    }
    PnHeadlessDesktopPlacesWindows(request.desktop_places_windows);
    std::string().swap(request.script);
    pennora_shot::Player player({request.output, request.window_only, name}, std::move(script.steps));
    PnHeadlessSetIdleHandler([&player] { player.on_idle(); });
    AfxWinMain(argc, argv);
    PnHeadlessSetIdleHandler({});
    return finish(player.finish());
}

} // namespace

int PnFrameworkMain(int argc, char** argv) {
    const char* name = argc > 0 && argv[0] ? argv[0] : "pennora";
    if (const char* channel = std::getenv(pennora_shot::kChannelVariable)) {
        // Taken out first, so that nothing the program starts believes it is
        // run by pennora-shot too.
        const std::string variable = channel;
        ::unsetenv(pennora_shot::kChannelVariable);
        if (!variable.empty())
            return run_scripted(name, variable, argc, argv);
    }
    std::string failure;
    if (!PnDisplayChosen() && !PnUseDesktopDisplay(&failure)) {
        std::fprintf(stderr, "%s: %s\n", name, failure.c_str());
        return 1;
    }
    return AfxWinMain(argc, argv);
}
