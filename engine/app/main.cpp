#include "run_errors.h"

#include <cstdio>

int main() {
    duxel::install_floating_point_traps();
    std::fputs("duxel: the response computation is not complete yet; no files were written.\n", stderr);
    return 1;
}
