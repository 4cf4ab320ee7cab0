// lumenfold-headless: the headless runner as a program of its own (the
// windowed program runs the same code for `lumenfold --headless`).
#include "headless/headless_runner.h"

int main(int argc, char** argv) { return RunHeadless(argc, argv); }
