// A signal handler may do next to nothing: it writes one byte to a pipe, and a
// thread of ours that reads the pipe pushes SDL's quit event, which also wakes a
// loop waiting for events. SDL's own handlers only mark the quit for the next
// time events are read, and a wait for the desktop's events goes on sleeping
// until the desktop sends something.
#include "display/sdl/sdl_signals.h"

#include "display/common/quit_signals.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <thread>

namespace pn::display::sdl {

namespace {

constexpr char kQuit = 'q';
constexpr char kStop = 's';

int g_users = 0; // displays open; the handlers stay while there is one
int g_pipe[2] = {-1, -1};
int g_wake[2] = {-1, -1}; // written once the quit event is queued
QuitSignals g_quit_signals;
std::thread* g_reader = nullptr;

void on_signal(int) {
    const int saved = errno;
    (void)!write(g_pipe[1], &kQuit, 1);
    errno = saved;
}

void read_signals(int fd) {
    for (;;) {
        char byte = 0;
        const ssize_t got = read(fd, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || byte == kStop)
            return;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        // A signal reaches whichever thread it likes; the one waiting is woken
        // here whatever thread took it.
        if (g_wake[1] >= 0)
            (void)!write(g_wake[1], &kQuit, 1);
    }
}

} // namespace

void install_quit_signals() {
    if (g_users++ > 0 || pipe2(g_pipe, O_CLOEXEC) != 0)
        return;
    // A handler never waits, however many signals come before the thread reads.
    fcntl(g_pipe[1], F_SETFL, fcntl(g_pipe[1], F_GETFL) | O_NONBLOCK);
    if (pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        g_wake[0] = g_wake[1] = -1;
    g_reader = new std::thread(read_signals, g_pipe[0]);
    g_quit_signals.take(on_signal);
}

void remove_quit_signals() {
    if (g_users == 0 || --g_users > 0 || !g_reader)
        return;
    g_quit_signals.give_back();
    while (write(g_pipe[1], &kStop, 1) < 0 && (errno == EAGAIN || errno == EINTR)) {
    }
    g_reader->join();
    delete g_reader;
    g_reader = nullptr;
    close(g_pipe[0]);
    close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
    if (g_wake[0] >= 0) {
        close(g_wake[0]);
        close(g_wake[1]);
    }
    g_wake[0] = g_wake[1] = -1;
}

int quit_wake_descriptor() {
    return g_wake[0];
}

void drain_quit_wake() {
    char bytes[64];
    if (g_wake[0] >= 0)
        while (read(g_wake[0], bytes, sizeof bytes) > 0) {
        }
}

} // namespace pn::display::sdl
