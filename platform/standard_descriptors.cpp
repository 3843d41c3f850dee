#include "standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace duxel::platform {

void open_closed_standard_descriptors() noexcept {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is fd itself: those below it are open by now.
        int null = ::open("/dev/null", O_RDWR);
        if (null < 0) null = ::open("/", O_RDONLY | O_DIRECTORY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

}  // namespace duxel::platform
