// SIGINT and SIGTERM on the desktop: they put SDL's quit event on its queue,
// which the display reports as a request to end the program.
#pragma once

namespace pn::display::sdl {

// Installs the handlers for the signals whose handling is still the default
// (one that the user or the program chose, such as an ignored SIGINT under
// nohup, stays). Call after SDL's events are running.
void install_quit_signals();
// Puts back what install_quit_signals replaced; call before SDL goes.
void remove_quit_signals();

// SDL wakes only its own wait for the quit it is handed. A wait of the
// display's own (poll on SDL's connection beside other descriptors) adds this
// one, readable once a signal's quit event is queued (-1 while none are
// installed), and drains it after the wait.
int quit_wake_descriptor();
void drain_quit_wake();

} // namespace pn::display::sdl
