/* A module for the loader's tests: it says which copy it is, and has no other
   entry point. */
#ifdef PN_TEST_DECOY
int PnTestModuleIdentity(void) {
    return 2;
}
#else
int PnTestModuleIdentity(void) {
    return 1;
}
#endif
