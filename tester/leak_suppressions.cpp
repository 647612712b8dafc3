// The one leak a sanitizer build of a program on the desktop expects. Opening
// the desktop, SDL has libdbus look for the session bus; without one named in
// the environment libdbus asks a launcher and keeps the buffer it read the
// answer into, which nothing gives back (SDL's shutdown leaves libdbus as it
// is). The sanitizer's fast unwinder stops inside libdbus, which has no frame
// pointers, so the allocation is known by its library alone: what libdbus
// itself allocated. Every allocation of ours, and of SDL, still counts.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
