// The least any engine run must cost: start a process and write the seven
// result files, their bytes already in memory. `duxel_floor DIR` loads the
// files of a finished run from DIR, then writes them into the current directory.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: duxel_floor DIR-WITH-A-FINISHED-RUN\n");
        return 2;
    }
    const char* names[] = {"EINC.FRQ", "curload.FRQ", "voload.FRQ", "cuduxel.FRQ",
                           "CURLOAD.TIM", "VOLOAD.TIM", "CUDUXEL.TIM"};
    std::vector<std::string> contents;
    for (const char* name : names) {
        std::ifstream in(std::string(argv[1]) + "/" + name, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "duxel_floor: cannot read %s\n", name);
            return 2;
        }
        contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (std::size_t i = 0; i < contents.size(); ++i) {
        std::FILE* out = std::fopen(names[i], "wb");
        if (!out || std::fwrite(contents[i].data(), 1, contents[i].size(), out) != contents[i].size() ||
            std::fclose(out) != 0) {
            std::fprintf(stderr, "duxel_floor: cannot write %s\n", names[i]);
            return 2;
        }
    }
    return 0;
}
