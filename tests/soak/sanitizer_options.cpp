// The soaks allocate millions of small blocks; recording a short call chain for
// each keeps the sanitizer build's run within minutes. Reports stay complete
// enough to find a fault: a few frames name the caller.
extern "C" const char* __asan_default_options() {
    return "malloc_context_size=6";
}
