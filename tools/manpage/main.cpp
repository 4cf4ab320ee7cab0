// lumenfold-manpage FILE: writes the manual page lumenfold.6 from the same
// usage data that `lumenfold --help` prints (core/usage.h).
#include <cstdio>
#include <fstream>

#include "core/usage.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumenfold-manpage FILE\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << core::ManualPage();
    out.close();
    if (!out) {
        std::fprintf(stderr, "Can't write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
