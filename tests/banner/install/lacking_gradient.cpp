// Stands in for the gradient module without its GradientFill entry.
extern "C" int PennoraHostSomethingElse() {
    return 0;
}
