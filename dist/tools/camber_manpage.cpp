// Build tool: writes the manual page, camber.6, from the same tables as `camber --help`.
//   camber_manpage OUTPUT-FILE
#include <cstdio>
#include <fstream>

#include "app/usage.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: camber_manpage OUTPUT-FILE\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << camber::ManPage(CAMBER_VERSION);
    out.close();
    if (!out) {
        std::fprintf(stderr, "camber_manpage: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
