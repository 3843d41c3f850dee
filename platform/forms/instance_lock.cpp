#include "instance_lock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace duxel::forms {

InstanceLock::~InstanceLock() { release(); }

bool InstanceLock::acquire(const QString& programFile) {
    release();
    // Close-on-exec: a started engine must not inherit the lock and keep it
    // after the driver has ended.
    m_fd = ::open(QFile::encodeName(programFile).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) return true;
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) return true;
    ::close(m_fd);
    m_fd = -1;
    return false;
}

void InstanceLock::release() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

QString runningProgramFile() {
    std::error_code ec;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? QString() : QFile::decodeName(path.c_str());
}

}  // namespace duxel::forms
