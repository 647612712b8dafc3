/* A library that must never be loaded: copies of it stand, under the names of
   libraries the programs need, in the folder from which the tests start them.
   Loaded, it says so and ends the program before anything else runs. */
#include <unistd.h>

__attribute__((constructor)) static void announce(void) {
    static const char message[] = "planted library loaded\n";
    (void)!write(2, message, sizeof message - 1);
    _exit(86);
}
