// The least any engine run must cost: start a process and write the seven
// result files, their bytes already in memory. `duxel_floor DIR` loads the
// files of a finished run from DIR, then writes them into the current directory.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: duxel_floor DIR-WITH-A-FINISHED-RUN\n");
        return 2;
    }
    const char* names[] = {"EINC.FRQ",    "curload.FRQ", "voload.FRQ", "cuduxel.FRQ",
                           "CURLOAD.TIM", "VOLOAD.TIM",  "CUDUXEL.TIM"};
    std::vector<std::string> contents;
    for (const char* name : names) {
        std::ifstream in(std::string(argv[1]) + "/" + name, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "duxel_floor: cannot read %s\n", name);
            return 2;
        }
        // One read per file, so the floor's own reading stays small beside its writing.
        in.seekg(0, std::ios::end);
        std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        contents.push_back(std::move(bytes));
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
