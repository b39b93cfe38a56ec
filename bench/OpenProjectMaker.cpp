// Writes the open benchmark's project of N components (fiber chains over ten design versions) to a
// file, for bench/open-scaling to open in the program:
//
//   open_project_maker COMPONENTS FILE
#include "bench/FiberProject.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv)
{
    const int components = argc == 3 ? std::atoi(argv[1]) : 0;
    if (components <= 0) {
        std::fprintf(stderr, "usage: %s COMPONENTS FILE\n", argv[0]);
        return 2;
    }
    vell::bench::Libraries("open-project-maker");
    const std::vector<BYTE> bytes = vell::bench::SavedFiberProject(components);
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
