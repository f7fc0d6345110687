// Writes the man page of skellow-brumb, made from the same text as --help, so
// the two never drift apart: manpage OUTPUT
#include "app/CommandLine.h"
#include "content/BuildSettings.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: manpage OUTPUT\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << app::manPage(content::build::VERSION);
    out.close();
    if (!out) {
        std::fprintf(stderr, "manpage: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
