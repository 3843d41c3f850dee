#include "file_channel.h"
#include "services.h"

#include <unistd.h>
#include <cstdio>

namespace duxel::forms {

void QtProgramControl::end() {
    try {
        fileChannel().close();
    } catch (...) {
        // Ending anyway: a file that cannot be written keeps its old content.
    }
    std::fflush(nullptr);
    // _exit, not a return through the event loops: no further procedure runs,
    // and a started engine (a child process) is left to finish on its own.
    ::_exit(0);
}

}  // namespace duxel::forms
