// The platform's windows on the desktop's accessibility bus, for screen readers:
// the one layer that includes ATK and GLib, built as a module of its own
// (access/module.h). The framework loads and starts it before the application's
// first window when a bus can be there, and stops it when the application ends.
#pragma once

namespace pn::access {

// Publishes the program's windows on the accessibility bus; on the headless
// screen does nothing, and nothing below this layer notices. `application_name`
// names the program to the screen reader.
void start(const char* application_name);
// Leaves the bus and lets go of every accessible object.
void stop();
// True between a start that found the bus and stop.
bool started();

} // namespace pn::access
