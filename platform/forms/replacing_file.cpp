#include "replacing_file.h"

#include "file_names.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace duxel::forms {
namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

ReplacingFile::ReplacingFile(const QString& name) : m_name(name) {}

ReplacingFile::~ReplacingFile() { cancelWriting(); }

void ReplacingFile::fail(const QString& why) {
    if (!m_failed) m_error = why;
    m_failed = true;
}

bool ReplacingFile::open() {
    cancelWriting();
    m_failed = false;
    m_error.clear();
    const int fd = platform::create_temporary_beside(m_name.toStdString(), m_temp);
    if (fd < 0) {
        fail(systemError(errno));
        m_temp.clear();
        return false;
    }
    if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        fail(m_file.errorString());
        ::close(fd);
        cancelWriting();
        return false;
    }
    return true;
}

bool ReplacingFile::write(const QByteArray& bytes) {
    if (m_temp.empty() || m_failed) return false;
    if (m_file.write(bytes) == bytes.size()) return true;
    fail(m_file.errorString());
    return false;
}

bool ReplacingFile::commit() {
    if (m_temp.empty()) return false;
    if (!m_failed && !m_file.flush()) fail(m_file.errorString());
    // On the disk before the rename, so that a crash leaves the old file or the new one.
    if (!m_failed) ::fsync(m_file.handle());
    m_file.close();
    if (m_file.error() != QFileDevice::NoError) fail(m_file.errorString());
    if (m_failed) {
        cancelWriting();
        return false;
    }
    const std::filesystem::path temp = m_temp;
    m_temp.clear();
    if (!platform::replace_with_temporary(temp, m_name.toStdString())) {
        fail(systemError(errno));
        return false;
    }
    return true;
}

void ReplacingFile::cancelWriting() {
    if (m_file.isOpen()) m_file.close();
    if (!m_temp.empty()) ::unlink(m_temp.c_str());
    m_temp.clear();
}

}  // namespace duxel::forms
