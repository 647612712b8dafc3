// The session bus library keeps a read buffer that SDL's shutdown does not give
// back; it is not ours to free. Every other leak still fails the test.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
