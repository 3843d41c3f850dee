#include "instance_lock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace duxel::forms {

InstanceLock::~InstanceLock() { release(); }

InstanceLock::Outcome InstanceLock::acquire(const QString& directory) {
    release();
    if (directory.isEmpty()) {
        m_error = ENOENT;
        return Unavailable;
    }
    // Close-on-exec: a started engine must not inherit the lock and keep it
    // after the driver has ended.
    m_fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0) return Acquired;
    m_error = errno;
    release();
    return m_error == EWOULDBLOCK ? HeldByAnother : Unavailable;
}

void InstanceLock::release() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

QString runningProgramDirectory() {
    std::error_code ec;
    // The link names the file as it was started, " (deleted)" appended once it is replaced.
    const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? QString() : QFile::decodeName(path.parent_path().c_str());
}

}  // namespace duxel::forms
