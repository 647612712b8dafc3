/* A module that loads but has no GradientFill: the banner must then draw its
   gradients itself. */
__attribute__((visibility("default"))) int PnSomethingElse(void) {
    return 1;
}
